#include <gtest/gtest.h>

#include <random>

#include "dict_builder.h"
#include "literal_segment.h"
#include "pdat.h"
#include "random_text.h"
#include "random_words.h"
#include "test_util.h"

namespace {

std::string Seg(const CPDAT& d, const std::string& text) {
  std::vector<char> buf;
  EXPECT_EQ(d.MaxMatchSegment(text.c_str(), buf), 0);
  return buf.data();
}

TEST(SegmentTest, ForwardMaximumMatchCases) {
  // Where the walk passes the longest word and then fails, on a known
  // character or an unknown one, the next token starts right behind that word.
  struct Case { const char* text; const char* tokens; const char* byteModeTokens = nullptr; } cases[] = {
      {"abcd", "abcd\t"}, {"abcdcd", "abcd\tcd\t"}, {"abab", "ab\tab\t"}, {"abc", "ab\tc\t"},
      {"abcx", "ab\tc\tx\t"}, {"abcab", "ab\tc\tab\t"}, {"abccd", "ab\tc\tcd\t"}, {"zab", "zab\t"},
      {"q.ab", "q\t.\tab\t"}, {"\xB0\xA1" "ab", "\xB0\xA1\tab\t", "\xB0\t\xA1" "ab\t"}, {"", ""}, {"c", "c\t"}, {"cq", "c\tq\t"},
  };
  for (int mode : {0, 1, 2}) {
    CPDAT d(mode);
    testutil::BuildWords(d, {"ab", "abcd", "cd"});
    for (const Case& c : cases) {
      const char* want = mode == CPDAT::kByte && c.byteModeTokens ? c.byteModeTokens : c.tokens;
      EXPECT_EQ(Seg(d, c.text), want) << "mode " << mode << ", text " << c.text;
    }
  }
}

// The words' characters, delimiters, ASCII and lone high bytes.
const testutil::Alphabets& TextAlphabets() {
  static const testutil::Alphabets kAlphabets = [] {
    testutil::Alphabets alphabets = testwords::CharAlphabets(true);
    for (testutil::Alphabet& a : alphabets) a.weight = a.weight * 60 / 100;
    alphabets.push_back({20, {" ", ".", "-", "#", "x", "y", "z", "\n"}});
    std::vector<std::string> high;
    for (int b = 0x80; b < 0xFF; ++b) high.push_back(std::string(1, static_cast<char>(b)));
    alphabets.push_back({20, high});
    return alphabets;
  }();
  return kAlphabets;
}

// Random dictionaries and texts against the model's token rules, on the
// cells of the literal build; the tokens always concatenate back to the input.
TEST(SegmentTest, MatchesModelOnRandomTexts) {
  for (int seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    int mode = seed % 3;
    CPDAT d(mode);
    model::LiteralPdat m(mode);
    std::vector<std::string> words;
    for (int i = 0; i < 60; ++i) {
      words.push_back(testwords::RandomWord(rng, mode == 2));
      m.AddWord(words.back(), static_cast<int32_t>(m.wordCount));
    }
    testutil::BuildWords(d, words);
    m.Build();
    for (int k = 0; k < 30; ++k) {
      const std::string text = testutil::RandomText(rng, TextAlphabets(), rng() % 30);
      for (TextEncoding e : {TextEncoding::kBytes, TextEncoding::kGBK, TextEncoding::kUTF8})
        ASSERT_EQ(model::SegmentDifference(d, m, e, text), "") << "seed " << seed;
      std::string joined;
      for (char ch : Seg(d, text)) if (ch != '\t') joined += ch;
      std::string plain;
      for (char ch : text) if (ch != '\t') plain += ch;
      ASSERT_EQ(joined, plain);
    }
  }
}

// The file path writes through a buffer of a fixed size (1 MiB): a text
// whose tokens run well past it must come back whole and as the model cuts it.
TEST(SegmentTest, LongFileJoinsBackAndMatchesModel) {
  testutil::TempDir dir;
  for (int mode : {0, 1, 2}) {
    const int seed = 600 + mode;
    std::mt19937 rng(seed);
    CPDAT d(mode);
    model::LiteralPdat m(mode);
    std::vector<std::string> words;
    for (int i = 0; i < 300; ++i) {
      words.push_back(testwords::RandomWord(rng, mode == 2));
      m.AddWord(words.back(), static_cast<int32_t>(m.wordCount));
    }
    testutil::BuildWords(d, words);
    m.Build();
    // Random tokens, and one 400 KB token (an unknown character and its
    // ASCII run) that the buffer's end falls into whatever the tokens before.
    testutil::Alphabets alphabets = {{6, words}, {3, {}}, {1, {" ", ".", "\n", "#", "x", "y", "z"}}};
    for (const testutil::Alphabet& a : testwords::CharAlphabets(true))
      alphabets[1].pieces.insert(alphabets[1].pieces.end(), a.pieces.begin(), a.pieces.end());
    std::string text;
    while (text.size() < 1600000) {
      if (text.size() >= 700000 && text.size() < 700100) text += 'q' + testutil::RandomText(rng, std::string("abcxyzABC019"), 400000);
      text += testutil::RandomPiece(rng, alphabets);
    }
    testutil::WriteFile(dir / "in.txt", text);
    ASSERT_NE(d.SegmentFile((dir / "in.txt").c_str(), (dir / "out.txt").c_str()), 0.0f) << "seed " << seed;
    const std::string got = testutil::ReadFile(dir / "out.txt");
    std::string joined;
    for (char ch : got) if (ch != '\t') joined += ch;
    const std::string input = testutil::TextModeBytes(text + "\n");
    ASSERT_TRUE(joined == input) << "seed " << seed << ", mode " << mode
                                 << ": the tokens do not join back to the text: " << testutil::FirstDifference(joined, input);
    const std::string want = testutil::TextModeBytes(model::Segment(m, TextEncoding::kBytes, text).Output(text) + "\n");
    EXPECT_TRUE(got == want) << "seed " << seed << ", mode " << mode
                             << ": tokens differ from the model: " << testutil::FirstDifference(got, want);
  }
}

TEST(SegmentTest, SegmentFileWritesTokensAndLineEnd) {
  testutil::TempDir dir;
  CPDAT d(CPDAT::kDoubleByte);
  testutil::BuildWords(d, {"ab"});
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
