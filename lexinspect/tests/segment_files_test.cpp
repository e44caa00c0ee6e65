// segment --output-dir: each input gets OUT/NAME.seg; in the lexforge6 format
// that is lexforge 6's own result file, in the lines format what segment
// gives for the file on standard input. One file failing leaves the others
// done; nothing appears outside OUT, and nothing half-written inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "fixtures.h"
#include "random_text.h"

using namespace inspect_test;
using testutil::BinPath;
using testutil::Quote;
using testutil::ReadFile;
using testutil::RunCommand;
using testutil::TempDir;
using testutil::WriteFile;

namespace fs = std::filesystem;

namespace {

// Runs segment over many files at once and checks the result files, the summary on standard error
// and the names left in each directory. Expected contents come from two independent sources,
// lexforge 6 and the same program on standard input, or are written out by hand. Whole directory
// listings are compared, so a leftover temporary file or a stray result fails a test. Status 1
// means that some inputs failed and the rest were done; 2 means that the command was refused.
const std::string kWords = Lines({"ab", "abcd", "cd", "中国", "中国人", "人民"});

// Names directly inside the directory, without descending; links and subdirectories count too. The
// set sorts them, so the order in which the system lists them does not matter.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Random texts of words, their pieces, delimiters, line breaks and bytes
// that begin no word.
std::string RandomText(std::mt19937& rng, int pieces) {
  static const std::vector<std::string> kPieces = {"a",  "b", "c", "d",  "ab", "cd",   "中",     "国", "人",
                                                   "民", "\t", " ", ".", "\n", "\r\n", "\xB0\xA1", "x",  "q"};
  return testutil::RandomText(rng, kPieces, static_cast<size_t>(pieces));
}

// Cuts the same twelve random texts in three ways and with one and three jobs; the number of jobs
// must not change a byte.
TEST(SegmentFilesTest, EachResultIsWhatLexforge6AndStdinSegmentationGive) {
  TempDir dir;
  const std::string dict = BuildDict(dir, "d", kWords);
  fs::create_directory(dir / "in");
  std::vector<std::string> inputs;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    // The names have to differ, as a result is named after its input's file name alone.
    const std::string name = "t" + std::to_string(seed) + ".txt";
    WriteFile(dir / ("in/" + name), RandomText(rng, 1 + static_cast<int>(rng() % 3000)));
    inputs.push_back(name);
  }
  std::string operands;
  for (const std::string& in : inputs) operands += " " + Quote(dir / ("in/" + in));
  // Taken before the first run, to show later that nothing was added beside the inputs.
  const auto before = Names(dir / "in");

  // The second round writes into the directories of the first, so it also covers replacing
  // existing results.
  for (const char* jobs : {"1", "3"}) {
    // The output directory does not exist in the first round: the tool creates it. The three runs
    // also use different spellings of the options, -j N, --jobs=N, -o and --output-dir=.
    auto r = Inspect(dir, std::string("segment --format lexforge6 -j ") + jobs + " " + Quote(dict) + " -o " +
                              Quote(dir / "l6") + operands);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("segmented 12 of 12 files"), std::string::npos) << r.err;
    r = Inspect(dir, std::string("segment -s \"|\" --jobs=") + jobs + " --output-dir=" + Quote(dir / "lines") + " " +
                         Quote(dict) + operands);
    ASSERT_EQ(r.status, 0) << r.err;
    r = Inspect(dir, std::string("segment -s \"|\" --encoding gbk -j ") + jobs + " -o " + Quote(dir / "chars") + " " +
                         Quote(dict) + operands);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& in : inputs) {
      const std::string path = dir / ("in/" + in);
      // lexforge takes one file at a time; want.l6 is overwritten for each input and compared at
      // once.
      auto lex = RunCommand(BinPath("lexforge") + " 6 " + Quote(path) + " " + Quote(dir / "want.l6") + " " + Quote(dict));
      ASSERT_EQ(lex.status, 0) << lex.output;
      EXPECT_EQ(ReadFile(dir / ("l6/" + in + ".seg")), ReadFile(dir / "want.l6")) << in << " with --jobs " << jobs;
      auto stdinCut = Inspect(dir, "segment -s \"|\" " + Quote(dict), ReadFile(path));
      EXPECT_EQ(ReadFile(dir / ("lines/" + in + ".seg")), stdinCut.out) << in << " with --jobs " << jobs;
      // A file is data: compare with standard input read as bytes, not as the terminal's text.
      stdinCut = Inspect(dir, "segment -s \"|\" --encoding gbk --terminal-encoding bytes " + Quote(dict), ReadFile(path));
      EXPECT_EQ(ReadFile(dir / ("chars/" + in + ".seg")), stdinCut.out) << in << " with --jobs " << jobs;
    }
    // Each input name with .seg added, and nothing else.
    std::set<std::string> want;
    for (const std::string& in : inputs) want.insert(in + ".seg");
    EXPECT_EQ(Names(dir / "l6"), want) << "only the results, no temporary files";
    EXPECT_EQ(Names(dir / "lines"), want);
    EXPECT_EQ(Names(dir / "chars"), want);
    EXPECT_EQ(Names(dir / "in"), before);
  }
}

// Two of the four inputs cannot be read, one missing and one a directory. They stand before and
// between the good ones, so going on after a failure is needed to reach a.txt and empty.txt.
TEST(SegmentFilesTest, AFailedFileIsNamedAndTheOthersAreDone) {
  TempDir dir;
  const std::string dict = BuildDict(dir, "d", kWords);
  WriteFile(dir / "a.txt", "abcdcd\n");
  WriteFile(dir / "empty.txt", "");
  fs::create_directory(dir / "sub.txt");
  fs::create_directory(dir / "out");
  // An old result for the input that will fail; it must survive with its content.
  WriteFile(dir / "out/missing.txt.seg", "from an earlier run\n");
  auto r = Inspect(dir, "segment " + Quote(dict) + " -o " + Quote(dir / "out") + " " + Quote(dir / "missing.txt") +
                            " " + Quote(dir / "a.txt") + " " + Quote(dir / "sub.txt") + " " + Quote(dir / "empty.txt"));
  // Partial success is 1, not the 2 of a refused command.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing.txt"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("sub.txt is a directory"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("segmented 2 of 4 files"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 failed"), std::string::npos) << r.err;
  // abcd is taken at the start because it is longer than ab, and cd is left.
  EXPECT_EQ(ReadFile(dir / "out/a.txt.seg"), "abcd cd\n");
  // An empty input still gets a result file, with nothing in it.
  EXPECT_EQ(ReadFile(dir / "out/empty.txt.seg"), "");
  EXPECT_EQ(ReadFile(dir / "out/missing.txt.seg"), "from an earlier run\n") << "a failed file keeps the old result";
  EXPECT_EQ(Names(dir / "out"), (std::set<std::string>{"a.txt.seg", "empty.txt.seg", "missing.txt.seg"}));
  // With an output directory, messages go to standard error and standard output stays empty.
  EXPECT_TRUE(r.out.empty()) << r.out;
}

// Each command here must be refused as a whole: status 2, a message naming the reason, and no
// result even for the good inputs on the line.
TEST(SegmentFilesTest, RefusesCommandLinesItCannotCarryOut) {
  TempDir dir;
  const std::string dict = Quote(BuildDict(dir, "d", kWords));
  fs::create_directory(dir / "x");
  WriteFile(dir / "a.txt", "ab\n");
  // Same file name as a.txt in another directory, so both results would be a.txt.seg.
  WriteFile(dir / "x/a.txt", "cd\n");
  WriteFile(dir / "b", "ab\n");
  // With x as the output directory, the result for b would be x/b.seg and overwrite this second
  // input.
  WriteFile(dir / "x/b.seg", "ab\n");
  const std::string a = Quote(dir / "a.txt"), out = " -o " + Quote(dir / "out") + " ";
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"segment " + dict + out + a + " " + Quote(dir / "x/a.txt"), "would both be segmented into a.txt.seg"},
      {"segment " + dict + " -o " + Quote(dir / "x") + " " + Quote(dir / "b") + " " + Quote(dir / "x/b.seg"),
       "is also an input"},
      {"segment " + dict + " " + a, "needs --output-dir"},
      {"segment " + dict + " --jobs 2", "needs --output-dir"},
      {"segment " + dict + out + "--format csv " + a, "--format is lines or lexforge6"},
      {"segment " + dict + out + "--jobs 0 " + a, "--jobs needs a number"},
      {"segment " + dict + out + "--jobs two " + a, "--jobs needs a number"},
      {"segment " + dict + out, "usage: lexinspect segment"},
      {"segment " + Quote(dir / "none.pdat") + out + a, "none.pdat"},
      {"segment " + dict + " -o " + Quote(dir / "no/such/dir") + " " + a, "cannot create the output directory"},
  };
  for (const Case& c : cases) {
    auto r = Inspect(dir, c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    // Checked after each case, so the case that wrote a result is the one named.
    EXPECT_FALSE(fs::exists(dir / "out/a.txt.seg")) << c.args;
  }
  // The input that an output name collided with still has its own bytes.
  EXPECT_EQ(ReadFile(dir / "x/b.seg"), "ab\n");
}

// (what OUT/a.txt.seg is before the run) -> the link itself is replaced by
// the result and nothing outside OUT changes: a file or directory a link
// points at, a link to nothing. OUT named as a link to a directory is the
// user's choice and is followed.
TEST(SegmentFilesTest, LinksInsideTheOutputDirectoryAreReplacedNotFollowed) {
  if (testutil::kWindows) GTEST_SKIP() << "symbolic links";
  const struct {
    const char* name;
    const char* linkTo;  // relative to OUT; null: OUT itself is a link to real/
  } cases[] = {
      {"link to a file", "../outside/victim.txt"},
      {"link to a directory", "../outside"},
      {"link to nothing", "../outside/new.txt"},
      {"link to a link out", "../outside/link.txt"},
      {"OUT a link to a directory", nullptr},
  };
  for (const auto& c : cases) {
    // A fresh directory for each case, so no link or result of an earlier one is left.
    TempDir dir;
    const std::string dict = BuildDict(dir, "d", kWords);
    WriteFile(dir / "a.txt", "abcdcd\n");
    fs::create_directory(dir / "outside");
    WriteFile(dir / "outside/victim.txt", "precious\n");
    // The target is relative to the link's own directory, so this points at outside/victim.txt. It
    // serves the case of a link that leads to another link.
    fs::create_symlink("victim.txt", dir / "outside/link.txt");
    std::string out = dir / "out";
    if (c.linkTo) {
      fs::create_directory(out);
      // Here the target is relative to out, hence the leading dots. create_symlink does not need
      // the target to exist, which allows the link to nothing.
      fs::create_symlink(c.linkTo, dir / "out/a.txt.seg");
    } else {
      fs::create_directory(dir / "real");
      fs::create_directory_symlink("real", out);
    }
    auto r = Inspect(dir, "segment " + Quote(dict) + " -o " + Quote(out) + " " + Quote(dir / "a.txt"));
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.name;
    // Position 0: the summary comes first, with no warning ahead of it.
    EXPECT_EQ(r.err.find("lexinspect: segmented 1 of 1 files"), 0u) << c.name << "\n" << r.err;
    // symlink_status looks at the entry itself. With status, a link to a regular file would pass
    // as well.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "out/a.txt.seg"))) << c.name;
    EXPECT_EQ(ReadFile(dir / "out/a.txt.seg"), "abcd cd\n") << c.name;
    // new.txt must not appear, which writing through the link to nothing would cause, and no
    // result may land in the linked directory.
    EXPECT_EQ(Names(dir / "outside"), (std::set<std::string>{"link.txt", "victim.txt"})) << c.name;
    EXPECT_EQ(ReadFile(dir / "outside/victim.txt"), "precious\n") << c.name;
    EXPECT_EQ(Names(dir / "out"), (std::set<std::string>{"a.txt.seg"})) << c.name;
    if (!c.linkTo) {
      // When out itself is the link, the result must be found in the directory it points at.
      EXPECT_EQ(ReadFile(dir / "real/a.txt.seg"), "abcd cd\n") << c.name;
    }
  }
}

}  // namespace
