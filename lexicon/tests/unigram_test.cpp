/*
 * Checks CUnigram's import, its conflict report and its file. A table of small texts covers the
 * rules for repeated words, missing numbers and 32-bit wrapping; other cases cover progress
 * output, an empty trie, long paths and files that cannot be opened. The random test compares the
 * same outputs with lexmodel::Unigram. Most cases import first and then save, since Save writes
 * what the import left in the object.
 */
#include "unigram.h"

#include <gtest/gtest.h>

#include <random>

#include "dict_fixture.h"
#include "lexicon_model.h"
#include "random_lines.h"
#include "test_util.h"

using testutil::Le32;
using testutil::FileExists;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// Spelled as bytes, so the encoding of this source file cannot change what the report is compared
// with.
const std::string kRep = "\xD6\xD8\xB8\xB4";   // "重复" in GBK
const std::string kPick = "\xD1\xA1\xD4\xF1";  // "选择" in GBK

class UnigramTest : public ::testing::Test {
 protected:
  std::unique_ptr<CPDAT> dict = testutil::MakeDict<CPDAT>({"a", "b", "c"});
  TempDir dir;

  // The file bytes for the given frequencies of a, b, c.
  std::string File(int32_t count, int32_t total, int32_t fa, int32_t fb, int32_t fc) const {
    std::string s = Le32({count, dict->GetSize(), total, fa, fb, fc});
    // The table runs to GetSize inclusive; ids past c belong to no word and stay 0.
    for (int32_t id = 3; id <= dict->GetSize(); ++id) s += Le32(0);
    return s;
  }
};

// The total adds the frequency of each known line, also of one that loses the conflict: 5 and 3
// give 8 although the table keeps 3. A blank line counts the previous word and number again, so
// after a refused 5 it reports the same conflict a second time and the total is 3 + 5 + 5 = 13.
// The wrapped total is 4000000000 - 5 - 4294967296 = -294967301, and 4294967297 is 2^32 + 1, which
// reads as 1.
TEST_F(UnigramTest, FrequencyRulesGiveTheHandWorkedFileAndReport) {
  struct Case {
    const char* name;
    std::string text;
    int32_t count, total, fa, fb, fc;
    std::string report;
  } cases[] = {
      {"smaller later wins", "a 5\na 3\n", 2, 8, 3, 0, 0,
       "Word=a:freq=3" + kRep + "5\nWord=a:" + kPick + "freq=3\n"},
      {"smaller first stays", "a 3\na 5\n", 2, 8, 3, 0, 0, "Word=a:freq=5" + kRep + "3\n"},
      {"same twice", "a 4\na 4\n", 2, 8, 4, 0, 0, ""},
      {"zero keeps the old", "a 4\na 0\n", 2, 4, 4, 0, 0, ""},
      {"blank repeats a kept one", "a 5\na 3\n\n", 3, 11, 3, 0, 0,
       "Word=a:freq=3" + kRep + "5\nWord=a:" + kPick + "freq=3\n"},
      {"blank repeats a refused one", "a 3\na 5\n \r\n", 3, 13, 3, 0, 0,
       "Word=a:freq=5" + kRep + "3\nWord=a:freq=5" + kRep + "3\n"},
      {"first line without number", "a\nb 2\n", 2, 2, 0, 2, 0, ""},
      {"number carried over", "b 2\na\nc x\n", 3, 6, 2, 2, 2, ""},
      {"unknown words skipped", "zz 9\na 1\nq\n", 1, 1, 1, 0, 0, ""},
      {"total keeps the low 32 bits", "a 2000000000\nb 2000000000\nc -5\n", 3, -294967301, 2000000000,
       2000000000, -5, ""},
      {"numbers beyond 32 bits wrap", "a 4294967297\n", 1, 1, 1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "f.txt", c.text);
    CUnigram u;
    EXPECT_EQ(u.ImportText((dir / "f.txt").c_str(), dict.get()), c.count) << c.name;
    ASSERT_TRUE(u.Save((dir / "f.uni").c_str()));
    EXPECT_EQ(ReadFile(dir / "f.uni"), File(c.count, c.total, c.fa, c.fb, c.fc)) << c.name;
    // The report is created even when no conflict occurs, so its existence is checked apart from
    // its text.
    ASSERT_TRUE(FileExists(dir / "f.txt.log")) << c.name;
    EXPECT_EQ(ReadFile(dir / "f.txt.log"), testutil::TextModeBytes(c.report)) << c.name;
  }
}

TEST_F(UnigramTest, ProgressEveryHundredLines) {
  std::string text;
  for (int i = 0; i < 250; ++i) text += (i % 2) ? "a 1\n" : "zz 1\n";
  WriteFile(dir / "f.txt", text);
  CUnigram u;
  testing::internal::CaptureStdout();
  const int32_t imported = u.ImportText((dir / "f.txt").c_str(), dict.get());
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(imported, 125);
  EXPECT_EQ(printed, "Line 100 completed!\nLine 200 completed!\n");
}

TEST_F(UnigramTest, EmptyTrieGivesSixteenBytes) {
  auto empty = testutil::MakeDict<CPDAT>({});
  ASSERT_EQ(empty->GetSize(), 0);
  WriteFile(dir / "f.txt", "a 1\n");
  CUnigram u;
  EXPECT_EQ(u.ImportText((dir / "f.txt").c_str(), empty.get()), 0);
  ASSERT_TRUE(u.Save((dir / "f.uni").c_str()));
  // Highest id 0 still means one table entry, so the file is three header numbers and one zero.
  EXPECT_EQ(ReadFile(dir / "f.uni"), Le32({0, 0, 0, 0}));
}

TEST_F(UnigramTest, ReportNameHasNoLengthLimit) {
#ifdef _WIN32
  GTEST_SKIP() << "paths longer than MAX_PATH need another API on Windows";
#endif
  // Each name stays below the usual limit of 255 for one file name, while the joined path passes
  // 400 characters.
  std::string sub = dir / std::string(200, 'd');
  std::filesystem::create_directory(sub);
  std::string text = sub + "/" + std::string(200, 'f') + ".txt";
  WriteFile(text, "a 5\na 7\n");
  CUnigram u;
  EXPECT_EQ(u.ImportText(text.c_str(), dict.get()), 2);
  EXPECT_EQ(ReadFile(text + ".log"), testutil::TextModeBytes("Word=a:freq=7" + kRep + "5\n"));
}

TEST_F(UnigramTest, UnopenableFilesChangeNothing) {
  WriteFile(dir / "f.txt", "a 5\n");
  CUnigram u;
  ASSERT_EQ(u.ImportText((dir / "f.txt").c_str(), dict.get()), 1);
  // ImportText opens the text and creates the report before it resets any count or the table, so
  // both failures below leave the first import in place.
  EXPECT_EQ(u.ImportText((dir / "none.txt").c_str(), dict.get()), 0);
  // A directory where the report should go: the report cannot be created.
  WriteFile(dir / "g.txt", "b 9\n");
  std::filesystem::create_directory(dir / "g.txt.log");
  EXPECT_EQ(u.ImportText((dir / "g.txt").c_str(), dict.get()), 0);
  EXPECT_EQ(u.GetCount(), 1);
  EXPECT_EQ(u.GetTable()[0], 5);
  EXPECT_FALSE(u.Save((dir / "no/such.uni").c_str()));
}

TEST(UnigramModelTest, MatchesTheLiteralModelOnRandomTexts) {
  for (uint32_t seed = 1; seed <= 80; ++seed) {
    std::mt19937 rng(seed);
    auto vocab = randomlines::Vocabulary(rng, 3 + rng() % 15);
    auto dict = testutil::MakeDict<CPDAT>(vocab);
    std::string text = randomlines::Text(rng, vocab, 1 + static_cast<int>(rng() % 300));
    lexmodel::Output want = lexmodel::Unigram(text, *dict);

    TempDir dir;
    WriteFile(dir / "f.txt", text);
    CUnigram u;
    testing::internal::CaptureStdout();
    int32_t got = u.ImportText((dir / "f.txt").c_str(), dict.get());
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, want.result) << "seed " << seed;
    ASSERT_TRUE(u.Save((dir / "f.uni").c_str()));
    // A wrong file ends the test at that seed, while the EXPECT checks let the later seeds run.
    ASSERT_EQ(ReadFile(dir / "f.uni"), want.file) << "seed " << seed;
    EXPECT_EQ(ReadFile(dir / "f.txt.log"), testutil::TextModeBytes(want.report)) << "seed " << seed;
    EXPECT_EQ(printed, want.printed) << "seed " << seed;
  }
}

}  // namespace
