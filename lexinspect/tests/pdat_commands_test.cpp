// lookup, prefix, stats and the command line, on small dictionaries built by lexforge.
#include <gtest/gtest.h>

#include "fixtures.h"

using namespace inspect_test;
using testutil::Quote;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// Builds small dictionaries with lexforge and compares the output of lexinspect with exact lines
// or counts worked out from these words. The seven lines give six ids, because ab comes twice and
// keeps its first id; the columns after the first ab are not part of the word. Queries come from
// the command line or, when it has none, from standard input, one per line. Status 1 means that
// some query had no answer, 2 that the command could not run at all.
const std::string kWords = Lines({"ab 5 n", "abcd", "cd", "ab", "中国", "中国人", "XY"});  // ids 0..5

TEST(LookupTest, IdsFromArgumentsAndStandardInput) {
  TempDir dir;
  const std::string dict = Quote(BuildDict(dir, "d", kWords));
  // A Windows command line passes through the ANSI code page (GBK): these
  // UTF-8 bytes also pair up as GBK characters, so they arrive unchanged.
  auto r = Inspect(dir, "lookup " + dict + " ab 中国 XY");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ab\t0\n中国\t3\nXY\t5\n");

  // One result per input line, the empty line and unknown words included.
  r = Inspect(dir, "lookup " + dict, "abcd\nabc\n\nxy\r\ncd");
  EXPECT_EQ(r.status, 1);
  // The carriage return of xy is dropped before the lookup. xy is still not found because case
  // counts in this dictionary, which has XY. The last line is answered although it has no line
  // break.
  EXPECT_EQ(r.out, "abcd\t1\nabc\tnot found\n\tnot found\nxy\tnot found\ncd\t2\n");

  // Words that begin with '-' after "--".
  r = Inspect(dir, "lookup " + dict + " -- -ab");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "-ab\tnot found\n");
}

TEST(PrefixTest, EveryPrefixWordAndTheLongest) {
  TempDir dir;
  const std::string dict = Quote(BuildDict(dir, "d", kWords));
  // The text to look up and the complete output line expected for it: each word that the text
  // begins with, shortest first, then the longest again.
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"abcdef", "abcdef\tab 0\tabcd 1\tlongest: abcd 1\n"},
      {"abc", "abc\tab 0\tlongest: ab 0\n"},
      {"中国人民", "中国人民\t中国 3\t中国人 4\tlongest: 中国人 4\n"},
      {"cd", "cd\tcd 2\tlongest: cd 2\n"},
      {"zab", "zab\tnot found\n"},
      {"a", "a\tnot found\n"},
  };
  // Matches start at the first byte, so zab does not find ab. a begins words but is none itself,
  // so it is not found either.
  for (const Case& c : cases) {
    auto r = Inspect(dir, "prefix " + dict + " " + Quote(c.text));
    EXPECT_EQ(r.out, c.line) << c.text;
    // The expected status is read from the expected line: 1 where it says not found, otherwise 0.
    EXPECT_EQ(r.status, std::string(c.line).find("not found") == std::string::npos ? 0 : 1) << c.text;
  }
  auto r = Inspect(dir, "prefix " + dict, "abcd\nzz\n");
  EXPECT_EQ(r.out, "abcd\tab 0\tabcd 1\tlongest: abcd 1\nzz\tnot found\n");
}

TEST(StatsTest, DescribesEachKindOfFile) {
  TempDir dir;
  const std::string pdat = BuildDict(dir, "d", kWords);
  const std::string list = BuildWordList(dir, "d", kWords, pdat);
  // ab maps to cd and abcd, cd to ab, and XY to zz, which is not a word. That makes three sources,
  // one of them with several targets, and one whose first target is -1.
  const std::string map = BuildMap(dir, "m", pdat, Lines({"ab", "cd", "ab", "XY"}), pdat, Lines({"cd", "ab", "abcd", "zz"}));

  auto r = Inspect(dir, "stats " + Quote(pdat));
  EXPECT_EQ(r.status, 0) << r.err;
  // In byte mode the characters are bytes: a, b, c, d, X, Y and the seven different bytes of 中国人
  // make 13.
  for (const char* line : {"type: pdat (double-array trie)\n", "mode: 1 (byte)\n", "words: 6\n",
                           "words found in the cells: 6\n", "distinct characters: 13\n", "file size: 262372 bytes\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  // One cell in use for each distinct prefix: 4 for abcd, 2 for cd, 9 for the bytes of 中国人 and 2
  // for XY make 17. ab and 中国 lie on the way and add none.
  EXPECT_NE(r.out.find("cells in use: 17 of 18 allocated"), std::string::npos) << r.out;

  r = Inspect(dir, "stats " + Quote(list));
  EXPECT_EQ(r.status, 0) << r.err;
  // The repeated ab counts as an item but not as an id, hence 7 and 6. The data size is the 27
  // bytes of the seven words plus one byte for each.
  for (const char* line : {"type: wordlist", "string block: plain\n", "items: 7\n", "ids (index size): 6\n",
                           "data size: 34 bytes\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;

  r = Inspect(dir, "stats " + Quote(map));
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* line : {"type: map", "pairs accepted (data size): 4\n", "index size: 6\n",
                           "source ids with targets: 3\n", "source ids with several targets: 1\n", "pairs stored: 4\n",
                           "source ids whose first target is unknown (-1): 1\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;

  // The kind comes from the content when the name does not tell it.
  WriteFile(dir / "renamed", testutil::ReadFile(pdat));
  r = Inspect(dir, "stats " + Quote(dir / "renamed"));
  EXPECT_NE(r.out.find("type: pdat"), std::string::npos) << r.out;
  WriteFile(dir / "junk", "junk");
  // Content of no known kind is refused, not described.
  EXPECT_EQ(Inspect(dir, "stats " + Quote(dir / "junk")).status, 2);
}

TEST(CommandLineTest, UsageAndUnreadableFilesExitWithTwo) {
  TempDir dir;
  const std::string dict = Quote(BuildDict(dir, "d", kWords));
  auto help = Inspect(dir, "--help");
  EXPECT_EQ(help.status, 0);
  for (const char* cmd : {"lookup", "prefix", "list", "stats", "verify", "segment", "--scrambled", "--separator"})
    EXPECT_NE(help.out.find(cmd), std::string::npos) << cmd;
  // --help after a command prints the general help, not a text of its own.
  EXPECT_EQ(Inspect(dir, "segment --help").out, help.out);
  auto version = Inspect(dir, "--version");
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can match at the start only, so this checks that the output begins with
  // the program name.
  EXPECT_EQ(version.out.rfind("lexinspect ", 0), 0u) << version.out;
  EXPECT_EQ(version.out.find("unknown"), std::string::npos) << version.out;

  const std::string missing = Quote(dir / "missing.pdat");
  // An argument string and a piece of the error message that it must produce.
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"", "Usage: lexinspect"},
      {"frobnicate " + dict, "unknown command frobnicate"},
      {"lookup", "usage: lexinspect lookup"},
      {"list " + dict + " a b", "usage: lexinspect list"},
      {"segment " + dict + " -s", "-s needs a value"},
      {"lookup " + dict + " --colour ab", "unknown option --colour"},
      {"lookup " + missing + " ab", "cannot open"},
      {"stats " + missing, "cannot open"},
      {"verify " + dict + " " + missing, "cannot open"},
      {"list " + Quote(dir / "d.txt"), "not a usable .pdat file"},
  };
  for (const Case& c : cases) {
    auto r = Inspect(dir, c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    // A refused command leaves standard output empty, so a program reading it never takes an error
    // for a result.
    EXPECT_EQ(r.out, "") << c.args;
  }
}

// Standard input that fails while its words are read (a directory gives a
// read error) is a failure, not a run that answered every word it had.
TEST(CommandLineTest, UnreadableStandardInputExitsWithTwo) {
  if (testutil::kWindows) GTEST_SKIP() << "a directory cannot stand for standard input there";
  TempDir dir;
  const std::string dict = Quote(BuildDict(dir, "d", kWords));
  for (const char* command : {"lookup", "prefix", "segment"}) {
    // The redirection is done by the shell. Opening a directory for reading works there and the
    // first read fails, which is the error wanted here.
    auto r = testutil::RunSplit(testutil::BinPath("lexinspect") + " " + command + " " + dict + " <" + Quote(dir.path()));
    EXPECT_EQ(r.status, 2) << command << ": " << r.output << r.err;
    EXPECT_NE(r.err.find("cannot read standard input"), std::string::npos) << command << ": " << r.err;
  }
}

}  // namespace
