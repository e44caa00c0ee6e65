/*
 * Checks how CPOS turns lines of word, tag and frequency into its table and its file. The fixed
 * cases work on a trie of one-letter words and compare results, saved bytes, log and printed
 * progress with values worked out by hand. The last case does the same on random texts, with
 * lexmodel::Pos giving the expected values. The table has to be built, by ImportText or
 * BuildTable, before Save and the getters can show it.
 */
#include "pos.h"

#include <gtest/gtest.h>

#include <random>

#include "dict_fixture.h"
#include "lexicon_model.h"
#include "random_lines.h"
#include "test_util.h"

using testutil::Le32;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

class PosTest : public ::testing::Test {
 protected:
  std::unique_ptr<CPDAT> dict = testutil::MakeDict<CPDAT>({"a", "b", "c", "d"});
  TempDir dir;
  fixture::ScopedLogDir log;
};

// b: tags 3 and 1 in that order; a: tag 2 twice, then a blank line (tag 0);
// c: tags 300 and -1; an unknown word; d never named.
TEST_F(PosTest, ImportGivesTheHandWorkedFile) {
  WriteFile(dir / "p.txt", "b 3 7\nzz 1 1\r\nb 1 9\na 2 10 extra\na 2 40\n\nc 300 1\nc -1 2\n");
  CPOS pos;
  EXPECT_EQ(pos.ImportText((dir / "p.txt").c_str(), dict.get()), 7);
  ASSERT_TRUE(pos.Save((dir / "p.pos").c_str()));
  // Four one-byte words fill cells 1 to 3 of the trie and the root ends
  // none: GetSize is 3, below the id of "d".
  ASSERT_EQ(dict->GetSize(), 3);
  // Seven lines had a known word, but the two with tag 2 of a merge into one entry, so six entries
  // are followed by a spare one with tag 255 and frequency 0. A word's entries are sorted by tag,
  // and a tag keeps its low byte: 300 becomes 300 - 256 = 44 and -1 becomes 255. The index closes
  // the file with a first entry and a count for each of a, b and c.
  std::string want = Le32({7, 3}) + lexmodel::PosEntry(0, 0) + lexmodel::PosEntry(2, 40) + lexmodel::PosEntry(1, 9) + lexmodel::PosEntry(3, 7) + lexmodel::PosEntry(44, 1) +
                     lexmodel::PosEntry(255, 2) + lexmodel::PosEntry(255, 0) + Le32({0, 2, 2, 2, 4, 2});
  EXPECT_EQ(ReadFile(dir / "p.pos"), want);
  EXPECT_EQ(fixture::Messages(log.Logged()), "zz 1 1\r\n\n");
}

// An id equal to the trie's GetSize keeps its tags: the index grows by one
// range and the index size written counts it.
TEST_F(PosTest, WordWithTheIdAtGetSizeGetsARange) {
  ASSERT_EQ(dict->Search("d"), dict->GetSize());
  WriteFile(dir / "p.txt", "d 6 2\nb 1 1\n");
  CPOS pos;
  ASSERT_EQ(pos.ImportText((dir / "p.txt").c_str(), dict.get()), 2);
  ASSERT_TRUE(pos.Save((dir / "p.pos").c_str()));
  // The -1 pairs stand for a and c, which have no entries; d has id 3, so the index takes four
  // pairs.
  EXPECT_EQ(ReadFile(dir / "p.pos"), Le32({2, 4}) + lexmodel::PosEntry(1, 1) + lexmodel::PosEntry(6, 2) + Le32({-1, -1, 0, 1, -1, -1, 1, 1}));
}

TEST_F(PosTest, WordAloneAndBlankLineMergeOnTagZero) {
  WriteFile(dir / "p.txt", "a\nb 0 5\n\n");
  CPOS pos;
  ASSERT_EQ(pos.ImportText((dir / "p.txt").c_str(), dict.get()), 3);
  const auto& e = pos.GetEntries();
  const auto& r = pos.GetIndex();
  EXPECT_EQ(r[0].first, 0);
  EXPECT_EQ(r[0].count, 1);
  EXPECT_EQ(e[0].tag, 0);
  EXPECT_EQ(e[0].freq, 0);
  EXPECT_EQ(r[1].first, 1);
  EXPECT_EQ(r[1].count, 1);
  // The blank line repeats b with tag 0 and frequency 0; the merged entry keeps the 5.
  EXPECT_EQ(e[1].freq, 5);
  EXPECT_EQ(e[2].tag, 255);
}

TEST_F(PosTest, ProgressLineAlsoForAnUnknownWord) {
  std::string text;
  for (int i = 1; i < 100; ++i) text += "a 1 1\n";
  text += "zz 7 1\n";
  WriteFile(dir / "p.txt", text);
  CPOS pos;
  testing::internal::CaptureStdout();
  const int32_t imported = pos.ImportText((dir / "p.txt").c_str(), dict.get());
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(imported, 99);
  EXPECT_EQ(printed, "Line 100:word=zz(-1) pos=(7)\n");
}

TEST_F(PosTest, BuildTableKeepsAnIdAtTheIndexSizeAndDropsNegativeIds) {
  CPOS pos;
  // A record is tag, frequency, id; id 2 stretches the index from two ranges to three.
  EXPECT_EQ(pos.BuildTable({{5, 1, 2}, {9, 1, -1}, {3, 4, 0}}, 2), 2);
  ASSERT_TRUE(pos.Save((dir / "p.pos").c_str()));
  EXPECT_EQ(ReadFile(dir / "p.pos"), Le32({2, 3}) + lexmodel::PosEntry(3, 4) + lexmodel::PosEntry(5, 1) + Le32({0, 1, -1, -1, 1, 1}));
}

TEST_F(PosTest, UnopenableFiles) {
  CPOS pos;
  EXPECT_EQ(pos.ImportText((dir / "none.txt").c_str(), dict.get()), 0);
  // This file does open: a text without a known word also gives 0.
  WriteFile(dir / "p.txt", "zz 1 1\n");
  EXPECT_EQ(pos.ImportText((dir / "p.txt").c_str(), dict.get()), 0);
  EXPECT_FALSE(pos.Save((dir / "no/such.pos").c_str()));
}

TEST(PosModelTest, MatchesTheLiteralModelOnRandomTexts) {
  for (uint32_t seed = 1; seed <= 80; ++seed) {
    std::mt19937 rng(seed);
    // Vocabularies have 3 to 17 words and texts 1 to 300 lines, all drawn from one generator, so a
    // seed named in a failure brings back the same input.
    auto vocab = randomlines::Vocabulary(rng, 3 + rng() % 15);
    auto dict = testutil::MakeDict<CPDAT>(vocab);
    std::string text = randomlines::Text(rng, vocab, 1 + static_cast<int>(rng() % 300));
    lexmodel::Output want = lexmodel::Pos(text, *dict);

    TempDir dir;
    fixture::ScopedLogDir log;
    WriteFile(dir / "p.txt", text);
    CPOS pos;
    testing::internal::CaptureStdout();
    int32_t got = pos.ImportText((dir / "p.txt").c_str(), dict.get());
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, want.result) << "seed " << seed;
    ASSERT_TRUE(pos.Save((dir / "p.pos").c_str()));
    ASSERT_EQ(ReadFile(dir / "p.pos"), want.file) << "seed " << seed;
    EXPECT_EQ(printed, want.printed) << "seed " << seed;
    EXPECT_EQ(fixture::Messages(log.Logged()), want.logged) << "seed " << seed;
  }
}

}  // namespace
