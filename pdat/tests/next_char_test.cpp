// NextChar by examples written from the modes' rules, not from the code:
// byte mode reads bytes; the double-byte mode pairs a byte >= 0x80 with the
// next one unless it is the text's last, and reads capitals as small
// letters; the normalising mode also reads brackets, quotation marks and
// full-width digits and letters as their ASCII, and a run of delimiters
// (ASCII " \t\r\n,/_" and the full-width table) as one tab.
#include <gtest/gtest.h>

#include <string>

#include "pdat.h"

namespace {

struct Case {
  int mode;
  std::string text;  // read from p to its end
  size_t p;
  int32_t code;
  int32_t consumed;
};

TEST(NextCharTest, ReadsEachModesUnits) {
  const int kB = CPDAT::kByte, kD = CPDAT::kDoubleByte, kN = CPDAT::kNormalising;
  const Case cases[] = {
      {kB, "a", 0, 'a', 1},
      {kB, "A", 0, 'A', 1},
      {kB, "\xB0\xA1", 0, 0xB0, 1},
      {kB, "\xB0\xA1", 1, 0xA1, 1},
      {kD, "a", 0, 'a', 1},
      {kD, "A", 0, 'a', 1},
      {kD, "\xB0\xA1", 0, 0xB0A1, 2},
      {kD, "x\xB0\xA1", 1, 0xB0A1, 2},
      {kD, "\xB0", 0, 0xB0, 1},                  // the text's last byte stands alone
      {kD, "a\xB0", 1, 0xB0, 1},
      {kD, "\x80\x41", 0, 0x8041, 2},            // any byte from 0x80 leads
      {kD, std::string("\xB0\0", 2), 0, 0xB000, 2},  // the length counts, not a zero byte
      {kD, "\xA3\xC1", 0, 0xA3C1, 2},            // full-width letters stay
      {kD, ",", 0, ',', 1},
      {kN, "A", 0, 'a', 1},
      {kN, "\xB0\xA1", 0, 0xB0A1, 2},
      {kN, "\xA3\xA8", 0, '(', 2},
      {kN, "\xA1\xBE", 0, '(', 2},
      {kN, "\xA3\xA9", 0, ')', 2},
      {kN, "\xA1\xB0", 0, '"', 2},
      {kN, "\xA3\xB1", 0, '1', 2},
      {kN, "\xA3\xC1", 0, 'a', 2},
      {kN, "\xA3\xE1", 0, 'a', 2},
      {kN, ",", 0, 9, 1},
      {kN, ",x", 0, 9, 1},
      {kN, ", /_x", 0, 9, 4},                    // a run of delimiters is one
      {kN, ",\xA3\xAC_", 0, 9, 4},               // full-width comma inside the run
      {kN, "\xA1\xA3", 0, 9, 2},                 // ideographic full stop
      {kN, "-", 0, '-', 1},                      // no delimiter of this mode
      {kN, "a,b", 1, 9, 1},
  };
  for (const Case& c : cases) {
    const CPDAT d(c.mode);
    int32_t consumed = 0;
    const int32_t code = d.NextChar(c.text.data(), c.p, c.text.size(), consumed);
    const std::string row = "mode " + std::to_string(c.mode) + " text of " + std::to_string(c.text.size()) +
                            " bytes at " + std::to_string(c.p);
    EXPECT_EQ(code, c.code) << row;
    EXPECT_EQ(consumed, c.consumed) << row;
  }
}

}  // namespace
