// Field escaping and number texts: what the scanners write must read back
// exactly in the filters and the dictionary text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "text_format.h"

namespace {

using namespace termsift;

TEST(FormatsTest, EscapedFieldsReadBackAndNeverHoldSeparators) {
  std::mt19937 rng(3);
  const char pool[] = "a\\\t\n\rnt\xE4";
  for (int round = 0; round < 2000; ++round) {
    std::string raw;
    for (int i = rng() % 12; i > 0; --i) raw += pool[rng() % (sizeof pool - 1)];
    std::string esc = EscapeField(raw);
    EXPECT_EQ(std::string::npos, esc.find_first_of("\t\n\r"));
    std::string back;
    ASSERT_TRUE(UnescapeField(esc, back));
    EXPECT_EQ(raw, back);
  }
  std::string out;
  for (const char* bad : {"\\", "a\\", "\\x", "\\T"}) EXPECT_FALSE(UnescapeField(bad, out)) << bad;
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
