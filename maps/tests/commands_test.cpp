// Commands 4 and 7 through the lexforge program, and a small run of the
// translator's end-to-end check.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "id_maps.h"
#include "literal_model.h"
#include "test_util.h"

using testutil::BinPath;
using testutil::FileExists;
using testutil::Quote;
using testutil::ReadFile;
using testutil::RunCommand;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// Prepares a dictionary and a word list for a source side s and a target side t by running
// commands 1 and 2, so command 4 is tested on files the program itself wrote.
class Command4Test : public testing::Test {
 protected:
  // dir_ is already constructed when this body runs, although it is declared further down. The
  // checks are EXPECT because the ASSERT macros return from the function, which a constructor does
  // not allow.
  Command4Test() {
    // aa stands on two lines, so one source word gets two targets. By first occurrence aa is 0 and
    // bb is 1; on the other side x is 0, y is 1 and z is 2.
    WriteFile(dir_ / "s.txt", "aa\nbb\naa\n");
    WriteFile(dir_ / "t.txt", "x 1\ny\nz\n");
    for (const char* side : {"s", "t"}) {
      std::string s(side);
      EXPECT_EQ(Run("1 " + s + ".txt " + s + ".pdat").status, 0);
      // Command 2 is given the .pdat that command 1 wrote, so the two cannot change places.
      EXPECT_EQ(Run("2 " + s + ".txt " + s + ".wordlist " + s + ".pdat").status, 0);
    }
  }
  // Standard error apart.
  testutil::RunResult Run(const std::string& args) {
    return testutil::RunSplit(testutil::InDir(dir_.path()) + Quote(BinPath("lexforge")) + " " + args);
  }
  TempDir dir_;
};

TEST_F(Command4Test, BuildsMapAndReport) {
  auto r = Run("4 s.pdat s.wordlist s.txt t.pdat t.wordlist t.txt out.map");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "Build map success!\nProcess OK!\n");
  EXPECT_EQ(r.err, "lexforge: s.txt and t.txt: 3 line pairs read, 3 pairs stored, 0 source words not in s.pdat\n");
  // Line n of one file pairs with line n of the other: aa with x, bb with y, aa with z. Of the
  // line "x 1" the word x is what counts.
  EXPECT_EQ(ReadFile(dir_ / "out.map"), model::BuildMapFile({{0, 0}, {1, 1}, {0, 2}}));
  // Data Size counts the pairs and Index Size the source words. The report lists aa, whose two
  // targets fill positions 0 to 1, End included; bb has a single target and does not appear.
  EXPECT_EQ(ReadFile(dir_ / "Export.txt"), testutil::TextModeBytes("Data Size=3,Index Size=2\nHandle=0(aa),Start=0\tEnd=1 count=2\n data=0(x) 2(z) \n"));
  // Every command word of command 4 gives the same file.
  for (const char* word : {"B", "b", "Map", "m"}) {
    Run(std::string(word) + " s.pdat s.wordlist s.txt t.pdat t.wordlist t.txt again.map");
    EXPECT_EQ(ReadFile(dir_ / "again.map"), ReadFile(dir_ / "out.map")) << word;
  }
}

TEST_F(Command4Test, FailureMessages) {
  WriteFile(dir_ / "empty.txt", "");
  WriteFile(dir_ / "unknown.txt", "qq\nrr\n");
  // The messages show the order of work: both dictionaries are opened first, then the word files
  // are read, and the word lists are opened after the map is built. No row leaves an o.map.
  struct Case {
    const char* what;
    std::string args, output;
    bool mapWritten;
  } cases[] = {
      {"source dictionary", "none.pdat s.wordlist s.txt t.pdat t.wordlist t.txt o.map",
       "Open dictionary none.pdat failed!\n", false},
      {"target dictionary", "s.pdat s.wordlist s.txt none.pdat t.wordlist t.txt o.map",
       "Open dictionary none.pdat failed!\n", false},
      {"empty source words", "s.pdat s.wordlist empty.txt t.pdat t.wordlist t.txt o.map",
       "Build map success!\nPinyin2WordTxtfile empty.txt ---> sPinyin2WordDatafile t.txt failed!\n", false},
      {"unknown source words", "s.pdat s.wordlist unknown.txt t.pdat t.wordlist t.txt o.map",
       "Build map success!\nPinyin2WordTxtfile unknown.txt ---> sPinyin2WordDatafile t.txt failed!\n", false},
      {"missing word file", "s.pdat s.wordlist none.txt t.pdat t.wordlist t.txt o.map",
       "Pinyin2WordTxtfile none.txt ---> sPinyin2WordDatafile t.txt failed!\n", false},
      {"map not creatable", "s.pdat s.wordlist s.txt t.pdat t.wordlist t.txt no/o.map",
       "Build map success!\nSave no/o.map failed!\n", false},
      {"source word list", "s.pdat none.wordlist s.txt t.pdat t.wordlist t.txt o.map",
       "Build map success!\nOpen word list data none.wordlist failed!\n", false},
      {"target word list", "s.pdat s.wordlist s.txt t.pdat none.wordlist t.txt o.map",
       "Build map success!\nOpen word list data none.wordlist failed!\n", false},
  };
  for (auto& c : cases) {
    // Clears what an earlier row might have left, so the check below speaks for this row; removing
    // a missing file is no error.
    std::filesystem::remove(dir_ / "o.map");
    auto r = Run("4 " + c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.output, c.output) << c.what;
    EXPECT_EQ(FileExists(dir_ / "o.map"), c.mapWritten) << c.what;
  }
  // Has to come before a directory of this name is created further down.
  EXPECT_FALSE(FileExists(dir_ / "Export.txt"));
  // Swapped or mis-encoded word files: most source words unknown.
  auto r = Run("4 s.pdat s.wordlist unknown.txt t.pdat t.wordlist t.txt o.map");
  // The counts, the warning and the final reason appear in this order. Both qq and rr are unknown
  // to s.pdat, hence 2 of 2.
  EXPECT_EQ(r.err, "lexforge: unknown.txt and t.txt: 2 line pairs read, 0 pairs stored, 2 source words not in "
                   "s.pdat\nlexforge: warning: 2 of 2 source words of unknown.txt and t.txt are not in s.pdat: the "
                   "text and the dictionary are probably in different encodings (such as UTF-8 and GBK); they are "
                   "listed in the day's .err\nlexforge: unknown.txt: holds no line whose words both dictionaries "
                   "know\n");
  // A report that cannot be created fails the command; the map is kept.
  std::filesystem::create_directory(dir_ / "Export.txt");
  r = Run("4 s.pdat s.wordlist s.txt t.pdat t.wordlist t.txt o.map");
  EXPECT_EQ(r.status, 1);
  // Compared up to the bracket, because the reason inside it comes from the system and differs
  // between platforms.
  EXPECT_NE(r.err.find("lexforge: Export.txt: cannot be created ("), std::string::npos) << r.err;
  EXPECT_EQ(r.output.find("Process OK!"), std::string::npos);
  // When the report fails, no o.map is left in the directory either.
  EXPECT_FALSE(FileExists(dir_ / "o.map"));
}

// Holds a map, two word lists and translator data whose links differ from the map's order, so a
// run with the translator and one without must write different pairs.
class Command7Test : public testing::Test {
 protected:
  Command7Test() {
    // Keeps whatever the library prints while building out of the test's output. GoogleTest allows
    // one capture at a time, so it is ended before the constructor returns.
    testing::internal::CaptureStdout();
    // The translator: u3 converts back to g1, u1 to h1.
    fixtures::WriteTranslatorData(data_.path(), {"u1", "u2", "u3", "u4"}, {"h1", "h2", "g1", "h4"});
    // Ids follow the position in the list: g1 is 0, k is 1 and h1 is 2; in the list below, u1 is
    // 0, u2 is 1 and u3 is 2.
    fixtures::MakeList({"g1", "k", "h1"})->Save((dir_ / "gbk.wordlist").c_str());
    fixtures::MakeList({"u1", "u2", "u3"})->Save((dir_ / "utf8.wordlist").c_str());
    // The pairs are added out of order, and one has the target -1, so the tests also show how the
    // map sorts them and how ids without a word are written.
    CIDMaps m;
    m.ResetPairs();
    // Source ids 5 and 6 lie beyond the GBK list; target 7 beyond the UTF-8 list.
    for (auto p : {std::pair<int32_t, int32_t>{0, 2}, {0, 0}, {0, 1}, {1, 1}, {2, 0}, {2, -1}, {5, 0}, {6, 1}, {6, 7}})
      m.AddPair(p.first, p.second);
    m.BuildMap();
    m.Save((dir_ / "g2u.map").c_str());
    testing::internal::GetCapturedStdout();
  }
  testutil::RunResult Run(const std::string& args, const std::string& dataDir) {
    // The data directory is set for this one command, which lets a test choose a run with or
    // without translator data.
    return testutil::RunSplit(testutil::InDir(dir_.path()) + testutil::WithEnv("LEXFORGE_DATA_DIR=" + dataDir) +
                      Quote(BinPath("lexforge")) + " 7 " + args);
  }
  TempDir dir_, data_;
};

TEST_F(Command7Test, WritesPairsWithBackConvertingCandidatesFirst) {
  auto r = Run("pairs.txt g2u.map gbk.wordlist utf8.wordlist", data_.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "Process OK!\n");
  // The map order for g1 is u1, u2, u3; u3 converts back to g1 and moves to the front, the others
  // keep their order. For h1, u1 passes the pair with target -1. The pair with both words empty,
  // from source 6, goes ahead of source 5's u1, so the reordering reaches across ids that share
  // the empty word.
  EXPECT_EQ(ReadFile(dir_ / "pairs.txt"), testutil::TextModeBytes("g1 u3\ng1 u1\ng1 u2\nk u2\nh1 u1\nh1 \n \n u1\n u2\n"));
  // The two modify files are the columns of pairs.txt: nine lines each, where line n of both
  // belongs to pair n. Empty words therefore keep their line.
  EXPECT_EQ(ReadFile(dir_ / "utf8-modify.txt"), "u3\nu1\nu2\nu2\nu1\n\n\nu1\nu2\n");
  EXPECT_EQ(ReadFile(dir_ / "GBK-modify.txt"), "g1\ng1\ng1\nk\nh1\nh1\n\n\n\n");
}

TEST_F(Command7Test, WithoutTranslatorWritesMapOrder) {
  TempDir empty;
  auto r = Run("pairs.txt g2u.map gbk.wordlist utf8.wordlist", empty.path());
  // Missing translator data is a warning, not a failure: the pairs are still written.
  EXPECT_EQ(r.output, "Code translator data in " + empty.path() +
                          " cannot be loaded: pairs are written unreordered!\nProcess OK!\n");
  // Pairs follow ascending source and then target ids, so -1 puts the empty word before u1 for h1,
  // and target 7 comes last for source 6.
  EXPECT_EQ(ReadFile(dir_ / "pairs.txt"), testutil::TextModeBytes("g1 u1\ng1 u2\ng1 u3\nk u2\nh1 \nh1 u1\n u1\n u2\n \n"));
  // The same column as in the sorted run, since reordering moves targets among pairs with an equal
  // source word.
  EXPECT_EQ(ReadFile(dir_ / "GBK-modify.txt"), "g1\ng1\ng1\nk\nh1\nh1\n\n\n\n");
}

TEST_F(Command7Test, FailureMessages) {
  WriteFile(dir_ / "bad.map", "broken");
  struct Case {
    const char* what;
    std::string args, output;
  } cases[] = {
      {"source list", "p.txt g2u.map none.wordlist utf8.wordlist", "Load none.wordlist failed!\n"},
      {"target list", "p.txt g2u.map gbk.wordlist none.wordlist", "Load none.wordlist failed!\n"},
      {"map", "p.txt none.map gbk.wordlist utf8.wordlist", "Load none.map failed!\n"},
      {"broken map", "p.txt bad.map gbk.wordlist utf8.wordlist", "Load bad.map failed!\n"},
      {"output", "no/p.txt g2u.map gbk.wordlist utf8.wordlist", "Open no/p.txt Failed!\n"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Run(c.args, data_.path()).output, c.output) << c.what;
    // The inputs are loaded before the output is opened, so a bad input leaves no p.txt behind.
    EXPECT_FALSE(FileExists(dir_ / "p.txt")) << c.what;
  }
  // A directory in place of the file makes creating it fail, here after p.txt could be opened.
  std::filesystem::remove(dir_ / "GBK-modify.txt");
  std::filesystem::create_directory(dir_ / "GBK-modify.txt");
  EXPECT_EQ(Run("p.txt g2u.map gbk.wordlist utf8.wordlist", data_.path()).output, "Open GBK-modify.txt Failed!\n");
}

// A small run of tools/codetran_e2e.sh on a word list of our own (the full
// run uses python3-jieba's dict.txt).
TEST(CodeTranEndToEndTest, SmallWordList) {
  if (testutil::kWindows) GTEST_SKIP() << "runs a bash script";
  TempDir dir;
  WriteFile(dir / "dict.txt",
            "中 9 n\n国 9 n\n中国 9 ns\n人 9 n\n民 9 n\n人民 9 n\n共 9 d\n和 9 c\n共和国 9 n\n国家 9 n\n家 9 n\n"
            "大 9 a\n学 9 v\n大学 9 n\n学生 9 n\n生 9 v\n生活 9 vn\n活 9 v\n北 9 f\n京 9 n\n北京 9 ns\n"
            "天 9 n\n安 9 a\n门 9 n\n天安门 9 ns\n上 9 f\n海 9 n\n上海 9 ns\n我 9 r\n们 9 k\n我们 9 r\n"
            "你 9 r\n好 9 a\n你好 9 l\nB超 3 n\n超 9 v\n中国人民 9 nt\n民生 9 n\n");
  // The script wants the directory of the program after -b, hence parent_path.
  auto r = RunCommand(Quote(testutil::SourcePath("tools/codetran_e2e.sh")) + " -l 300 -d " + Quote(dir / "dict.txt") +
                      " -b " + Quote(std::filesystem::path(BinPath("lexforge")).parent_path().string()) + " " +
                      Quote(dir / "work"));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Utf8ToGbk equals iconv\n"), std::string::npos) << r.output;
  // The sample holds 38 different words, and each should come back as one pair.
  EXPECT_NE(r.output.find("command 7 wrote 38 pairs, each once\nPASS\n"), std::string::npos) << r.output;
}

}  // namespace
