// Commands 8 and 9 run as programs, and the real-data scripts on small
// hand-made samples of their sources.
#include <gtest/gtest.h>

#include <filesystem>

#include "hanzi2pinyin.h"
#include "test_util.h"

using testutil::BinPath;
using testutil::FileExists;
using testutil::Quote;
using testutil::ReadFile;
using testutil::RunCommand;
using testutil::SourcePath;
using testutil::TempDir;
using testutil::TextModeBytes;
using testutil::WriteFile;

namespace {

// Spelled as GBK byte escapes, so what the programs read does not depend on the encoding of this
// source file.
const std::string kZhong = "\xD6\xD0", kGuo = "\xB9\xFA";
const char* const kStrTranFiles[] = {"Xing.pdat", "Xing.wordlist", "Zi.pdat", "Zi.wordlist", "Xing2Zi.map"};
const char* const kHanziFiles[] = {"pinyin.pdat", "pinyin.wordlist", "hanzi.pdat", "hanzi.wordlist",
                                   "hanzi2pinyin.map"};

std::string Lex() { return BinPath("lexforge"); }

// Command 9 builds its files from a pair list, loads them back and answers one word from standard
// input. The table varies that input; the two runs after it use a pipe and no redirect.
TEST(Command9Test, TestWordFromStandardInput) {
  TempDir dir;
  WriteFile(dir / "pairs.txt", "abc x y\nabd\n" + kZhong + " Z\n");
  // The prefix is put straight before the file names, so its closing slash is what places
  // Xing.pdat and the others inside the directory.
  const std::string prefix = dir.path() + "/";
  const std::string head = "Build map success!\nSave to " + prefix + " Success!\nStart to testing, Please Input:\n";
  // The word asked for is the first one on standard input, without leading blanks, and is cut to
  // 1023 bytes: 1500 x come back as 1023. A source word stored without a target, abd, prints
  // nothing after the arrow, while an unknown word and an empty input print (null).
  const struct {
    std::string input, line;
  } cases[] = {
      {"abc", "abc->x y"},
      {"abd", "abd->"},
      {"q", "q->(null)"},
      {"", "->(null)"},
      {"  " + kZhong + " more", kZhong + "->Z"},
      {std::string(1500, 'x'), std::string(1023, 'x') + "->(null)"},
  };
  for (auto& c : cases) {
    WriteFile(dir / "in.txt", c.input);
    auto r = testutil::RunSplit(Lex() + " 9 " + Quote(dir / "pairs.txt") + " " + Quote(prefix) + " < " + Quote(dir / "in.txt"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, head + c.line + "\n") << c.input;
    // The abd line has no target yet counts as a stored pair, which makes 3 of 3.
    EXPECT_EQ(r.err, "lexforge: " + (dir / "pairs.txt") + ": 3 lines read, 3 pairs stored\n");
  }
  for (const char* f : kStrTranFiles) EXPECT_TRUE(FileExists(dir / f)) << f;
  // A pipe, and no standard input at all.
  auto r = testutil::RunSplit("echo abc | " + Lex() + " 9 " + Quote(dir / "pairs.txt") + " " + Quote(prefix));
  EXPECT_EQ(r.output, head + "abc->x y\n");
  // With no redirect the word read is empty, so the answer equals that of the empty input in the
  // table.
  r = testutil::RunSplit(Lex() + " 9 " + Quote(dir / "pairs.txt") + " " + Quote(prefix));
  EXPECT_EQ(r.output, head + "->(null)\n");
}

// lexforge-strtran over the files command 9 wrote: a text with source
// strings is transformed, one without any is copied as it is.
TEST(Command9Test, WholeFileConverter) {
  TempDir dir;
  WriteFile(dir / "pairs.txt", "abc x\n" + kZhong + " Z\n");
  const std::string prefix = dir.path() + "/";
  // This run is there for its files; q just gives its closing test a word to read. Its status is
  // not checked, but missing files would make the converter fail below.
  RunCommand("echo q | " + Lex() + " 9 " + Quote(dir / "pairs.txt") + " " + Quote(prefix));
  const std::string strtran = BinPath("lexforge-strtran");
  // In the first row abc becomes x and the GBK character becomes Z, while the digit, the blanks
  // and the newline come through unchanged.
  const struct {
    std::string input, output;
  } cases[] = {
      {"1 abc " + kZhong + "\n", "1 x Z\n"},
      {"nothing here\n", "nothing here\n"},
  };
  for (auto& c : cases) {
    WriteFile(dir / "in.txt", c.input);
    auto r = RunCommand(Quote(strtran) + " " + Quote(prefix) + " " + Quote(dir / "in.txt") + " " + Quote(dir / "out.txt"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadFile(dir / "out.txt"), c.output) << c.input;
  }
  auto r = RunCommand(Quote(strtran) + " --help");
  EXPECT_EQ(r.status, 0);
  // rfind at position 0 tests that the output starts with the usage line; more help text may
  // follow it.
  EXPECT_EQ(r.output.rfind("usage: lexforge-strtran PREFIX INPUT OUTPUT\n", 0), 0u) << r.output;
  EXPECT_EQ(RunCommand(Quote(strtran) + " " + Quote(prefix)).status, 2);
  // The prefix leads to names such as none-Xing.pdat, which do not exist. in.txt is still there
  // from the loop, so the resources are what fails, with status 1 and not the 2 of a wrong call.
  EXPECT_EQ(RunCommand(Quote(strtran) + " " + Quote(dir / "none-") + " " + Quote(dir / "in.txt") + " " +
                       Quote(dir / "out.txt")).status, 1);
}

// Stops the command at one stage after another: reading the pairs, finding none, saving, and
// loading back. The text printed before the failure shows how far it got.
TEST(Command9Test, Failures) {
  TempDir dir;
  const std::string prefix = dir.path() + "/";
  // Checks the exit status and hands back standard output alone, so the callers compare just the
  // messages.
  auto run = [&](const std::string& pairs, const std::string& where) {
    auto r = testutil::RunSplit("echo abc | " + Lex() + " 9 " + Quote(pairs) + " " + Quote(where));
    EXPECT_EQ(r.status, 1) << pairs;
    return r.output;
  };
  EXPECT_EQ(run(dir / "missing.txt", prefix), "Import " + (dir / "missing.txt") + " Failed!\n");
  EXPECT_FALSE(FileExists(dir / "Xing.pdat"));

  WriteFile(dir / "empty.txt", "\n \n");
  EXPECT_EQ(testutil::RunSplit(Lex() + " 9 " + Quote(dir / "empty.txt") + " " + Quote(prefix)).err,
            "lexforge: " + (dir / "empty.txt") + ": 2 lines read, 0 pairs stored; 2 lines blank: skipped (first: line 1)\n"
            "lexforge: " + (dir / "empty.txt") + ": holds no pair\n");
  // The map is reported as built even with no pair in it; the failure comes after that.
  EXPECT_EQ(run(dir / "empty.txt", prefix), "Build map success!\nImport " + (dir / "empty.txt") + " Failed!\n");
  // A failed command replaces none of its outputs.
  for (const char* f : kStrTranFiles) EXPECT_FALSE(FileExists(dir / f)) << f;

  WriteFile(dir / "pairs.txt", "abc x\n");
  // The directory no/ does not exist and is not created, so saving fails. The message names the
  // pair file, not the prefix.
  EXPECT_EQ(run(dir / "pairs.txt", dir / "no/"), "Build map success!\nSave " + (dir / "pairs.txt") + " Failed!\n");

  // Written without a fault, read back empty: the test cannot run.
  if (testutil::kWindows) GTEST_SKIP() << "needs a symbolic link to /dev/null";
  TempDir other;
  // Writes through the link vanish without an error and reads give zero bytes, so the save
  // succeeds and the load fails. A directory of that name would stop the save instead.
  std::filesystem::create_symlink("/dev/null", other / "Zi.wordlist");
  EXPECT_EQ(run(dir / "pairs.txt", other.path() + "/"),
            "Build map success!\nSave to " + other.path() + "/ Success!\nStart to testing, Please Input:\nLoad " +
                other.path() + "/ Failed!\n");
}

TEST(Command8Test, ResourcesAndReports) {
  // The output directory may be given with or without its closing slash. Each spelling gets a new
  // scratch directory, so files of the first round cannot satisfy the second.
  for (std::string out : {"out", "out/"}) {
    TempDir dir;
    std::filesystem::create_directory(dir / "out");
    // The first character has the readings a and c and goes to the multi report with two lines;
    // the second has b alone and goes to the single report.
    WriteFile(dir / "hp.txt", kZhong + " a\n" + kGuo + " b\n" + kZhong + " c\n");
    // Run inside the scratch directory, because the reports go to the working directory while the
    // five resources go to out.
    auto r = testutil::RunSplit(testutil::InDir(dir.path()) + Lex() + " 8 hp.txt " + out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "Build map success!\n");
    EXPECT_EQ(r.err, "lexforge: hp.txt: 3 lines read, 3 pairs stored\n");
    for (const char* f : kHanziFiles) EXPECT_TRUE(FileExists(dir / "out/" + f)) << f;
    EXPECT_EQ(ReadFile(dir / CHanzi2Pinyin::kSingleReport), TextModeBytes(kGuo + "\tb\n"));
    EXPECT_EQ(ReadFile(dir / CHanzi2Pinyin::kMultiReport), TextModeBytes(kZhong + "\ta\n" + kZhong + "\tc\n"));
  }
}

TEST(Command8Test, Failures) {
  TempDir dir;
  auto run = [&](const std::string& text, const std::string& out) {
    auto r = testutil::RunSplit(testutil::InDir(dir.path()) + Lex() + " 8 " + text + " " + out);
    EXPECT_EQ(r.status, 1) << text;
    return r.output;
  };
  EXPECT_EQ(run("missing.txt", "."), "Import missing.txt Failed!\n");
  // An empty file can be read, so the map is still reported as built; what fails the command is
  // that there are no pairs.
  WriteFile(dir / "empty.txt", "");
  EXPECT_EQ(run("empty.txt", "."), "Build map success!\nPinyin2WordTxtfile empty.txt failed!\nImport empty.txt Failed!\n");
  // One line with a character but no reading, then a blank line: each reason for skipping is
  // counted apart and names its own first line.
  WriteFile(dir / "odd.txt", kZhong + "\n\n");
  EXPECT_EQ(testutil::RunSplit(testutil::InDir(dir.path()) + Lex() + " 8 odd.txt .").err,
            "lexforge: odd.txt: 2 lines read, 0 pairs stored; 1 line with one word only: skipped (first: line 1); 1 "
            "line blank: skipped (first: line 2)\nlexforge: odd.txt: holds no pair of two known words\n");
  WriteFile(dir / "hp.txt", kZhong + " a\n");
  EXPECT_EQ(run("hp.txt", "no/such/dir"), "Build map success!\nSave hp.txt Failed!\n");
  // The failed imports had the working directory as output, so a resource written too early would
  // show up here, as would a report.
  for (const char* f : {"pinyin.pdat", "单音字.txt", "多音字.txt"}) EXPECT_FALSE(FileExists(dir / f)) << f;
}

// The preparation scripts and checks of tools/, on tiny samples of the
// real sources (the full runs need the opencc and unicode-data packages).
TEST(RealDataScripts, HanziPinyinFromUnihanSample) {
  if (testutil::kWindows) GTEST_SKIP() << "runs a bash script";
  TempDir dir;
  // U+4E2D should give two readings. The comment and the kCantonese line must be passed over, and
  // U+6B38 must survive the loss of its second reading.
  WriteFile(dir / "Unihan_Readings.txt",
            "# comment\n"
            "U+4E2D\tkCantonese\tzung1\n"
            "U+4E2D\tkMandarin\tzh\xC5\x8Dng zh\xC3\xB2ng\n"  // two readings
            "U+56FD\tkMandarin\tgu\xC3\xB3\n"
            "U+570B\tkMandarin\tgu\xC3\xB3\n"
            "U+6B38\tkMandarin\t\xC7\x8E" "i \xC3\xAA\xCC\x84\n"  // second reading not in GBK
            "U+20000\tkMandarin\th\xC4\x93\n");                 // character not in GBK
  auto r = RunCommand(Quote(SourcePath("tools/hanzi_pinyin_real.sh")) + " -u " + Quote(dir / "Unihan_Readings.txt") +
                      " -b " + Quote(LEXFORGE_BIN_DIR) + " " + Quote(dir / "work"));
  EXPECT_EQ(r.status, 0) << r.output;
  // Single are U+56FD, U+570B and U+6B38, the last with one reading left; the 2 lines of the multi
  // report are both U+4E2D.
  EXPECT_NE(r.output.find("single-reading 3 characters, multi-reading 2 lines for 1 characters"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("in GBK 4, left out 1 (+1 readings)"), std::string::npos) << r.output;
}

TEST(RealDataScripts, StrTranFromTableSample) {
  if (testutil::kWindows) GTEST_SKIP() << "runs a bash script";
  TempDir dir;
  std::filesystem::create_directory(dir / "tables");
  WriteFile(dir / "tables/TSPhrases.txt", "\xE4\xB8\xAD\xE5\x9C\x8B\t\xE4\xB8\xAD\xE5\x9B\xBD\n");  // 中國 -> 中国
  WriteFile(dir / "tables/TSCharacters.txt",
            "\xE5\x9C\x8B\t\xE5\x9B\xBD \xE5\x9B\xAF\n"  // 國 -> 国 (first of two)
            "\xE7\x99\xBC\t\xE5\x8F\x91\n"               // 發 -> 发
            "\xF0\xA0\x80\x80\t\xF0\xA0\x80\x80\n");     // not in GBK
  auto r = RunCommand(Quote(SourcePath("tools/strtran_real.sh")) + " -l 50 -t " + Quote(dir / "tables") + " -b " +
                      Quote(LEXFORGE_BIN_DIR) + " " + Quote(dir / "work"));
  EXPECT_EQ(r.status, 0) << r.output;
  // One phrase and three characters make 4 entries; the last character has no GBK form and is
  // dropped.
  EXPECT_NE(r.output.find("entries 4, written 3, dropped (not GBK) 1"), std::string::npos) << r.output;
  // The phrase comes before the single characters, and of the two targets of the second entry just
  // the first is kept.
  EXPECT_EQ(ReadFile(dir / "work/pairs.txt"), "\xD6\xD0\x87\xF8 \xD6\xD0\xB9\xFA\n\x87\xF8 \xB9\xFA\n\xB0\x6C \xB7\xA2\n");
  // Every line of the generated text is made of entries, so all of it is transformed.
  std::string out = ReadFile(dir / "work/ours.gbk");
  // The expected results D6D0, B9FA and B7A2 contain neither 87 nor B0, so a plain byte search
  // cannot match by accident across two characters.
  EXPECT_EQ(out.find("\x87\xF8"), std::string::npos);
  EXPECT_EQ(out.find("\xB0\x6C"), std::string::npos);
}

}  // namespace
