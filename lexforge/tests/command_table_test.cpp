// lexforge's entry point: which words select a command, and the exit status
// and standard error line of every way a run can end.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "pdat.h"
#include "test_util.h"

using testutil::BinPath;
using testutil::Quote;
using testutil::RunSplit;

namespace {

// Runs the program inside the temporary directory, so the cases can use bare file names and find
// them unchanged in the messages. The arguments reach the shell as written, which is how '' in a
// case becomes an empty command word.
testutil::RunResult Lexforge(const testutil::TempDir& dir, const std::string& args) {
  return RunSplit(testutil::InDir(dir.path()) + Quote(BinPath("lexforge")) + " " + args);
}

// The reason line of a file that does not exist.
std::string Missing(const std::string& name) {
  // The reason text comes from strerror, so the expectation follows the wording of the platform
  // the test runs on.
  return "lexforge: " + name + ": missing (" + std::strerror(ENOENT) + ")\n";
}

// (arguments, files present) -> status, standard error (a prefix; "" checks
// that it is empty), standard output (a prefix; "" checks that it is empty).
TEST(CommandTableTest, StatusAndMessages) {
  // All cases share this directory and run in order: the later ones that read d.pdat depend on the
  // case "1 words.txt d.pdat" before them.
  testutil::TempDir dir;
  testutil::WriteFile(dir / "words.txt", "ab\ncd\n");
  testutil::WriteFile(dir / "blank.txt", "\n");
  testutil::WriteFile(dir / "text.txt", "abcd");
  // The length is given because the text contains zero bytes, at which a plain C string would end.
  // The literal is split before the "a" because the hex escape would otherwise take it as a
  // further digit.
  testutil::WriteFile(dir / "u16le.txt", std::string("\xFF\xFE" "a\0\n\0", 6));
  testutil::WriteFile(dir / "u16be.txt", std::string("\xFE\xFF\0a\0\n", 6));
  testutil::WriteFile(dir / "u32le.txt", std::string("\xFF\xFE\0\0" "a\0\0\0", 8));
  testutil::WriteFile(dir / "u32be.txt", std::string("\0\0\xFE\xFF\0\0\0a", 8));
  testutil::WriteFile(dir / "long.txt", "ab\n" + std::string(5000, 'x') + "\ncd\n\nab\n");
  struct Case {
    const char* args;
    int status;
    std::string err;
    // Null means that standard output is not checked at all, unlike "", which demands that it is
    // empty.
    const char* out;
  } cases[] = {
      {"", 1, "", "Usage error!\n"},
      {"x a b c", 2, "lexforge: unknown command 'x'; the commands are 1 (P), 2 (W), 3 (U), 4 (B, M), 5 (O), 6 (S), 7, 8 and 9", ""},
      {"0 a b c", 2, "lexforge: unknown command '0'", ""},
      {"A", 2, "lexforge: unknown command 'A'", ""},
      {"-", 2, "lexforge: unknown command '-'", ""},
      {"-x", 2, "lexforge: unknown command '-x'", ""},
      {"''", 2, "lexforge: unknown command ''", ""},
      {"-h", 0, "", "Usage: lexforge COMMAND ARGUMENTS...\n"},
      {"--help", 0, "", "Usage: lexforge COMMAND ARGUMENTS...\n"},
      {"--version", 0, "", "lexforge 1."},
      {"1 words.txt", 1, "lexforge: command 1 needs 2 arguments: lexforge 1 WORDS.txt OUT.pdat [T]", ""},
      {"p words.txt", 1, "lexforge: command 1 needs 2 arguments", ""},
      {"4 a b c d e f", 1, "lexforge: command 4 needs 7 arguments", ""},
      {"9 pairs.txt", 1, "lexforge: command 9 needs 2 arguments", ""},
      // a command that did its job
      {"1 words.txt d.pdat", 0, "lexforge: words.txt: 2 lines read, 2 distinct words stored\n", "WordList=words.txt\n"},
      {"6 text.txt seg.txt d.pdat", 0, "", nullptr},
      {"1 long.txt l.pdat", 0,
       "lexforge: long.txt: 5 lines read, 4 distinct words stored; 1 line longer than 3071 bytes: read as several "
       "lines (first: line 2); 1 line blank: skipped (first: line 4); 1 line repeating an earlier word (first: line "
       "5)\n",
       "WordList=long.txt\n"},
      // texts in UTF-16 or UTF-32 are refused
      {"1 u16le.txt x.pdat", 1,
       "lexforge: u16le.txt begins with a UTF-16 (little-endian) byte-order mark; lexforge reads byte encodings "
       "such as GBK or UTF-8: convert it first (iconv -f UTF-16 -t GBK)\n",
       "WordList=u16le.txt\n"},
      {"2 u16be.txt x.wordlist d.pdat", 1, "lexforge: u16be.txt begins with a UTF-16 (big-endian) byte-order mark", nullptr},
      {"3 u32le.txt x.uni d.pdat", 1, "lexforge: u32le.txt begins with a UTF-32 (little-endian) byte-order mark", ""},
      {"5 u32be.txt x.pos d.pdat", 1, "lexforge: u32be.txt begins with a UTF-32 (big-endian) byte-order mark", ""},
      {"6 u16le.txt x.txt d.pdat", 1, "lexforge: u16le.txt begins with a UTF-16", nullptr},
      {"8 u16le.txt out", 1, "lexforge: u16le.txt begins with a UTF-16", ""},
      {"9 u16le.txt out/", 1, "lexforge: u16le.txt begins with a UTF-16", ""},
      {"4 a b u16le.txt c d words.txt e", 1, "lexforge: u16le.txt begins with a UTF-16", ""},
      // a command that printed a failure
      {"1 none.txt x.pdat", 1, Missing("none.txt"), "WordList=none.txt\n"},
      {"1 blank.txt x.pdat", 1, "lexforge: blank.txt: 1 lines read, 0 distinct words stored; 1 line blank: skipped (first: line 1)\n",
       "WordList=blank.txt\n"},
      {"1 words.txt no/x.pdat", 1, "lexforge: words.txt: 2 lines read", "WordList=words.txt\n"},
      {"2 words.txt w.wordlist none.pdat", 1, Missing("none.pdat"), "WordList="},
      {"3 words.txt w.uni none.pdat", 1, Missing("none.pdat"), "Load none.pdat Error!\n"},
      {"5 words.txt w.pos none.pdat", 1, Missing("none.pdat"), "Load none.pdat Error!\n"},
      {"6 text.txt seg.txt none.pdat", 1, Missing("none.pdat"), nullptr},
      {"6 none.txt seg.txt d.pdat", 1, Missing("none.txt"), nullptr},
      {"7 pairs.txt none.map a.wordlist b.wordlist", 1, Missing("a.wordlist"), "Load a.wordlist failed!\n"},
      {"8 none.txt out", 1, Missing("none.txt"), nullptr},
      {"9 none.txt out/", 1, Missing("none.txt"), "Import none.txt Failed!\n"},
  };
  for (const Case& c : cases) {
    auto r = Lexforge(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output << r.err;
    // Cutting the actual text to the expected length makes this a prefix test that still shows
    // both texts when it fails.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
    // An empty prefix matches any text, so a case that expects silence needs this second
    // comparison with the whole text.
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "") << c.args;
    }
    if (c.out) {
      EXPECT_EQ(r.output.substr(0, std::string(c.out).size()), c.out) << c.args;
      if (!*c.out) {
        EXPECT_EQ(r.output, "") << c.args;
      }
    }
  }
}

// The expected lines repeat the synopsis texts of kCommands behind the digit that PrintHelp puts
// before them. A changed argument list in the table therefore fails here until both agree; the
// order of the lines and the purpose texts are not checked.
TEST(CommandTableTest, HelpNamesEveryCommandWithItsArguments) {
  testutil::TempDir dir;
  auto r = Lexforge(dir, "--help");
  for (const char* line :
       {"lexforge 1 WORDS.txt OUT.pdat [T]", "lexforge 2 WORDS.txt OUT.wordlist DICT.pdat [T]",
        "lexforge 3 FREQ.txt OUT.uni DICT.pdat",
        "lexforge 4 SRC.pdat SRC.wordlist SRC.txt TGT.pdat TGT.wordlist TGT.txt OUT.map",
        "lexforge 5 POS.txt OUT.pos DICT.pdat", "lexforge 6 TEXT.txt OUT.txt DICT.pdat",
        "lexforge 7 OUT.txt GBK2UTF.map GBK.wordlist UTF8.wordlist", "lexforge 8 HANZI_PINYIN.txt OUTDIR",
        "lexforge 9 PAIRS.txt PREFIX"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line;
}

// The flag text is "T" only with exactly the right argument count.
TEST(CommandTableTest, FlagRuleOfCommandOne) {
  // "true" counts as T because only its first letter is looked at. "T extra" makes four arguments
  // after the command word instead of three, so the T is ignored.
  struct Case { const char* args; const char* flag; } cases[] = {
      {"P w.txt o.pdat T", "T"}, {"p w.txt o.pdat t", "T"}, {"1 w.txt o.pdat true", "T"},
      {"P w.txt o.pdat T extra", "F"}, {"P w.txt o.pdat", "F"}, {"1 w.txt o.pdat F", "F"},
  };
  for (const Case& c : cases) {
    auto r = testutil::RunCommand(BinPath("lexforge") + " " + c.args);
    // Only the echoed flag is checked, not the status, so the case does not depend on whether the
    // build succeeds.
    EXPECT_NE(r.output.find(std::string("sByteMode=") + c.flag + "\n"), std::string::npos) << c.args;
  }
}

TEST(CommandTableTest, CommandCharactersSelectTheirHandlers) {
  // The expected text is one that the selected handler prints, which shows where the word led.
  // "seg" shows that the characters after the first are ignored.
  struct Case { const char* word; const char* expect; } cases[] = {
      {"1", "WordList="}, {"P", "WordList="}, {"p", "WordList="},
      {"6", "Open PDAT file"}, {"S", "Open PDAT file"}, {"seg", "Open PDAT file"},
  };
  for (const Case& c : cases) {
    // Three arguments suit both commands: command 6 needs all of them, command 1 needs two and
    // ignores the third because it does not begin with T. The directory does not exist, so each
    // handler fails with status 1 after printing the text that identifies it.
    auto r = testutil::RunCommand(BinPath("lexforge") + " " + c.word + " /nonexistent/a /nonexistent/b /nonexistent/c");
    EXPECT_EQ(r.status, 1) << c.word;
    EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.word << ": " << r.output;
  }
}

// A reader that goes away early ends the progress output, not the build.
TEST(CommandTableTest, ClosedOutputPipeDoesNotStopTheBuild) {
  if (testutil::kWindows) GTEST_SKIP() << "no SIGPIPE on Windows";
  testutil::TempDir dir;
  std::string words;
  for (int i = 0; i < 200000; ++i) words += "w" + std::to_string(i) + "\n";
  testutil::WriteFile(dir / "big.txt", words);
  // head leaves after 10 bytes while the build may still be printing. The status of a pipeline is
  // that of its last command, so the build's own status is saved to a file from inside the braces.
  auto r = testutil::RunCommand("{ " + Quote(BinPath("lexforge")) + " 1 " + Quote(dir / "big.txt") + " " +
                                Quote(dir / "big.pdat") + "; echo $? >" + Quote(dir / "status") +
                                "; } | head -c 10 >/dev/null");
  EXPECT_EQ(testutil::ReadFile(dir / "status"), "0\n") << r.output;
  CPDAT dict(CPDAT::kByte);
  ASSERT_TRUE(dict.Load((dir / "big.pdat").c_str()));
  // Ids count from 0 in the order of the lines, so the last of the 200000 words has id 199999;
  // finding it shows that the build went on to the end of the list.
  EXPECT_EQ(dict.Search("w199999"), 199999);
}

}  // namespace
