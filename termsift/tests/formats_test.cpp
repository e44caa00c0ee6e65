// Field escaping and number texts: what the scanners write must read back
// exactly in the filters and the dictionary text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "text_format.h"

namespace {

using namespace termsift;

const CharScheme kSchemes[] = {CharScheme::kGbk, CharScheme::kUtf8, CharScheme::kBig5};

// Random fields from the bytes that matter: leads, trails (0x5C among
// them), the escaped controls and the letters of the escapes.
TEST(FormatsTest, EscapedFieldsReadBackAndNeverHoldSeparators) {
  const char pool[] = "a\\\t\n\rntx8F\x81\xA5\xB3\xEE\xFE\x7F\xA0\x40\x5C\xE4";
  for (CharScheme scheme : kSchemes) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
      std::mt19937 rng(seed);
      std::string raw;
      for (int i = rng() % 12; i > 0; --i) raw += pool[rng() % (sizeof pool - 1)];
      std::string esc = EscapeField(raw, scheme);
      EXPECT_EQ(std::string::npos, esc.find_first_of("\t\n\r")) << "seed " << seed;
      std::string back;
      ASSERT_TRUE(UnescapeField(esc, scheme, back)) << "seed " << seed << " scheme " << int(scheme);
      EXPECT_EQ(raw, back) << "seed " << seed << " scheme " << int(scheme);
    }
  }
  std::string out;
  for (const char* bad : {"\\", "a\\", "\\y", "\\T", "\\x8", "\\x41", "\\x8f", "\\xFF"})
    EXPECT_FALSE(UnescapeField(bad, CharScheme::kGbk, out)) << bad;
}

// 0x5C is a character of its own only where the encoding says so.
TEST(FormatsTest, EscapingGoesByCharacterOfTheEncoding) {
  struct Case {
    CharScheme scheme;
    const char* raw;
    const char* escaped;
  } cases[] = {
      {CharScheme::kGbk, "\xD5\xD4\xC3\xCF\xEE\x5C", "\xD5\xD4\xC3\xCF\xEE\x5C"},  // 赵孟頫
      {CharScheme::kGbk, "\xB9\xA6\\", "\xB9\xA6\\\\"},                          // 功 then a backslash
      {CharScheme::kBig5, "\xB3\x5C\xA6\x68", "\xB3\x5C\xA6\x68"},                // 許多
      {CharScheme::kBig5, "\xA5\x5C\\\t", "\xA5\x5C\\\\\\t"},                      // 功, backslash, TAB
      {CharScheme::kUtf8, "\xEE\x5C", "\xEE\\\\"},                                // no double-byte characters
      {CharScheme::kGbk, "a\\b\\\\", "a\\\\b\\\\\\\\"},
      {CharScheme::kGbk, "\x81\t", "\\x81\\t"},     // a lead without its trail
      {CharScheme::kBig5, "\xA5\x30", "\\xA50"},    // 0x30 is no BIG5 trail
      {CharScheme::kGbk, "\xA5", "\\xA5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.escaped, EscapeField(c.raw, c.scheme)) << c.raw;
    std::string back;
    ASSERT_TRUE(UnescapeField(c.escaped, c.scheme, back)) << c.escaped;
    EXPECT_EQ(c.raw, back);
  }
}

TEST(FormatsTest, NumbersReadBackExactly) {
  std::mt19937_64 rng(9);
  for (int round = 0; round < 5000; ++round) {
    std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    double back;
    ASSERT_TRUE(ParseNumber(FormatNumber(v), back)) << FormatNumber(v);
    EXPECT_EQ(v, back);
  }
  const std::pair<double, const char*> cases[] = {{1, "1"}, {1000, "1000"}, {0.1, "0.1"}, {-0.5, "-0.5"}, {2.5, "2.5"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(text, FormatNumber(v));
  double v;
  for (const char* bad : {"", " 1", "1 ", "x", "1x", "nan", "inf", "1e999"}) EXPECT_FALSE(ParseNumber(bad, v)) << bad;
}

TEST(FormatsTest, SplitLinesDropsCrAndBom) {
  std::vector<std::string> expected = {"a", "", "b\rc", "d"};
  EXPECT_EQ(expected, SplitLines("\xEF\xBB\xBF" "a\r\n\nb\rc\r\nd", true));
  EXPECT_EQ(std::vector<std::string>{"\xEF\xBB\xBF" "a"}, SplitLines("\xEF\xBB\xBF" "a\n", false));
}

}  // namespace
