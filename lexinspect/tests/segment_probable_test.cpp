// segment --unigram: lines cut by the most probable path, tokens tagged from
// --pos (numbers, or names from --tag-names; --all-tags), on standard input
// and with -o for files; unigram and part-of-speech files of another
// dictionary, or damaged, are refused.
#include <gtest/gtest.h>

#include "fixtures.h"

using namespace inspect_test;
using testutil::BinPath;
using testutil::Quote;
using testutil::ReadFile;
using testutil::RunCommand;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// 研究生命: forward maximum matching takes 研究生, the most probable path
// 研究|生命.
const std::string kFreq = Lines({"研究生 30", "研究 60", "生命 35", "生 10", "中国 120"});
// Word, tag and frequency. 研究 has tag 20 first and more often, yet the single tag shown below is
// 19, the lowest number and not the most frequent.
const std::string kPos = Lines({"研究生 1 30", "研究 20 60", "研究 19 5", "生命 1 35", "中国 1 120"});

// Paths of the dictionary, its frequency and tag tables, and the text file that gives tag numbers
// their names.
struct Files {
  std::string pdat, uni, pos, names;
};

// The dictionary comes first because both table builds take it. Its text is the frequency list
// itself, of which the first column becomes the words.
Files Build(const TempDir& dir) {
  Files f;
  f.pdat = BuildDict(dir, "d", kFreq + "命\n");  // 命 is a word without frequency or tags
  WriteFile(dir / "freq.txt", kFreq);
  WriteFile(dir / "pos.txt", kPos);
  f.uni = dir / "d.uni";
  f.pos = dir / "d.pos";
  // EXPECT, because a function that returns a value cannot use ASSERT.
  EXPECT_EQ(RunCommand(BinPath("lexforge") + " 3 " + Quote(dir / "freq.txt") + " " + Quote(f.uni) + " " + Quote(f.pdat)).status, 0);
  EXPECT_EQ(RunCommand(BinPath("lexforge") + " 5 " + Quote(dir / "pos.txt") + " " + Quote(f.pos) + " " + Quote(f.pdat)).status, 0);
  f.names = dir / "tags.txt";
  // Number first, then name. The refusal test uses the reverse order as a faulty file.
  WriteFile(f.names, "1 n\n19 v\n20 vn\n");
  return f;
}

TEST(SegmentProbableTest, StandardInput) {
  TempDir dir;
  const Files f = Build(dir);
  // Input and output pass as plain UTF-8 bytes, so no conversion affects these cases.
  const std::string base = "segment " + Quote(f.pdat) + " --encoding utf-8 --terminal-encoding bytes ";
  const std::string uni = "--unigram " + Quote(f.uni) + " ";
  // Contains the unigram option as well, since --pos is refused without it.
  const std::string pos = uni + "--pos " + Quote(f.pos) + " ";
  struct Case {
    std::string args;
    const char* input;
    const char* output;
  } cases[] = {
      {"", "研究生命\n", "研究生 命\n"},  // forward maximum matching, as before
      {uni, "研究生命\n", "研究 生命\n"},
      {uni + "-s /", "研究生命中国x\r\n\n生", "研究/生命/中国/x\r\n\n生"},
      {pos, "研究生命x命\n", "研究/19 生命/1 x/unknown 命/untagged\n"},
      {pos + "--all-tags", "研究生命\n", "研究/19,20 生命/1\n"},
      {pos + "--tag-names " + Quote(f.names), "研究生命\n", "研究/v 生命/n\n"},
      {pos + "--tag-names " + Quote(f.names) + " --all-tags -s " + Quote("|"), "研究中国", "研究/v,vn|中国/n"},
  };
  for (const Case& c : cases) {
    auto r = Inspect(dir, base + c.args, c.input);
    EXPECT_EQ(r.status, 0) << c.args << r.err;
    EXPECT_EQ(r.out, c.output) << c.args;
  }
}

// Enough lines for the engine to cut them on several threads.
TEST(SegmentProbableTest, ManyLines) {
  TempDir dir;
  const Files f = Build(dir);
  std::string input, expected;
  for (int i = 0; i < 20000; ++i) {
    input += "研究生命" + std::to_string(i) + "中国\n";
    std::string digits;
    for (char c : std::to_string(i)) digits += std::string(1, c) + "/unknown ";
    expected += "研究/19 生命/1 " + digits + "中国/1\n";
  }
  auto r = Inspect(dir, "segment " + Quote(f.pdat) + " --encoding utf-8 --terminal-encoding bytes --unigram " +
                            Quote(f.uni) + " --pos " + Quote(f.pos), input);
  EXPECT_EQ(r.status, 0) << r.err;
  // Compares with == so that a failure prints the first difference and not both texts of 20000
  // lines. The numbers in the lines make a swapped or lost line visible.
  EXPECT_TRUE(r.out == expected) << testutil::FirstDifference(r.out, expected);
}

// Lines typed in UTF-8 for a GBK dictionary are converted, cut and shown in UTF-8.
TEST(SegmentProbableTest, TerminalConversion) {
#ifdef _WIN32
  GTEST_SKIP() << "no iconv on Windows: terminal words are not converted there";
#endif
  TempDir dir;
  // 研究生 30, 研究 60, 生命 35 in GBK.
  WriteFile(dir / "freq.txt", "\xD1\xD0\xBE\xBF\xC9\xFA 30\n\xD1\xD0\xBE\xBF 60\n\xC9\xFA\xC3\xFC 35\n");
  // The words are stored as GBK bytes, so the UTF-8 input below would match none of them
  // unconverted.
  const std::string pdat = BuildDict(dir, "g", ReadFile(dir / "freq.txt"));
  // ASSERT, as the run below cannot work without this table.
  ASSERT_EQ(RunCommand(BinPath("lexforge") + " 3 " + Quote(dir / "freq.txt") + " " + Quote(dir / "g.uni") + " " +
                       Quote(pdat)).status, 0);
  auto r = Inspect(dir, "segment " + Quote(pdat) + " --encoding gbk --terminal-encoding UTF-8 --unigram " +
                            Quote(dir / "g.uni") + " -s /", "研究生命\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "研究/生命\n");
}

TEST(SegmentProbableTest, FilesAsStandardInput) {
  TempDir dir;
  const Files f = Build(dir);
  const std::string text = "研究生命\n中国研究生x\r\n";
  WriteFile(dir / "a.txt", text);
  WriteFile(dir / "b.txt", "生命\n");
  // One option string for the file run and the standard input run, so the two differ only in where
  // the text comes from.
  const std::string how = " --encoding utf-8 --terminal-encoding bytes --unigram " + Quote(f.uni) + " --pos " +
                          Quote(f.pos) + " --tag-names " + Quote(f.names);
  auto r = Inspect(dir, "segment " + Quote(f.pdat) + how + " -o " + Quote(dir / "out") + " --jobs 2 " +
                            Quote(dir / "a.txt") + " " + Quote(dir / "b.txt"));
  EXPECT_EQ(r.status, 0) << r.err;
  // Compared with standard input and then with a fixed text: the first alone would pass if both
  // ways made the same mistake.
  EXPECT_EQ(ReadFile(dir / "out/a.txt.seg"), Inspect(dir, "segment " + Quote(f.pdat) + how, text).out);
  // 研究生 stays whole in the second line. As plain shares of the 255 occurrences it has 30/255,
  // about 0.12, while 研究 and 生 together have 60/255 times 10/255, about 0.009.
  EXPECT_EQ(ReadFile(dir / "out/a.txt.seg"), "研究/v 生命/n\n中国/n 研究生/n x/unknown\r\n");
  EXPECT_EQ(ReadFile(dir / "out/b.txt.seg"), "生命/n\n");
}

// Each run gets a line it could cut, so empty output shows that the tables are checked before any
// text is handled.
TEST(SegmentProbableTest, Refusals) {
  TempDir dir;
  const Files f = Build(dir);
  // Tables of another dictionary: one word more moves GetSize.
  const std::string other = BuildDict(dir, "other", kFreq + "命\n另外\n");
  WriteFile(dir / "freq.txt", kFreq);
  // Same frequency list as for f.uni, but built against the larger dictionary, so the dictionary
  // is what differs.
  ASSERT_EQ(RunCommand(BinPath("lexforge") + " 3 " + Quote(dir / "freq.txt") + " " + Quote(dir / "other.uni") + " " +
                       Quote(other)).status, 0);
  ASSERT_EQ(RunCommand(BinPath("lexforge") + " 5 " + Quote(dir / "pos.txt") + " " + Quote(dir / "other.pos") + " " +
                       Quote(other)).status, 0);
  const std::string uniBytes = ReadFile(f.uni);
  // Three bytes short, so the length no longer agrees with what the table needs.
  WriteFile(dir / "cut.uni", uniBytes.substr(0, uniBytes.size() - 3));
  WriteFile(dir / "bad.tags", "n 1\n");
  const std::string seg = "segment " + Quote(f.pdat) + " --encoding utf-8 ";
  struct Case {
    std::string args;
    const char* error;
  } cases[] = {
      {"--unigram " + Quote(dir / "other.uni"), " was built for another dictionary"},
      {"--unigram " + Quote(dir / "cut.uni"), " does not hold together"},
      {"--unigram " + Quote(dir / "missing.uni"), "cannot open the unigram file"},
      {"--unigram " + Quote(f.uni) + " --pos " + Quote(dir / "other.pos"), " was built for another dictionary"},
      {"--unigram " + Quote(f.pos), " does not hold together"},
      {"--unigram " + Quote(f.uni) + " --pos " + Quote(f.pos) + " --tag-names " + Quote(dir / "bad.tags"), " line 1"},
      {"--pos " + Quote(f.pos), "--pos needs --unigram"},
      {"--unigram " + Quote(f.uni) + " --all-tags", "--tag-names and --all-tags name the tags of --pos"},
      {"--unigram " + Quote(f.uni) + " --format lexforge6 -o " + Quote(dir / "o") + " " + Quote(dir / "freq.txt"),
       "--format lexforge6 is forward maximum matching"},
  };
  for (const Case& c : cases) {
    auto r = Inspect(dir, seg + c.args, "研究生命\n");
    // Unsuitable files and options that do not go together end alike, with status 2 and a message
    // on standard error.
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args << ": " << r.err;
  }
}

}  // namespace
