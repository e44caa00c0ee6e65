// Commands 2, 3 and 5 run through the lexforge program.
#include <gtest/gtest.h>

#include "dict_fixture.h"
#include "platform.h"
#include "scramble_text.h"
#include "test_util.h"
#include "usage_lines.h"
#include "word_list.h"

using testutil::BinPath;
using testutil::FileExists;
using testutil::Quote;
using testutil::ReadFile;
using testutil::RunCommand;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

using testutil::kUsage2;

// Gives each test a fresh scratch directory with a three-word dictionary and small input texts,
// and runs the real program on them, so the tests see exit status, both output streams and files
// as a user would.
class LexCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dict = testutil::MakeDict<CPDAT>({"ab", "cd", "ef"});
    ASSERT_TRUE(dict->Save((dir / "d.pdat").c_str()));
    WriteFile(dir / "words.txt", "ab\ncd\nef\n");
    // The second cd makes the unigram import meet a word with two different frequencies.
    WriteFile(dir / "freq.txt", "ab 5\ncd 3\ncd 2\n");
    // The word qq is not in the dictionary, so one line of three is counted as unknown.
    WriteFile(dir / "pos.txt", "ab 1 5\ncd 2 3\nqq 1 1\n");
  }
  // Runs lexforge in the scratch directory (where its day's log goes);
  // standard error apart.
  testutil::RunResult Lex(const std::string& args, const std::string& env = "") {
    return testutil::RunSplit(testutil::InDir(dir.path()) + testutil::WithEnv(env) + Quote(BinPath("lexforge")) + " " + args);
  }
  std::string P(const char* name) const { return Quote(dir / name); }
  TempDir dir;
};

// Covers the letter form "w" and the lower-case flag "t", which the program prints as T, then
// loads the saved file back to see that it was really scrambled or plain.
TEST_F(LexCommandsTest, Command2PrintsItsParametersAndSavesTheWordList) {
  auto r = Lex("w " + P("words.txt") + " " + P("w.wordlist") + " " + P("d.pdat") + " t");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "WordList=" + (dir / "words.txt") + "\nsWordListData=" + (dir / "w.wordlist") +
                          "\nsPDATFile=" + (dir / "d.pdat") + "\nsEncriptMode=T\n" + kUsage2 + "Success save " +
                          (dir / "w.wordlist") + "\n");
  // The summary goes to standard error, so it does not disturb the exact match on standard output
  // above.
  EXPECT_EQ(r.err, "lexforge: " + (dir / "words.txt") + ": 3 lines read, 3 words stored, 0 words not in " +
                       (dir / "d.pdat") + "\n");
  CWordList scrambled(true, nullptr);
  ASSERT_TRUE(scrambled.Load((dir / "w.wordlist").c_str()));
  // Words are numbered from 0, so the third line is word 2.
  EXPECT_STREQ(scrambled.GetWord(2), "ef");

  // One argument more and the flag stays "F": the file is plain.
  r = Lex("2 " + P("words.txt") + " " + P("p.wordlist") + " " + P("d.pdat") + " T extra");
  EXPECT_NE(r.output.find("sEncriptMode=F\n"), std::string::npos);
  CWordList plain(false, nullptr);
  ASSERT_TRUE(plain.Load((dir / "p.wordlist").c_str()));
  EXPECT_STREQ(plain.GetWord(1), "cd");
}

// Each failing run names a different broken argument, and the message must name the same path.
TEST_F(LexCommandsTest, Command2ProgressAndFailures) {
  std::string many;
  for (int i = 0; i < 250; ++i) many += "ab\n";
  WriteFile(dir / "many.txt", many);
  auto r = Lex("2 " + P("many.txt") + " " + P("m.wordlist") + " " + P("d.pdat"));
  // With 250 lines, progress shows at 100 and 200 only. Each ends in a carriage return, and the
  // success line follows directly.
  EXPECT_NE(r.output.find(std::string(kUsage2) + "Line 100\rLine 200\rSuccess save "), std::string::npos)
      << r.output;

  r = Lex("2 " + P("words.txt") + " " + P("x.wordlist") + " " + P("none.pdat"));
  EXPECT_NE(r.output.find("Open PDAT file " + (dir / "none.pdat") + " failed!\n"), std::string::npos);
  r = Lex("2 " + P("none.txt") + " " + P("x.wordlist") + " " + P("d.pdat"));
  EXPECT_NE(r.output.find("Open Word List " + (dir / "none.txt") + " failed!\n"), std::string::npos);
  WriteFile(dir / "unknown.txt", "zz\nyy\n");
  // A list without a single known word gives the same message as a list that cannot be opened.
  r = Lex("2 " + P("unknown.txt") + " " + P("x.wordlist") + " " + P("d.pdat"));
  EXPECT_NE(r.output.find("Open Word List " + (dir / "unknown.txt") + " failed!\n"), std::string::npos);
  // None of the three failed runs above may leave an output file behind.
  EXPECT_FALSE(FileExists(dir / "x.wordlist"));
  // The directory "no" does not exist, so here the inputs are good and only the output fails.
  r = Lex("2 " + P("words.txt") + " " + P("no/x.wordlist") + " " + P("d.pdat"));
  EXPECT_NE(r.output.find("Open Word List data file " + (dir / "no/x.wordlist") + " failed!\n"), std::string::npos);
}

// The file named by the environment variable holds 9 bytes where 136 are required. With the flag T
// the command must stop before it writes anything; without the flag the same setting must not
// matter.
TEST_F(LexCommandsTest, Command2RefusesABadScrambleSetting) {
  WriteFile(dir / "key", "too short");
  std::string env = std::string(kScrambleFileVariable) + "=" + (dir / "key");
  auto r = Lex("2 " + P("words.txt") + " " + P("k.wordlist") + " " + P("d.pdat") + " T", env);
  EXPECT_NE(r.output.find(std::string(kUsage2) + "Scramble text refused: " + kScrambleFileVariable + "=" +
                          (dir / "key") + ": the scramble text must be exactly 136 bytes\n"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(FileExists(dir / "k.wordlist"));
  // Without scrambling the setting is not read.
  r = Lex("2 " + P("words.txt") + " " + P("k.wordlist") + " " + P("d.pdat"), env);
  EXPECT_NE(r.output.find("Success save"), std::string::npos);
}

// Compares the saved files byte for byte with contents put together by hand, using the letter
// forms "u" and "O" of the commands.
TEST_F(LexCommandsTest, Commands3And5WriteTheirFilesQuietly) {
  auto r = Lex("u " + P("freq.txt") + " " + P("f.uni") + " " + P("d.pdat"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  // Lines are counted, not distinct words: cd appears twice and counts as two stored.
  EXPECT_EQ(r.err, "lexforge: " + (dir / "freq.txt") + ": 3 lines read, 3 words stored, 0 words not in " +
                       (dir / "d.pdat") + "\n");
  CPDAT dict(0);
  ASSERT_TRUE(dict.Load((dir / "d.pdat").c_str()));
  const int32_t m = dict.GetSize();
  // The header is 3 lines, highest id m and total 10 = 5 + 3 + 2. The table follows with ab at 5
  // and cd at 2, the smaller of its two values, and zeros up to and including id m.
  std::string uni = testutil::Le32({3, m, 10, 5, 2});
  for (int32_t id = 2; id <= m; ++id) uni += testutil::Le32(0);
  EXPECT_EQ(ReadFile(dir / "f.uni"), uni);
  // The literals are split where a 3 or an f follows a hex escape, because the escape would
  // otherwise take that character in as another digit.
  EXPECT_EQ(ReadFile(dir / "freq.txt.log"), testutil::TextModeBytes("Word=cd:freq=2\xD6\xD8\xB8\xB4" "3\nWord=cd:\xD1\xA1\xD4\xF1" "freq=2\n"));

  r = Lex("O " + P("pos.txt") + " " + P("p.pos") + " " + P("d.pdat"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.err, "lexforge: " + (dir / "pos.txt") + ": 3 lines read, 2 words stored, 1 words not in " +
                       (dir / "d.pdat") + "\n");
  // Two entries, (1, 5) and (2, 3), then the ranges {0, 1} and {1, 1}. The unknown qq takes no
  // entry, since only stored records size the array.
  std::string pos = testutil::Le32({2, m}) + std::string("\x01\0\0\0", 4) + testutil::Le32(5) +
                    std::string("\x02\0\0\0", 4) + testutil::Le32(3) + testutil::Le32({0, 1, 1, 1});
  // The index ends at id m - 1, one cell earlier than the unigram table above.
  for (int32_t id = 2; id < m; ++id) pos += testutil::Le32({-1, -1});
  EXPECT_EQ(ReadFile(dir / "p.pos"), pos);
}

// Both commands share their error texts, so one loop runs the same failures through each: missing
// dictionary, missing text, no known word, and an output path that cannot be created.
TEST_F(LexCommandsTest, Commands3And5Failures) {
  for (const char* cmd : {"3", "5"}) {
    const char* text = cmd[0] == '3' ? "freq.txt" : "pos.txt";
    auto r = Lex(std::string(cmd) + " " + P(text) + " " + P("o.bin") + " " + P("none.pdat"));
    EXPECT_EQ(r.status, 1) << cmd;
    EXPECT_EQ(r.output, "Load " + (dir / "none.pdat") + " Error!\n") << cmd;
    r = Lex(std::string(cmd) + " " + P("none.txt") + " " + P("o.bin") + " " + P("d.pdat"));
    EXPECT_EQ(r.output, "Error Load " + (dir / "none.txt") + "\n") << cmd;
    // The line has a word and two numbers, so it serves as input for either command.
    WriteFile(dir / "unknown.txt", "zz 1 1\n");
    r = Lex(std::string(cmd) + " " + P("unknown.txt") + " " + P("o.bin") + " " + P("d.pdat"));
    EXPECT_EQ(r.status, 1) << cmd;
    EXPECT_EQ(r.output, "Error Load " + (dir / "unknown.txt") + "\n") << cmd;
    EXPECT_NE(r.err.find("lexforge: warning: 1 of 1 words of " + (dir / "unknown.txt") + " are not in "),
              std::string::npos) << r.err;
    r = Lex(std::string(cmd) + " " + P(text) + " " + P("no/o.bin") + " " + P("d.pdat"));
    EXPECT_EQ(r.status, 1) << cmd;
    EXPECT_EQ(r.output, "Error Save " + (dir / "no/o.bin") + "\n") << cmd;
    // The first three runs were given o.bin as output and failed before saving, so it must not
    // exist.
    EXPECT_FALSE(FileExists(dir / "o.bin"));
  }
}

}  // namespace
