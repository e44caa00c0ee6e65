#include "text_fields.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

TEST(TextFieldsTest, WordsAndNumbers) {
  // Each line is read as importers read "word number number" lines.
  const struct {
    const char* line;
    const char* word;  // null: no word
    std::vector<int32_t> numbers;
  } cases[] = {
      {"", nullptr, {}},
      {" \t\v\f\r\n", nullptr, {}},
      {"\v word\f12\r\n", "word", {12}},
      {"w -5 +7 8x 9", "w", {-5, 7, 8}},  // "x" ends the numbers
      {"w 4294967297 -2147483649", "w", {1, 2147483647}},  // low 32 bits
      {"w - 3", "w", {}},
      {"\xEF\xBB\xBFw 1", "\xEF\xBB\xBFw", {1}},  // the mark is the caller's to drop
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const char* p = c.line;
    char word[64] = "before";
    ASSERT_EQ(text_fields::NextWord(p, word), c.word != nullptr);
    EXPECT_STREQ(word, c.word ? c.word : "before");
    std::vector<int32_t> numbers;
    int32_t value = -99;
    while (text_fields::NextInt(p, value)) numbers.push_back(value);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(value, c.numbers.empty() ? -99 : c.numbers.back());

    // The string form finds the same word.
    size_t pos = 0;
    std::string inString;
    EXPECT_EQ(text_fields::NextWord(std::string(c.line), pos, inString), c.word != nullptr);
    if (c.word) {
      EXPECT_EQ(inString, c.word);
    }
  }
}

TEST(TextFieldsTest, ByteOrderMark) {
  EXPECT_STREQ(text_fields::SkipBom("\xEF\xBB\xBFw"), "w");
  EXPECT_STREQ(text_fields::SkipBom("\xEF\xBBw"), "\xEF\xBBw");
  std::string line = "\xEF\xBB\xBF\xEF\xBB\xBFw";
  text_fields::StripBom(line);
  EXPECT_EQ(line, "\xEF\xBB\xBFw");  // one mark only
}

TEST(TextFieldsTest, ReadLineTakesWholeLinesAndDropsWhatFollowsANul) {
  testutil::TempDir dir;
  const std::string longLine(10000, 'a');
  const std::string nul(1, '\0');
  // A NUL in the middle of a long line, and lines that end right at the
  // reads' 4095-byte boundary.
  const std::string cutLong = std::string(5000, 'b') + nul + std::string(5000, 'c');
  const std::string atEdge(4094, 'd');
  testutil::WriteFile(dir / "t.txt", longLine + "\nab" + nul + "cd\n" + cutLong + "\n" + atEdge + "\n" + atEdge +
                                         "d\n" + nul + "\nlast");
  std::FILE* fp = std::fopen((dir / "t.txt").c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  std::string line;
  std::vector<std::string> lines;
  while (text_fields::ReadLine(fp, line)) lines.push_back(line);
  std::fclose(fp);
  EXPECT_EQ(lines, (std::vector<std::string>{longLine + "\n", "ab", std::string(5000, 'b'), atEdge + "\n",
                                             atEdge + "d\n", "", "last"}));
}

}  // namespace
