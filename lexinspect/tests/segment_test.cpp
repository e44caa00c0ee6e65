// segment: each line of standard input is cut as lexforge 6 cuts a text, and
// the tokens are joined with the separator; line endings pass through.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fixtures.h"

using namespace inspect_test;
using testutil::BinPath;
using testutil::Quote;
using testutil::ReadFile;
using testutil::RunCommand;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

const std::string kWords = Lines({"ab", "abcd", "cd", "中国", "中国人", "人民"});

TEST(SegmentTest, TokensJoinedBySeparatorLineByLine) {
  TempDir dir;
  const std::string dict = Quote(BuildDict(dir, "d", kWords));
  struct Case {
    std::string args;
    const char* input;
    const char* output;
  } cases[] = {
      {"", "abcdcd\n", "abcd cd\n"},
      {"", "abcx\r\nzab q.ab\n\nabab", "ab c x\r\nzab   q . ab\n\nab ab"},
      {"-s /", "cdabcdab", "cd/abcd/ab"},
      {Quote("--separator=||"), "cdab\n", "cd||ab\n"},
      {"-s " + Quote(""), "abcdcd\n", "abcdcd\n"},
      {"", "", ""},
      {"", "a\tb\n", "a \t b\n"},
  };
  for (const Case& c : cases) {
    auto r = Inspect(dir, "segment " + c.args + " " + dict, c.input);
    EXPECT_EQ(r.status, 0) << c.input << r.err;
    EXPECT_EQ(r.out, c.output) << c.input;
  }
}

// The model is lexforge 6 on the same text: its output is the tokens, each
// followed by a tab, and a line feed. Random texts with tabs inside them
// check that the token ends do not depend on reading tabs back.
TEST(SegmentTest, MatchesLexforgeSegmentationOnRandomLines) {
  TempDir dir;
  const std::string dict = BuildDict(dir, "d", kWords);
  const std::vector<std::string> pieces = {"a", "b", "c", "d", "ab", "cd", "中", "国", "人", "民", "\t", " ", ".",
                                           "x", "\xB0", "\xB0\xA1", "-", "q"};
  for (unsigned seed = 1; seed <= 25; ++seed) {
    std::mt19937 rng(seed);
    std::string text;
    const int n = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) text += pieces[rng() % pieces.size()];
    WriteFile(dir / "in.txt", text);
    auto lex = RunCommand(BinPath("lexforge") + " 6 " + Quote(dir / "in.txt") + " " + Quote(dir / "out.txt") + " " +
                          Quote(dict));
    ASSERT_EQ(lex.status, 0);
    auto r = Inspect(dir, "segment -s " + Quote("\t") + " " + Quote(dict), text);
    EXPECT_EQ(testutil::TextModeBytes(r.out + "\t\n"), ReadFile(dir / "out.txt")) << "seed " << seed;
    // With a separator the text does not hold, the tokens put together give the line back.
    r = Inspect(dir, "segment -s " + Quote("|") + " " + Quote(dict), text);
    std::string joined = r.out;
    joined.erase(std::remove(joined.begin(), joined.end(), '|'), joined.end());
    EXPECT_EQ(joined, text) << "seed " << seed;
  }
}

TEST(SegmentTest, StreamsManyLines) {
  TempDir dir;
  const std::string dict = Quote(BuildDict(dir, "d", kWords));
  std::string input, expected;
  for (int i = 0; i < 20000; ++i) {
    input += "abcdcdab " + std::to_string(i) + "\n";
    expected += "abcd cd ab   " + std::to_string(i) + "\n";
  }
  input += std::string(200000, 'x');  // a long last line without a line feed
  expected += std::string(200000, 'x');
  auto r = Inspect(dir, "segment " + dict, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out == expected);
}

}  // namespace
