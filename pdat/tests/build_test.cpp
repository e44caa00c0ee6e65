#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "dict_builder.h"
#include "literal_model.h"
#include "pdat.h"
#include "random_words.h"
#include "test_util.h"

using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// The file command 1 writes for `list`. Only the import's progress lines are
// captured: a failed assertion inside a capture would print nowhere.
std::string BuildBytes(int mode, const std::string& list, const TempDir& dir) {
  WriteFile(dir / "words.txt", list);
  CPDAT d(mode);
  testing::internal::CaptureStdout();
  d.ImportWordList((dir / "words.txt").c_str(), nullptr);
  testing::internal::GetCapturedStdout();
  if (!d.Save((dir / "out.pdat").c_str())) return "(not saved)";
  return ReadFile(dir / "out.pdat");
}

// The fast builder against the literal model, byte for byte.
TEST(BuildTest, MatchesLiteralModelOnRandomWordLists) {
  TempDir dir;
  for (int seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    int mode = seed % 3;
    int lines = 1 + static_cast<int>(rng() % (seed % 10 == 0 ? 3000 : 120));
    std::string list = testwords::RandomWordList(rng, lines, mode == 2 || seed % 5 == 0);
    model::LiteralPdat m(mode);
    m.ImportWordList(list);
    std::string expected = m.SaveBytes();
    std::string actual = BuildBytes(mode, list, dir);
    ASSERT_TRUE(actual == expected) << "seed " << seed << ", mode " << mode << ", " << lines << " lines: "
                                    << testutil::FirstDifference(actual, expected);
  }
}

// Words made of the lowest and highest bytes a word may hold: the range of
// codes counted must reach both ends.
TEST(BuildTest, MatchesLiteralModelAtTheEdgesOfTheByteRange) {
  static const char* const kLists[] = {
      "\x01\n\xFF\n",
      "a\xFF\n\xFF\xFF\x01\nb\n",
      "\x01\x02\n\x01\n\x7F\x80\n",
      "\xFE\xFF\n\xFF\xFE\n\xB0\xA1\xFF\n",
  };
  TempDir dir;
  for (const char* list : kLists) {
    for (int mode = 0; mode < 3; ++mode) {
      model::LiteralPdat m(mode);
      m.ImportWordList(list);
      const std::string expected = m.SaveBytes();
      const std::string actual = BuildBytes(mode, list, dir);
      EXPECT_TRUE(actual == expected) << "mode " << mode << ", list " << testing::PrintToString(std::string(list))
                                      << ": " << testutil::FirstDifference(actual, expected);
    }
  }
}

TEST(BuildTest, IdsFollowFirstAddition) {
  CPDAT d(CPDAT::kDoubleByte);
  d.ResetBuild();
  EXPECT_EQ(d.AddWord("ab", d.GetWordCount()), 0);
  EXPECT_EQ(d.AddWord("abc", d.GetWordCount()), 1);
  EXPECT_EQ(d.AddWord("b", d.GetWordCount()), 2);
  EXPECT_EQ(d.AddWord("ab", d.GetWordCount()), 0);
  EXPECT_EQ(d.GetWordCount(), 3);
  EXPECT_EQ(d.AddWord("", d.GetWordCount()), -1);
  EXPECT_EQ(d.AddWord("\xEF\xBB\xBF", d.GetWordCount()), -1);
  EXPECT_EQ(d.AddWord("x\t", d.GetWordCount()), -1);  // ends in a tab: no id
  d.Build();
  EXPECT_EQ(d.Search("ab"), 0);
  EXPECT_EQ(d.Search("abc"), 1);
  EXPECT_EQ(d.Search("b"), 2);
  EXPECT_EQ(d.Search("x"), -1);
}

TEST(BuildTest, DenseIndicesByDescendingCountThenCode) {
  CPDAT d(CPDAT::kByte);
  testutil::BuildWords(d, {"zb", "b", "ca", "a"});
  // a and b occur twice (a before b by code), c and z once.
  EXPECT_EQ(d.CodeIndex()['a'], 0);
  EXPECT_EQ(d.CodeIndex()['b'], 1);
  EXPECT_EQ(d.CodeIndex()['c'], 2);
  EXPECT_EQ(d.CodeIndex()['z'], 3);
  EXPECT_EQ(d.CodeIndex()['y'], -1);
}

TEST(BuildTest, CellStatesOfLeavesAndPrefixWords) {
  CPDAT d(CPDAT::kByte);
  testutil::BuildWords(d, {"a", "ab", "c"});
  const PDATCell* cells = d.Cells();
  int a = d.CodeIndex()['a'], c = d.CodeIndex()['c'];
  EXPECT_EQ(a, 0);  // most frequent
  // c: a one-character word that begins nothing is a first-level leaf.
  EXPECT_EQ(cells[c].base, -c);
  EXPECT_EQ(cells[c].check, -2);
  EXPECT_EQ(cells[c].value, 2);
  // a ends a word and has children: negative base that is not its own cell.
  EXPECT_LT(cells[a].base, 0);
  EXPECT_NE(-cells[a].base, a);
  EXPECT_EQ(cells[a].value, 0);
}

TEST(BuildTest, EmptyListBuildsOneFreeCell) {
  TempDir dir;
  std::string bytes = BuildBytes(CPDAT::kByte, "\n \n\t\n", dir);
  ASSERT_EQ(bytes.size(), 262168u);
  EXPECT_EQ(bytes.substr(0, 262144), std::string(262144, '\xff'));
  EXPECT_EQ(bytes.substr(262144, 8), std::string(8, '\0'));
  EXPECT_EQ(bytes.substr(262152, 12), std::string(12, '\xff'));
}

TEST(BuildTest, FilterLeavesWordsOutWithoutUsingIds) {
  TempDir dir;
  CPDAT filter(CPDAT::kByte);
  testutil::BuildWords(filter, {"ab"});
  WriteFile(dir / "w.txt", "x\nab\ny\n");
  CPDAT d(CPDAT::kByte);
  testing::internal::CaptureStdout();
  const int32_t imported = d.ImportWordList((dir / "w.txt").c_str(), &filter);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(imported, 2);
  EXPECT_EQ(d.Search("ab"), -1);
  EXPECT_EQ(d.Search("y"), 1);
}

TEST(BuildTest, NormalisingModeTrimsTrailingDelimiters) {
  CPDAT d(CPDAT::kNormalising);
  d.ResetBuild();
  EXPECT_EQ(d.AddWord("\xD6\xD0\xB9\xFA", d.GetWordCount()), 0);
  EXPECT_EQ(d.AddWord("\xD6\xD0\xB9\xFA,", d.GetWordCount()), 0);
  EXPECT_EQ(d.AddWord("\xD6\xD0\xB9\xFA\xA3\xAC", d.GetWordCount()), 0);
  EXPECT_EQ(d.AddWord("\xA3\xAC", d.GetWordCount()), -1);
  EXPECT_EQ(d.GetWordCount(), 1);
}

TEST(BuildTest, ImportProgressGoesToTheCallbackInsteadOfStandardOutput) {
  TempDir dir;
  std::string words;
  for (int k = 0; k < 250; ++k) words += "w" + std::to_string(1000 + k) + "\n";
  WriteFile(dir / "w.txt", words);
  // Both import paths: the byte-mode batch and the word-by-word one.
  for (int32_t mode : {CPDAT::kByte, CPDAT::kDoubleByte}) {
    CPDAT d(mode);
    std::vector<std::pair<int32_t, std::string>> seen;
    d.SetImportProgress([&](int32_t count, const char* word, size_t length) { seen.emplace_back(count, std::string(word, length)); });
    testing::internal::CaptureStdout();
    EXPECT_EQ(d.ImportWordList((dir / "w.txt").c_str(), nullptr), 250);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << mode;
    const std::vector<std::pair<int32_t, std::string>> want = {{100, "w1099"}, {200, "w1199"}};
    EXPECT_EQ(seen, want) << mode;
    // Without a callback the lines are printed, as lexforge 1 shows them.
    CPDAT printing(mode);
    testing::internal::CaptureStdout();
    printing.ImportWordList((dir / "w.txt").c_str(), nullptr);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "100\tw1099 Completed!\r200\tw1199 Completed!\r") << mode;
  }
}

TEST(BuildTest, MissingFileGivesZero) {
  CPDAT d(CPDAT::kByte);
  EXPECT_EQ(d.ImportWordList("/nonexistent/words.txt", nullptr), 0);
}

}  // namespace
