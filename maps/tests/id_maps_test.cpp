/*
 * Checks CIDMaps from outside, mainly by comparing the bytes it saves with hand-written arrays or
 * with the literal model. Those bytes are 32-bit integers: data size N, index size M, N targets,
 * then M inclusive first/last positions, with -1, -1 for a source without targets. Hand-built maps
 * go through ResetPairs, AddPair and BuildMap in that order, while a successful import builds the
 * map itself. The build prints to stdout, so the tests capture it around the call.
 */
#include "id_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "fixtures.h"
#include "literal_model.h"
#include "file_problem.h"
#include "test_util.h"

using testutil::Le32;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// A count of 0 gives an empty vector without reading t, which may still be null then.
std::vector<int32_t> TargetsOf(const CIDMaps& m, int32_t source) {
  const int32_t* t = nullptr;
  int32_t n = m.GetTargets(source, &t);
  return n ? std::vector<int32_t>(t, t + n) : std::vector<int32_t>();
}

std::string SavedBytes(const CIDMaps& m) {
  TempDir dir;
  EXPECT_TRUE(m.Save((dir / "m.map").c_str()));
  return ReadFile(dir / "m.map");
}

// Pair orders that stress the sort: random, already sorted (the common
// case), reversed, and all-equal runs.
TEST(IDMapsBuildTest, MatchesLiteralModelOnRandomPairs) {
  std::mt19937 rng(4242);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    const int n = static_cast<int>(rng() % 300);
    // Source ids reach at most 59. The target draw is lowered by 1 so that -1, the id of an
    // unknown target, turns up as well.
    const int32_t sources = 1 + static_cast<int32_t>(rng() % 60), targets = 1 + static_cast<int32_t>(rng() % 40);
    for (int i = 0; i < n; ++i)
      pairs.emplace_back(static_cast<int32_t>(rng() % sources), static_cast<int32_t>(rng() % targets) - 1);
    // Case 0 keeps the random order. Sorting through reverse iterators leaves the pairs
    // descending. Case 3 folds them to sources 0 to 2 and targets -1 to 1 (-1 % 2 stays -1), so at
    // most nine distinct pairs remain.
    switch (trial % 4) {
      case 1: std::sort(pairs.begin(), pairs.end()); break;
      case 2: std::sort(pairs.rbegin(), pairs.rend()); break;
      case 3: for (auto& p : pairs) p = {p.first % 3, p.second % 2}; break;
    }
    CIDMaps m;
    m.ResetPairs();
    std::vector<std::pair<int32_t, int32_t>> accepted;
    for (auto& p : pairs) {
      EXPECT_TRUE(m.AddPair(p.first, p.second));
      accepted.push_back(p);
      // Refused pairs are mixed in between good ones but left out of accepted, so any trace of
      // them in the counts or arrays breaks the byte comparison below.
      if (rng() % 8 == 0) m.AddPair(-1 - static_cast<int32_t>(rng() % 3), 0);  // ignored
      if (rng() % 8 == 0) m.AddPair(0, -2 - static_cast<int32_t>(rng() % 3));  // ignored
    }
    testing::internal::CaptureStdout();
    const bool built = m.BuildMap();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(built) << "trial " << trial;
    EXPECT_EQ(printed, "Build map success!\n") << "trial " << trial;
    const std::string saved = SavedBytes(m), expected = model::BuildMapFile(accepted);
    ASSERT_TRUE(saved == expected) << "trial " << trial << " (seed 4242), " << pairs.size()
                                   << " pairs: " << testutil::FirstDifference(saved, expected);
  }
}

TEST(IDMapsBuildTest, PairBufferGrowsAndIsReused) {
  CIDMaps m;
  m.ResetPairs();
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t i = 0; i < 25000; ++i) pairs.emplace_back(24999 - i, i % 7);  // past two growth steps
  for (auto& p : pairs) m.AddPair(p.first, p.second);
  testing::internal::CaptureStdout();
  m.BuildMap();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(SavedBytes(m), model::BuildMapFile(pairs));
  // A second import starts from zero counts.
  m.ResetPairs();
  // Source 2 gives N = 1 and M = 3: sources 0 and 1 hold -1, -1 and source 2 covers position 0.
  // Leftovers of the 25000 earlier pairs would show in the counts.
  m.AddPair(2, 5);
  testing::internal::CaptureStdout();
  m.BuildMap();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(SavedBytes(m), Le32({1, 3, 5, -1, -1, -1, -1, 0, 0}));
}

TEST(IDMapsBuildTest, DuplicatesOrderAndUnknownTargets) {
  CIDMaps m;
  m.ResetPairs();
  // Sorted and without repeats, these leave -1, 2 for source 1 and 3, 7 for source 4, at positions
  // 0 to 1 and 2 to 3. The index size is the highest source plus one, 4 + 1.
  for (auto p : {std::pair<int32_t, int32_t>{4, 7}, {4, 3}, {4, 7}, {1, 2}, {1, 2}, {1, -1}}) m.AddPair(p.first, p.second);
  testing::internal::CaptureStdout();
  m.BuildMap();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(m.GetDataSize(), 6);  // every accepted pair counts
  EXPECT_EQ(m.GetIndexSize(), 5);
  EXPECT_EQ(TargetsOf(m, 4), (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(TargetsOf(m, 1), (std::vector<int32_t>{-1, 2}));
  int32_t first = 99;
  // Here -1 is a stored target, so success has to be read from the return value and not from
  // first.
  EXPECT_TRUE(m.GetFirstTarget(1, first));
  EXPECT_EQ(first, -1);
  for (int32_t s : {-1, 0, 2, 3, 5, 1000}) {
    EXPECT_TRUE(TargetsOf(m, s).empty()) << s;
    EXPECT_FALSE(m.GetFirstTarget(s, first)) << s;
  }
  // Data positions behind the groups (left by duplicates) hold -1.
  EXPECT_EQ(SavedBytes(m), Le32({6, 5, -1, 2, 3, 7, -1, -1, -1, -1, 0, 1, -1, -1, -1, -1, 2, 3}));
}

TEST(IDMapsFileTest, SaveLoadRoundTrip) {
  TempDir dir;
  CIDMaps empty;
  EXPECT_EQ(SavedBytes(empty), Le32({0, 0}));
  CIDMaps m;
  m.ResetPairs();
  m.AddPair(0, 5);
  m.AddPair(2, 1);
  m.AddPair(2, 0);
  testing::internal::CaptureStdout();
  m.BuildMap();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(m.Save((dir / "a.map").c_str()));
  CIDMaps back;
  ASSERT_TRUE(back.Load((dir / "a.map").c_str()));
  EXPECT_EQ(SavedBytes(back), ReadFile(dir / "a.map"));
  EXPECT_EQ(TargetsOf(back, 2), (std::vector<int32_t>{0, 1}));
  EXPECT_FALSE(back.Load((dir / "none.map").c_str()));
  EXPECT_FALSE(m.Save((dir / "no/such/dir.map").c_str()));
}

TEST(IDMapsFileTest, LoadRefusesFilesThatDoNotHoldTogether) {
  // Each entry breaks the layout in the way its label names. The bytes are a std::string because
  // they contain NULs, hence the explicit length 4 for the short header: built from the bare
  // literal, the string would end at the first NUL and be empty.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"short header", std::string("\0\0\0\0", 4)},
      {"negative data size", Le32({-1, 0})},
      {"negative index size", Le32({0, -1})},
      {"data shorter than N", Le32({2, 0, 5})},
      {"index shorter than M", Le32({1, 1, 5, 0})},
      {"trailing bytes", Le32({1, 1, 5, 0, 0}) + "x"},
      {"huge counts", Le32({0x7FFFFFFF, 0x7FFFFFFF})},
      {"range past the data", Le32({1, 1, 5, 0, 1})},
      {"range running backwards", Le32({2, 1, 5, 6, 1, 0})},
      {"first -1, last set", Le32({1, 1, 5, -1, 0})},
      {"first set, last -1", Le32({1, 1, 5, 0, -1})},
      {"negative first", Le32({1, 1, 5, -2, 0})},
  };
  TempDir dir;
  CIDMaps m;
  m.ResetPairs();
  m.AddPair(1, 9);
  testing::internal::CaptureStdout();
  m.BuildMap();
  testing::internal::GetCapturedStdout();
  // A valid map is in place before the loop, so each refused Load can be shown to leave the
  // earlier content whole, not just to return false.
  const std::string before = SavedBytes(m);
  for (auto& c : cases) {
    WriteFile(dir / "bad.map", c.bytes);
    // All cases share one path, so without clearing, the message of the previous case could pass
    // for this one.
    file_problem::Clear();
    EXPECT_FALSE(m.Load((dir / "bad.map").c_str())) << c.what;
    // Told apart from a missing or unreadable file.
    EXPECT_EQ(file_problem::Last().rfind(dir / "bad.map" + ": damaged: ", 0), 0u) << c.what << ": "
                                                                                  << file_problem::Last();
    EXPECT_EQ(SavedBytes(m), before) << c.what;
    EXPECT_EQ(TargetsOf(m, 1), std::vector<int32_t>{9}) << c.what;
  }
  // Odd but consistent files are fine: an empty source and overlapping ranges.
  WriteFile(dir / "ok.map", Le32({2, 3, 5, 6, -1, -1, 0, 1, 1, 1}));
  // Source 0 holds -1, -1, source 1 covers positions 0 to 1 and source 2 only position 1, so both
  // share target 6.
  ASSERT_TRUE(m.Load((dir / "ok.map").c_str()));
  EXPECT_EQ(TargetsOf(m, 1), (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(TargetsOf(m, 2), std::vector<int32_t>{6});
}

TEST(IDMapsFileTest, CountsAndArraysStayApartBetweenResetAndBuild) {
  // ResetPairs and AddPair change the counts before BuildMap replaces the
  // arrays: readers and Save must follow the arrays.
  TempDir dir;
  WriteFile(dir / "m.map", Le32({1, 1, 4, 0, 0}));
  CIDMaps m;
  ASSERT_TRUE(m.Load((dir / "m.map").c_str()));
  m.ResetPairs();
  // Source 300 lies below the pending index size of 501 but past the loaded index of one entry. A
  // bound check against the pending size would let it read outside the array.
  m.AddPair(500, 1);
  EXPECT_TRUE(TargetsOf(m, 300).empty());
  EXPECT_EQ(TargetsOf(m, 0), std::vector<int32_t>{4});
  EXPECT_EQ(SavedBytes(m), Le32({1, 1, 4, 0, 0}));
}

// Gives each import test its own directory, error log and two small dictionaries; the expected ids
// follow list order, so aa is 0 and z is 2. dir_ must be declared before log_, because members are
// initialised in declaration order and log_ is built from its path. The log keeps growing over
// several imports in one test.
class IDMapsImportTest : public testing::Test {
 protected:
  IDMapsImportTest() : log_(dir_.path()) {}
  std::string Path(const std::string& name) { return dir_ / name; }
  int32_t Parallel(CIDMaps& m, const std::string& a, const std::string& b, const CPDAT* s, const CPDAT* t) {
    WriteFile(Path("a.txt"), a);
    WriteFile(Path("b.txt"), b);
    testing::internal::CaptureStdout();
    int32_t n = m.ImportParallel(Path("a.txt").c_str(), Path("b.txt").c_str(), s, t);
    out_ = testing::internal::GetCapturedStdout();
    return n;
  }
  int32_t Pairs(CIDMaps& m, const std::string& text, const CPDAT* s, const CPDAT* t) {
    WriteFile(Path("p.txt"), text);
    testing::internal::CaptureStdout();
    int32_t n = m.ImportPairs(Path("p.txt").c_str(), s, t);
    out_ = testing::internal::GetCapturedStdout();
    return n;
  }
  TempDir dir_;
  fixtures::ErrorLog log_;
  std::string out_;
  std::unique_ptr<CPDAT> src_ = testutil::MakeDict<CPDAT>({"aa", "bb", "cc", "dd"});
  std::unique_ptr<CPDAT> tgt_ = testutil::MakeDict<CPDAT>({"x", "y", "z"});
};

TEST_F(IDMapsImportTest, ParallelPairsLineByLine) {
  CIDMaps m;
  // BOMs on any line of either file, extra fields, CR LF, a missing target
  // word, the same pair twice, and a longer second file.
  EXPECT_EQ(Parallel(m, "aa\n\xEF\xBB\xBF" "bb 1\r\ncc\naa\nqq\n", "y\nz n\n\xEF\xBB\xBFnope\ny\nx\nextra\n",
                     src_.get(), tgt_.get()),
            4);
  // The 4 takes in the repeated aa/y and cc, whose unknown target is kept as -1. qq is refused,
  // and extra finds no partner because the first file has ended.
  EXPECT_EQ(out_, "Build map success!\n");
  EXPECT_EQ(TargetsOf(m, 0), std::vector<int32_t>{1});
  EXPECT_EQ(TargetsOf(m, 1), std::vector<int32_t>{2});
  EXPECT_EQ(TargetsOf(m, 2), std::vector<int32_t>{-1});
  EXPECT_EQ(m.GetIndexSize(), 3);
  EXPECT_EQ(log_.Messages(), "qq invalid argument!\n");
}

TEST_F(IDMapsImportTest, ParallelKeepsFilesAlignedOverBlankAndLongLines) {
  CIDMaps m;
  const std::string longLine = "bb" + std::string(3000, ' ') + "tail\n";
  EXPECT_EQ(Parallel(m, "aa\n\n  \ncc\n" + longLine + "dd\n", "x\ny\n\nz\ny\n\n", src_.get(), tgt_.get()), 3);
  EXPECT_EQ(TargetsOf(m, 0), std::vector<int32_t>{0});
  EXPECT_EQ(TargetsOf(m, 2), std::vector<int32_t>{2});
  EXPECT_EQ(TargetsOf(m, 1), std::vector<int32_t>{1});
  EXPECT_TRUE(TargetsOf(m, 3).empty());
  // Half-empty line pairs pair nothing and are logged with their line.
  EXPECT_EQ(log_.Messages(), "Line 2: y has no pair!\nLine 6: dd has no pair!\n");
}

// Lines of several 4 KiB reads: words behind the first read, and the lines
// after, keep their places in both kinds of pair files.
TEST_F(IDMapsImportTest, LinesLongerThanOneReadStayWhole) {
  const std::string gap(9000, ' ');
  CIDMaps pairs;
  EXPECT_EQ(Pairs(pairs, "aa" + gap + "y\ncc\n" + gap + "bb" + gap + "z" + gap + "tail\n", src_.get(), tgt_.get()), 2);
  EXPECT_EQ(TargetsOf(pairs, 0), std::vector<int32_t>{1});
  EXPECT_EQ(TargetsOf(pairs, 1), std::vector<int32_t>{2});
  EXPECT_EQ(log_.Messages(), "Line 2: cc has no pair!\n");

  CIDMaps parallel;
  EXPECT_EQ(Parallel(parallel, "aa" + gap + "tail\n" + gap + "bb\ncc\n", "x\n" + gap + "y" + gap + "more\nz\n",
                     src_.get(), tgt_.get()),
            3);
  EXPECT_EQ(TargetsOf(parallel, 0), std::vector<int32_t>{0});
  EXPECT_EQ(TargetsOf(parallel, 1), std::vector<int32_t>{1});
  EXPECT_EQ(TargetsOf(parallel, 2), std::vector<int32_t>{2});
  EXPECT_EQ(log_.Messages(), "Line 2: cc has no pair!\n");  // nothing new
}

TEST_F(IDMapsImportTest, ParallelFailures) {
  CIDMaps m;
  testing::internal::CaptureStdout();
  const int32_t imported = m.ImportParallel(Path("none.txt").c_str(), Path("none2.txt").c_str(), src_.get(), tgt_.get());
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(imported, 0);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(Parallel(m, "", "x\n", src_.get(), tgt_.get()), 0);
  EXPECT_EQ(out_, "Build map success!\n");  // an empty import still builds
  EXPECT_EQ(Parallel(m, "zz\nqq\n", "x\nw\n", src_.get(), tgt_.get()), 0);
  // Only the unknown words are named: x is known, so the first message holds zz alone, while qq
  // and w are both unknown.
  EXPECT_EQ(log_.Messages(), "zz invalid argument!\nqq w invalid argument!\n");
}

TEST_F(IDMapsImportTest, OneDictionaryOnBothSidesRefusesSelfPairs) {
  CIDMaps m;
  // aa/aa has the same id on both sides and is refused; as both words are known, the message names
  // neither. bb/cc gives 1 -> 2, both ids coming from the one dictionary.
  EXPECT_EQ(Parallel(m, "aa\nbb\n", "aa\ncc\n", src_.get(), src_.get()), 1);
  EXPECT_EQ(TargetsOf(m, 1), std::vector<int32_t>{2});
  EXPECT_EQ(log_.Messages(), " invalid argument!\n");
}

TEST_F(IDMapsImportTest, PairsFileWithProgressLines) {
  std::string text;
  for (int i = 1; i <= 250; ++i) {
    if (i == 7) text += "\n";                  // blank: nothing
    else if (i == 8) text += "cc\n";           // one word: logged
    else if (i == 9) text += "qq x\n";         // unknown source
    else if (i == 10) text += "bb nope\n";     // unknown target: kept as -1
    else text += (i % 2 ? "aa x\n" : "aa y\n");
  }
  CIDMaps m;
  EXPECT_EQ(Pairs(m, text, src_.get(), tgt_.get()), 247);
  EXPECT_EQ(out_, "Line 100: aa->y\nLine 200: aa->y\nBuild map success!\n");
  EXPECT_EQ(TargetsOf(m, 0), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(TargetsOf(m, 1), std::vector<int32_t>{-1});
  EXPECT_EQ(log_.Messages(), "Line 8: cc has no pair!\nqq invalid argument!\n");
  EXPECT_EQ(Pairs(m, "aa aa\n", src_.get(), src_.get()), 0);
  EXPECT_EQ(m.ImportPairs(Path("none.txt").c_str(), src_.get(), tgt_.get()), 0);
}

TEST(IDMapsReportTest, ExportListsSourcesWithSeveralTargets) {
  TempDir dir;
  auto src = fixtures::MakeList({"s0", "s1", "s2"});
  auto tgt = fixtures::MakeList({"t0", "t1", "t2", "t3"});
  CIDMaps m;
  m.ResetPairs();
  // The built data is 1, -1, 0, 3, 2, 9, -1, with source 2 at positions 1 to 3 and source 4 at 4
  // to 5. Source 0 has a single target and is not listed. Ids outside the lists (source 4, targets
  // -1 and 9) get empty text, and the data size of 7 includes the repeated pair.
  for (auto p : {std::pair<int32_t, int32_t>{0, 1}, {2, 3}, {2, -1}, {2, 0}, {2, 3}, {4, 9}, {4, 2}}) m.AddPair(p.first, p.second);
  testing::internal::CaptureStdout();
  m.BuildMap();
  testing::internal::GetCapturedStdout();
  std::FILE* fp = std::fopen((dir / "Export.txt").c_str(), "wt");
  ASSERT_TRUE(m.Export(src.get(), tgt.get(), fp));
  std::fclose(fp);
  EXPECT_EQ(ReadFile(dir / "Export.txt"), testutil::TextModeBytes("Data Size=7,Index Size=5\n"
            "Handle=2(s2),Start=1\tEnd=3 count=3\n data=-1() 0(t0) 3(t3) \n"
            "Handle=4(),Start=4\tEnd=5 count=2\n data=2(t2) 9() \n"));

  CIDMaps single;
  single.ResetPairs();
  single.AddPair(0, 0);
  testing::internal::CaptureStdout();
  single.BuildMap();
  testing::internal::GetCapturedStdout();
  fp = std::fopen((dir / "Export.txt").c_str(), "wt");
  single.Export(src.get(), tgt.get(), fp);
  std::fclose(fp);
  EXPECT_EQ(ReadFile(dir / "Export.txt"), testutil::TextModeBytes("Data Size=1,Index Size=1\n"));

  std::vector<StringPair> pairs{{"keep", "me"}};
  // New entries go behind what the vector already holds; 7 equals its size afterwards, the kept
  // entry plus six distinct pairs.
  EXPECT_EQ(m.GetStringPairs(pairs, src.get(), tgt.get()), 7u);
  std::vector<std::pair<std::string, std::string>> got;
  for (auto& p : pairs) got.emplace_back(p.source, p.target);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {"keep", "me"}, {"s0", "t1"}, {"s2", ""}, {"s2", "t0"}, {"s2", "t3"}, {"", "t2"}, {"", ""}}));
}

}  // namespace
