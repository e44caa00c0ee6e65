#include <gtest/gtest.h>

#include <random>

#include "literal_model.h"
#include "pdat.h"
#include "random_words.h"
#include "test_util.h"

namespace {

std::string Seg(const CPDAT& d, const std::string& text) {
  std::vector<char> buf;
  EXPECT_EQ(d.MaxMatchSegment(text.c_str(), buf), 0);
  return buf.data();
}

TEST(SegmentTest, ForwardMaximumMatchCases) {
  CPDAT d(CPDAT::kDoubleByte);
  d.ResetBuild();
  for (const char* w : {"ab", "abcd", "cd"}) d.AddWord(w, d.GetWordCount());
  d.Build();
  struct Case { const char* text; const char* tokens; } cases[] = {
      {"abcd", "abcd\t"}, {"abcdcd", "abcd\tcd\t"}, {"abab", "ab\tab\t"}, {"abc", "ab\tc\t"},
      {"abcx", "ab\tc\tx\t"}, {"zab", "zab\t"}, {"q.ab", "q\t.\tab\t"},
      {"\xB0\xA1" "ab", "\xB0\xA1\tab\t"}, {"", ""}, {"c", "c\t"}, {"cq", "c\tq\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(Seg(d, c.text), c.tokens) << c.text;
}

// Random dictionaries and texts against the model's token rules; the tokens
// always concatenate back to the input.
TEST(SegmentTest, MatchesModelOnRandomTexts) {
  for (int seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    int mode = seed % 3;
    CPDAT d(mode);
    model::LiteralPdat m(mode);
    d.ResetBuild();
    for (int i = 0; i < 60; ++i) {
      std::string w = testwords::RandomWord(rng, mode == 2);
      d.AddWord(w.c_str(), d.GetWordCount());
      m.AddWord(w, static_cast<int32_t>(m.wordCount));
    }
    d.Build();
    m.Build();
    for (int k = 0; k < 30; ++k) {
      std::string text;
      int len = static_cast<int>(rng() % 30);
      for (int i = 0; i < len; ++i) {
        int r = static_cast<int>(rng() % 10);
        if (r < 6) text += testwords::RandomChar(rng, true);
        else if (r < 8) text += " .-#xyz\n"[rng() % 8];
        else text += static_cast<char>(0x80 + rng() % 0x7f);
      }
      std::string got = Seg(d, text);
      ASSERT_EQ(got, m.Segment(text)) << "seed " << seed << " text " << text;
      std::string joined;
      for (char ch : got) if (ch != '\t') joined += ch;
      std::string plain;
      for (char ch : text) if (ch != '\t') plain += ch;
      ASSERT_EQ(joined, plain);
    }
  }
}

TEST(SegmentTest, SegmentFileWritesTokensAndLineEnd) {
  testutil::TempDir dir;
  CPDAT d(CPDAT::kDoubleByte);
  d.ResetBuild();
  d.AddWord("ab", 0);
  d.Build();
  testutil::WriteFile(dir / "in.txt", std::string("abab\nx\0ab", 9));
  EXPECT_NE(d.SegmentFile((dir / "in.txt").c_str(), (dir / "out.txt").c_str()), 0.0f);
  // A "wt" stream: CR LF on Windows.
  EXPECT_EQ(testutil::ReadFile(dir / "out.txt"), testutil::TextModeBytes("ab\tab\t\nx\t\n"));
  testutil::WriteFile(dir / "empty.txt", "");
  EXPECT_EQ(d.SegmentFile((dir / "empty.txt").c_str(), (dir / "out2.txt").c_str()), 0.0f);
  EXPECT_FALSE(testutil::FileExists(dir / "out2.txt"));
  EXPECT_EQ(d.SegmentFile((dir / "in.txt").c_str(), (dir / "no/such/dir.txt").c_str()), -1.0f);
}

}  // namespace
