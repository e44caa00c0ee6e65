/*
 * Runs the built program for commands 1 and 6 and compares its messages, exit status and files
 * with what is expected. Dictionaries are loaded back through CPDAT, so the tests judge the file
 * on disk and not only the text printed about it. Each test fills a TempDir of its own and passes
 * full paths, which is why the expected messages contain them.
 */
#include <gtest/gtest.h>

#include "pdat.h"
#include "platform.h"
#include "test_util.h"
#include "usage_lines.h"

using testutil::BinPath;
using testutil::FileExists;
using testutil::Quote;
using testutil::ReadFile;
using testutil::RunCommand;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

using testutil::kUsage1;
using testutil::kUsage6;

TEST(CommandsPdatTest, BuildThenSegment) {
  TempDir dir;
  // Only the first word of a line is stored, so "ab 5 n" gives ab. Ids follow the lines from 0,
  // which makes abcd 1.
  WriteFile(dir / "words.txt", "ab 5 n\nabcd\ncd\n");
  auto r = testutil::RunSplit(BinPath("lexforge") + " 1 " + Quote(dir / "words.txt") + " " + Quote(dir / "d.pdat") +
                              " T");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "lexforge: " + (dir / "words.txt") + ": 3 lines read, 3 distinct words stored\n");
  // Compares the output up to the end of the usage text; sizeof counts the terminating zero of the
  // array, hence the - 1. What follows is left open.
  EXPECT_EQ(r.output.substr(0, r.output.find(kUsage1) + sizeof kUsage1 - 1),
            "WordList=" + (dir / "words.txt") + "\nsPDATFile=" + (dir / "d.pdat") + "\nsByteMode=T\n" + kUsage1);
  // Constructed with 0, so the mode 1 seen after Load must come from the file.
  CPDAT d(0);
  ASSERT_TRUE(d.Load((dir / "d.pdat").c_str()));
  EXPECT_EQ(d.GetMode(), 1);
  EXPECT_EQ(d.Search("abcd"), 1);

  // At the start both ab and abcd match and the longer one wins, then cd follows. The z is in no
  // word, and the expected result keeps zab in one piece although ab is a word.
  WriteFile(dir / "text.txt", "abcdcdzab");
  r = RunCommand(BinPath("lexforge") + " 6 " + Quote(dir / "text.txt") + " " + Quote(dir / "out.txt") + " " +
          Quote(dir / "d.pdat"));
  EXPECT_EQ(r.output, std::string(kUsage6) + "Segment " + (dir / "text.txt") + " completed!\n");
  // "wt": CR LF on Windows.
  EXPECT_EQ(ReadFile(dir / "out.txt"), testutil::TextModeBytes("abcd\tcd\tzab\t\n"));
}

// The flag is shown only; every build is byte mode, where case tells words
// apart ("Ab" keeps an id of its own).
TEST(CommandsPdatTest, BuildIsByteModeWhateverTheFlag) {
  TempDir dir;
  WriteFile(dir / "words.txt", "ab\nAb\nabcd\n");
  // Each text is appended directly to the command, hence the leading spaces. " T more" shows F
  // because the flag counts only as the last of exactly three arguments.
  struct Case { const char* args; const char* shown; } cases[] = {
      {"", "F"}, {" T", "T"}, {" t", "T"}, {" F", "F"}, {" x", "F"}, {" T more", "F"},
  };
  for (const Case& c : cases) {
    auto r = RunCommand(BinPath("lexforge") + " 1 " + Quote(dir / "words.txt") + " " + Quote(dir / "d.pdat") + c.args);
    EXPECT_EQ(r.status, 0) << "arguments '" << c.args << "'";
    EXPECT_NE(r.output.find(std::string("\nsByteMode=") + c.shown + "\n"), std::string::npos)
        << "arguments '" << c.args << "': " << r.output;
    CPDAT d(0);
    ASSERT_TRUE(d.Load((dir / "d.pdat").c_str())) << "arguments '" << c.args << "'";
    EXPECT_EQ(d.GetMode(), CPDAT::kByte) << "arguments '" << c.args << "'";
    // If case were ignored, Ab would share id 0 with ab and abcd would move up to 1.
    EXPECT_EQ(d.Search("Ab"), 1) << "arguments '" << c.args << "'";
    EXPECT_EQ(d.Search("abcd"), 2) << "arguments '" << c.args << "'";
  }
}

TEST(CommandsPdatTest, FailureMessages) {
  TempDir dir;
  // The file can be opened but holds no word; the command still fails with the "Open word list
  // file" message and must leave no dictionary behind.
  WriteFile(dir / "blank.txt", "\n\n");
  WriteFile(dir / "words.txt", "ab\n");
  WriteFile(dir / "empty.txt", "");
  auto lex = BinPath("lexforge");
  auto r = RunCommand(lex + " 1 " + Quote(dir / "blank.txt") + " " + Quote(dir / "x.pdat"));
  EXPECT_NE(r.output.find("Open word list file " + (dir / "blank.txt") + " failed!\n"), std::string::npos);
  EXPECT_FALSE(FileExists(dir / "x.pdat"));
  r = RunCommand(lex + " 1 " + Quote(dir / "words.txt") + " " + Quote(dir / "no/dir.pdat"));
  EXPECT_NE(r.output.find("Open PDAT dictionary " + (dir / "no/dir.pdat") + " failed!\n"), std::string::npos);
  // The segmenting cases below need this dictionary; without it they would fail for another reason
  // than the one they test.
  ASSERT_EQ(RunCommand(lex + " 1 " + Quote(dir / "words.txt") + " " + Quote(dir / "d.pdat")).status, 0);
  r = RunCommand(lex + " s " + Quote(dir / "empty.txt") + " " + Quote(dir / "o.txt") + " " + Quote(dir / "d.pdat"));
  EXPECT_NE(r.output.find("Open Txt file " + (dir / "empty.txt") + " failed!\n"), std::string::npos);
  EXPECT_FALSE(FileExists(dir / "o.txt"));
  r = RunCommand(lex + " s " + Quote(dir / "words.txt") + " " + Quote(dir / "o.txt") + " " + Quote(dir / "none.pdat"));
  EXPECT_NE(r.output.find("Open PDAT file " + (dir / "none.pdat") + " failed!\n"), std::string::npos);
}

}  // namespace
