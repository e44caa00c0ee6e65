// The library through its C header, on small fixtures in every encoding.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "TermSiftAPI.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::WriteFile;

// The same words in each encoding: 中国, 中国人, 人民, 民.
struct EncodingFixture {
  // Passed unchanged to TS_Init as its encoding argument. The cases run from 0 to 3, and
  // InitFailures expects -1 and 4 to be refused.
  int encoding;
  std::string zhongguo, ren, min;
  std::string straddle;  // last byte of 人 and first byte of 民: never a match
};

// Encodings 0 and 3 have the same bytes here, and the persistence test relies on that when it lets
// one open the other's dictionary. In the row for 1, 人 ends in BA and 民 starts with E6, which
// gives the straddling pair BA E6.
const EncodingFixture kFixtures[] = {
    {0, "\xD6\xD0\xB9\xFA", "\xC8\xCB", "\xC3\xF1", "\xCB\xC3"},
    {1, "\xE4\xB8\xAD\xE5\x9B\xBD", "\xE4\xBA\xBA", "\xE6\xB0\x91", "\xBA\xE6"},
    // BIG5 人 is A4 48: its trail is the ASCII letter H
    {2, "\xA4\xA4\xB0\xEA", "\xA4\x48", "\xA5\xC1", "\x48\xA5"},
    {3, "\xD6\xD0\xB9\xFA", "\xC8\xCB", "\xC3\xF1", "\xCB\xC3"},
};

// gtest finds this by its name and signature and uses it to print the parameter in failure
// messages, instead of dumping the raw bytes of the struct.
void PrintTo(const EncodingFixture& f, std::ostream* os) { *os << "encoding " << f.encoding; }

class LibraryTest : public ::testing::Test {
 protected:
  // The library's state belongs to the process, not to the fixture, so it is closed here even when
  // an ASSERT ended the test early. Tests that have already called TS_Exit reach this too, so a
  // repeated exit has to be harmless.
  void TearDown() override { TS_Exit(); }
  // Creates the directory on first use and accepts one that exists, so tests can call it in the
  // middle of an expression. Its contents stay between calls, which is what the tests that reopen
  // the dictionary need.
  std::string Dict() {
    fs::create_directories(dir / "dict");
    return dir / "dict";
  }
  // A failed ASSERT returns only from this helper, not from the test that called it, so the test
  // goes on with the failure recorded.
  void InitOrDie(int encoding) { ASSERT_NE(0, TS_Init(Dict().c_str(), encoding, 0)) << TS_GetLastErrorMsg(); }
  // Returns the library's count, or -1. Each call overwrites the same import.txt, so the text of
  // an earlier import is gone.
  int Import(const std::string& text, bool replace = true) {
    WriteFile(dir / "import.txt", text);
    return TS_ImportUserDict((dir / "import.txt").c_str(), replace, 0);
  }
  // Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
  std::string Export() {
    EXPECT_GE(TS_ExportDict((dir / "export.txt").c_str(), 0), 0);
    return ReadFile(dir / "export.txt");
  }
  // gtest builds a new fixture object for each test, so no files carry over. TearDown runs before
  // this member is destroyed, so the library is closed while the directory still exists.
  testutil::TempDir dir;
};

class EncodingTest : public LibraryTest, public ::testing::WithParamInterface<EncodingFixture> {};

// The terms overlap on purpose. At offset 0 both 中国 and 中国人 match and the longer wins. That uses
// up the 人 of 人民, so the 民 after it is left unmatched. The straddling pair must not be found at
// all.
TEST_P(EncodingTest, ScansLeftmostLongestOnCharacterBoundaries) {
  const EncodingFixture& f = GetParam();
  InitOrDie(f.encoding);
  std::string terms = f.zhongguo + "\tplace\t2\n" + f.zhongguo + f.ren + "\n" + f.ren + f.min + "\nH\n" + f.straddle + "\n";
  ASSERT_EQ(5, Import(terms));
  // 中国人 民 人 中国 H
  std::string text = f.zhongguo + f.ren + f.min + f.ren + f.zhongguo + "H";
  // Byte offset of the second 中国, which follows 中国人民人. With two-byte characters it is 4 + 2*2 + 2
  // = 10, and in encoding 1 it is 6 + 2*3 + 3 = 15.
  std::size_t second = f.zhongguo.size() + 2 * f.ren.size() + f.min.size();
  std::string expected = f.zhongguo + f.ren + "\tuser\t0\n" + f.zhongguo + "\tplace\t" + std::to_string(second) +
                         "\nH\tuser\t" + std::to_string(text.size() - 1) + "\n";
  // In BIG5 the second 人 ends in the byte of H and lies outside any match, so a scan that ignored
  // character boundaries would report an extra H at offset 9.
  EXPECT_EQ(expected, TS_ScanDetail(text.c_str(), 0));

  // The text is there twice, so the counts double: 中国 scores 2 hits * weight 2 = 4, while 中国人 and
  // H score 2 * 1 = 2 and tie.
  WriteFile(dir / "text.txt", text + "\n" + text);
  // Highest score first, ties in byte order of the terms.
  std::vector<std::string> lines = {f.zhongguo + "\tplace\t2\t4\n", f.zhongguo + f.ren + "\tuser\t2\t2\n", "H\tuser\t2\t2\n"};
  // std::string compares bytes as unsigned, so H (48) sorts before a lead byte such as D6 or E4.
  if (lines[2] < lines[1]) std::swap(lines[1], lines[2]);
  EXPECT_EQ(lines[0] + lines[1] + lines[2], TS_ScanFile((dir / "text.txt").c_str(), 0));
  std::string detail = TS_ScanFileDetail((dir / "text.txt").c_str(), 0);
  // Three hits in each of the two copies, one line per hit.
  EXPECT_EQ(6, std::count(detail.begin(), detail.end(), '\n'));
}

TEST_P(EncodingTest, DictionaryPersistsAndRefusesAnotherEncoding) {
  const EncodingFixture& f = GetParam();
  InitOrDie(f.encoding);
  ASSERT_EQ(1, Import(f.zhongguo + "\tplace\t2.5\n"));
  TS_Exit();
  InitOrDie(f.encoding);
  EXPECT_EQ(f.zhongguo + "\tplace\t2.5\n", Export());
  TS_Exit();
  for (int other = 0; other <= 3; ++other) {
    // Only 0 and 3 are divisible by 3 in this range, so they accept each other's dictionary. For
    // example, 3 then 0 opens, while 2 then 3 is refused because 2 % 3 is not 0.
    bool sameBytes = other == f.encoding || (other % 3 == 0 && f.encoding % 3 == 0);
    EXPECT_EQ(sameBytes, TS_Init(Dict().c_str(), other, 0) != 0) << f.encoding << " then " << other;
    if (!sameBytes) {
      EXPECT_NE(std::string::npos, std::string(TS_GetLastErrorMsg()).find("terms, not"));
    }
    TS_Exit();
  }
}

// gtest allows only letters, digits and underscores in these names and needs them to be unique, so
// the encoding number is used instead of the printed parameter.
INSTANTIATE_TEST_SUITE_P(Encodings, EncodingTest, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return "encoding" + std::to_string(info.param.encoding); });

TEST_F(LibraryTest, InitFailures) {
  WriteFile(dir / "plain", "x");
  // Each case has one thing wrong: a missing directory, a plain file in its place, an empty path,
  // or a valid directory with an encoding just outside 0 to 3.
  const std::pair<std::string, int> cases[] = {
      {dir / "missing", 1}, {dir / "plain", 1}, {"", 1}, {Dict(), -1}, {Dict(), 4}};
  for (const auto& [path, encoding] : cases) {
    EXPECT_EQ(0, TS_Init(path.c_str(), encoding, 0)) << path << " " << encoding;
    EXPECT_STRNE("", TS_GetLastErrorMsg());
    EXPECT_EQ(-1, TS_ExportDict((dir / "e.txt").c_str(), 0)) << "no state after a failed init";
  }
  EXPECT_EQ(0, TS_Init(nullptr, 1, 0));
}

TEST_F(LibraryTest, ReadOnlyDirectoryIsRefused) {
  if (testutil::kWindows) GTEST_SKIP() << "POSIX permissions";
  fs::permissions(Dict(), fs::perms::owner_read | fs::perms::owner_exec);
  // A superuser can write in spite of the mode bits, and then the refusal could not be seen.
  // Trying to create a file shows whether the permissions take effect.
  if (testutil::RunCommand("touch " + testutil::Quote(Dict() + "/probe")).status == 0)
    GTEST_SKIP() << "running with rights that ignore permissions";
  EXPECT_EQ(0, TS_Init(Dict().c_str(), 1, 0));
  EXPECT_NE(std::string::npos, std::string(TS_GetLastErrorMsg()).find("cannot be written"));
}

TEST_F(LibraryTest, EveryCallFailsOutsideInitAndExit) {
  std::string f = dir / "f.txt";
  WriteFile(f, "abc");
  // Round 0 runs before any TS_Init, round 1 after an init and exit, and both must behave alike.
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      InitOrDie(1);
      TS_Exit();
    }
    EXPECT_EQ(-1, TS_ImportUserDict(f.c_str(), true, 0));
    EXPECT_EQ(-1, TS_DeleteUserDict(f.c_str(), 0));
    EXPECT_EQ(-1, TS_ExportDict(f.c_str(), 0));
    EXPECT_EQ(-1, TS_ScanLine(f.c_str(), f.c_str(), 0, 0));
    EXPECT_EQ(-1, TS_ScanStat(f.c_str(), 0));
    EXPECT_EQ(-1, TS_ScanDir(dir.path().c_str(), f.c_str(), 0, 0));
    EXPECT_EQ(-1, TS_ScanResultFilter(f.c_str(), f.c_str(), 1));
    EXPECT_EQ(-1, TS_StatResultFilter(f.c_str(), f.c_str(), 1));
    EXPECT_EQ(-1, TS_Decrypt(f.c_str(), f.c_str()));
    EXPECT_STREQ("", TS_ScanDetail("abc", 0));
    EXPECT_STREQ("", TS_ScanFile(f.c_str(), 0));
    EXPECT_STREQ("", TS_ScanFileDetail(f.c_str(), 0));
    EXPECT_NE(std::string::npos, std::string(TS_GetLastErrorMsg()).find("not initialised"));
    // The same file was given as input and as output above, so its unchanged content shows that
    // the refused calls wrote nothing.
    EXPECT_EQ("abc", ReadFile(f));
  }
}

TEST_F(LibraryTest, MissingArgumentsAndFilesFail) {
  InitOrDie(1);
  EXPECT_EQ(-1, TS_ImportUserDict(nullptr, true, 0));
  EXPECT_EQ(-1, TS_ScanLine((dir / "none.txt").c_str(), nullptr, 0, 0));
  EXPECT_STREQ("", TS_ScanDetail(nullptr, 0));
  EXPECT_EQ(-1, TS_ImportUserDict((dir / "none.txt").c_str(), true, 0));
  EXPECT_NE(std::string::npos, std::string(TS_GetLastErrorMsg()).find("none.txt"));
  EXPECT_STREQ("", TS_ScanFile((dir / "none.txt").c_str(), 0));
  EXPECT_STRNE("", TS_GetLastErrorMsg());
  EXPECT_EQ(-1, TS_ScanDir((dir / "none").c_str(), (dir / "r.txt").c_str(), 0, 0));
  // An empty result is also what a failure returns, so a caller can tell the two apart only by the
  // error message, which has to be empty here.
  EXPECT_STREQ("", TS_ScanDetail("x", 0));
  EXPECT_STREQ("", TS_GetLastErrorMsg()) << "a success clears the message";
}

TEST_F(LibraryTest, ImportParsesTheTextFormat) {
  InitOrDie(1);
  // BOM, CRLF, defaults, empty lines and fields, a bad weight, a repeated term
  std::string text = "\xEF\xBB\xBF" "alpha\r\nbeta\tcls\r\n\ngamma\t\t3\n\tnoterm\ndelta\tx\tnan\nepsilon\tx\t2x\n"
                     "beta\tcls2\t-0.5\nzeta\t\t1e3";
  // Counts accepted lines, not distinct terms: alpha, beta, gamma, beta again and zeta make 5,
  // though only four terms are stored. The line without a term and the weights nan and 2x are
  // skipped. The later beta line wins, and an empty class or weight becomes user or 1.
  EXPECT_EQ(5, Import(text));
  EXPECT_EQ("alpha\tuser\t1\nbeta\tcls2\t-0.5\ngamma\tuser\t3\nzeta\tuser\t1000\n", Export());
}

TEST_F(LibraryTest, ImportReplacesOrMergesAndDeleteRemoves) {
  InitOrDie(1);
  ASSERT_EQ(2, Import("a\nb\tk\t2\n"));
  // Merging overwrites the class and weight of a term already present, and such a line counts as
  // well: b and c give 2.
  EXPECT_EQ(2, Import("b\tm\t3\nc\n", false));
  EXPECT_EQ("a\tuser\t1\nb\tm\t3\nc\tuser\t1\n", Export());
  EXPECT_EQ(1, Import("d\n", true));
  EXPECT_EQ("d\tuser\t1\n", Export());
  ASSERT_EQ(3, Import("a\nb\nc\n", false));
  WriteFile(dir / "del.txt", "b\tignored\t9\nzz\nc\n");
  // Only the term column matters for deletion, and a term that is not in the dictionary, like zz,
  // is not counted.
  EXPECT_EQ(2, TS_DeleteUserDict((dir / "del.txt").c_str(), 0));
  EXPECT_EQ("a\tuser\t1\nd\tuser\t1\n", Export());
  EXPECT_STREQ("a\tuser\t1\n", TS_ScanDetail("xa", 0));
  TS_Exit();
  InitOrDie(1);
  EXPECT_EQ("a\tuser\t1\nd\tuser\t1\n", Export()) << "changes were saved";
}

TEST_F(LibraryTest, FailedSaveLeavesTheDictionaryAsItWas) {
  InitOrDie(1);
  ASSERT_EQ(1, Import("a\n"));
  fs::remove(Dict() + "/userdict.tsd");
  fs::create_directory(Dict() + "/userdict.tsd");  // the rename onto it fails
  // The import must fail as a whole: the checks below find b neither in the export nor in a scan,
  // so the dictionary in memory has to match what was last saved.
  EXPECT_EQ(-1, Import("b\n", false));
  EXPECT_NE(std::string::npos, std::string(TS_GetLastErrorMsg()).find("userdict.tsd"));
  EXPECT_EQ("a\tuser\t1\n", Export());
  EXPECT_STREQ("", TS_ScanDetail("b", 0));
  WriteFile(dir / "del.txt", "a\n");
  EXPECT_EQ(-1, TS_DeleteUserDict((dir / "del.txt").c_str(), 0));
  EXPECT_EQ("a\tuser\t1\n", Export());
}

TEST_F(LibraryTest, DecryptWritesTheTextOfAStoredDictionary) {
  InitOrDie(0);
  ASSERT_EQ(3, Import("b\tk\t0.25\na\n\xD6\xD0\t\xC0\xE0\n"));
  std::string stored = Dict() + "/userdict.tsd";
  EXPECT_EQ(3, TS_Decrypt(stored.c_str(), (dir / "plain.txt").c_str()));
  EXPECT_EQ(Export(), ReadFile(dir / "plain.txt"));
  // The decrypted text is not itself a stored dictionary. The refusal has to come before the
  // output is created, as the next line checks.
  EXPECT_EQ(-1, TS_Decrypt((dir / "plain.txt").c_str(), (dir / "x.txt").c_str()));
  EXPECT_FALSE(fs::exists(dir / "x.txt"));
}

TEST_F(LibraryTest, DamagedDictionaryFilesAreRefused) {
  InitOrDie(1);
  ASSERT_EQ(3, Import("alpha\tk\t2\nbeta\ngamma\n"));
  TS_Exit();
  std::string stored = Dict() + "/userdict.tsd";
  const std::string good = ReadFile(stored);
  // Every cut short file, and terms out of order.
  for (std::size_t n = 0; n < good.size(); ++n) {
    WriteFile(stored, good.substr(0, n));
    EXPECT_EQ(-1, TS_Decrypt(stored.c_str(), (dir / "out.txt").c_str())) << n;
    EXPECT_EQ(0, TS_Init(Dict().c_str(), 1, 0)) << n;
  }
  WriteFile(stored, good + "x");
  EXPECT_EQ(0, TS_Init(Dict().c_str(), 1, 0));
  // Random damage: a damaged file is refused, or it is a dictionary whose
  // text (as exported and as decrypted) imports back to the same dictionary.
  const unsigned seed = 5;
  // The fixed seed makes the damage the same on every run, so a reported round can be repeated.
  std::mt19937 rng(seed);
  int loaded = 0;
  for (int round = 0; round < 500; ++round) {
    std::string bad = good;
    // Up to three bytes change. Positions can coincide and a new byte can equal the old one, so
    // some rounds do less damage.
    for (int k = 0; k < 3; ++k) bad[rng() % bad.size()] = static_cast<char>(rng());
    WriteFile(stored, bad);
    const std::string what = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
    if (!TS_Init(Dict().c_str(), 1, 0)) continue;
    ++loaded;
    // The result is ignored. The call makes the library search with whatever terms the damaged
    // file gave it.
    TS_ScanDetail("alpha beta gamma", 0);
    const std::string text = Export();
    // Has to run before the import below, which saves the dictionary and so replaces the damaged
    // file.
    EXPECT_GE(TS_Decrypt(stored.c_str(), (dir / "plain.txt").c_str()), 0) << what << ": loaded, but TS_Decrypt refuses it";
    EXPECT_EQ(text, ReadFile(dir / "plain.txt")) << what << ": TS_Decrypt and TS_ExportDict differ";
    Import(text);
    EXPECT_EQ(Export(), text) << what << ": the exported text does not import back to the same dictionary";
    TS_Exit();
  }
  EXPECT_GT(loaded, 0) << "no damaged file loaded: the import-back check never ran";
}

TEST_F(LibraryTest, ScanLineStatAndFilters) {
  InitOrDie(1);
  ASSERT_EQ(3, Import("tab\\x\tcls\t2\nb\nc\t\t0.5\n"));
  // a term holding a backslash is escaped in reports
  WriteFile(dir / "in.txt", "b tab\\x b\nnothing\r\nc c c\n\nb");
  EXPECT_EQ(4, TS_ScanLine((dir / "in.txt").c_str(), (dir / "r.txt").c_str(), 0, 0));
  EXPECT_EQ("#termsift result\n1\tb\tuser\t2\t2\n1\ttab\\\\x\tcls\t1\t2\n3\tc\tuser\t3\t1.5\n5\tb\tuser\t1\t1\n",
            ReadFile(dir / "r.txt"));
  TS_ScanDetail("tab\\x", 0);  // stats count every scan since TS_Init
  EXPECT_EQ(3, TS_ScanStat((dir / "s.txt").c_str(), 0));
  EXPECT_EQ("#termsift stat\ntab\\\\x\tcls\t2\t4\nb\tuser\t3\t3\nc\tuser\t3\t1.5\n", ReadFile(dir / "s.txt"));

  // The threshold is inclusive: both rows scoring exactly 2 stay, while 1.5 and 1 go.
  EXPECT_EQ(2, TS_ScanResultFilter((dir / "r.txt").c_str(), (dir / "rf.txt").c_str(), 2.0f));
  EXPECT_EQ("#termsift result\n1\tb\tuser\t2\t2\n1\ttab\\\\x\tcls\t1\t2\n", ReadFile(dir / "rf.txt"));
  EXPECT_EQ(1, TS_StatResultFilter((dir / "s.txt").c_str(), (dir / "sf.txt").c_str(), 3.5f));
  EXPECT_EQ("#termsift stat\ntab\\\\x\tcls\t2\t4\n", ReadFile(dir / "sf.txt"));
  // Nothing passing the threshold is a success with 0 rows, and the output still gets its header.
  EXPECT_EQ(0, TS_StatResultFilter((dir / "s.txt").c_str(), (dir / "sf.txt").c_str(), 1e30f));
  EXPECT_EQ("#termsift stat\n", ReadFile(dir / "sf.txt"));

  // The wrong kind or a damaged line is refused and the output left alone.
  WriteFile(dir / "keep.txt", "untouched");
  EXPECT_EQ(-1, TS_ScanResultFilter((dir / "s.txt").c_str(), (dir / "keep.txt").c_str(), 0));
  EXPECT_EQ(-1, TS_StatResultFilter((dir / "r.txt").c_str(), (dir / "keep.txt").c_str(), 0));
  for (const char* damaged : {"#termsift stat\nb\tuser\t3\n", "#termsift stat\nb\tuser\tx\t3\n",
                              "#termsift stat\nb\tuser\t3\tnan\n", "#termsift stat\nb\\q\tuser\t3\t3\n", "",
                              // cut short inside the last score (217830 read as 2178), or before its LF
                              "#termsift stat\nb\tuser\t3\t217830\nc\tuser\t3\t2178", "#termsift stat\nb\tuser\t3\t3"}) {
    WriteFile(dir / "bad.txt", damaged);
    EXPECT_EQ(-1, TS_StatResultFilter((dir / "bad.txt").c_str(), (dir / "keep.txt").c_str(), 0)) << damaged;
  }
  EXPECT_EQ("untouched", ReadFile(dir / "keep.txt"));
}

TEST_F(LibraryTest, ScanDirTakesRegularFilesOnly) {
  if (testutil::kWindows) GTEST_SKIP() << "symbolic links";
  InitOrDie(1);
  ASSERT_EQ(3, Import("a\nb\t\t5\nc\n"));
  fs::create_directories(dir / "tree/sub");
  fs::create_directories(dir / "elsewhere");
  WriteFile(dir / "tree/one.txt", "a a a b c");
  WriteFile(dir / "tree/sub/two.txt", "c");
  WriteFile(dir / "elsewhere/three.txt", "a");
  fs::create_symlink(dir / "elsewhere/three.txt", dir / "tree/link.txt");
  fs::create_directory_symlink(dir / "elsewhere", dir / "tree/linkdir");
  std::string tree = dir / "tree";
  std::string result = dir / "tree/result.txt";
  WriteFile(result, "a a a a a a a a\n");  // an old result inside the directory is no text

  // A top of 2 keeps the two best terms of the file: b with 1 * 5 and a with 3 * 1, leaving out c
  // with 1. The old result file would have added a row for its eight a's.
  EXPECT_EQ(2, TS_ScanDir(tree.c_str(), result.c_str(), 2, 0));
  EXPECT_EQ("#termsift result\n" + tree + "/one.txt\tb\tuser\t1\t5\n" + tree + "/one.txt\ta\tuser\t3\t3\n",
            ReadFile(result));
  // A top of 0 sets no limit, and the last argument turns on recursion. The linked file and
  // directory both lead to an a that must not show up.
  EXPECT_EQ(4, TS_ScanDir(tree.c_str(), result.c_str(), 0, 1));
  EXPECT_EQ("#termsift result\n" + tree + "/one.txt\tb\tuser\t1\t5\n" + tree + "/one.txt\ta\tuser\t3\t3\n" + tree +
                "/one.txt\tc\tuser\t1\t1\n" + tree + "/sub/two.txt\tc\tuser\t1\t1\n",
            ReadFile(result));
  EXPECT_EQ(4, TS_ScanResultFilter(result.c_str(), (dir / "f.txt").c_str(), 0));

  // TS_ScanDirEx writes the same with its flags and counts what it could
  // not read; unknown flags are refused before anything is written.
  const std::string full = ReadFile(result);
  // Starts at a value no count can have, so the 0 expected below shows that the call stored it.
  int unread = -1;
  EXPECT_EQ(4, TS_ScanDirEx(tree.c_str(), result.c_str(), 0, TS_SCAN_RECURSIVE | TS_SCAN_SKIP_UNREADABLE, &unread));
  EXPECT_EQ(0, unread);
  EXPECT_EQ(full, ReadFile(result));
  EXPECT_EQ(2, TS_ScanDirEx(tree.c_str(), result.c_str(), 2, 0, nullptr));
  const std::string flat = ReadFile(result);
  EXPECT_EQ(-1, TS_ScanDirEx(tree.c_str(), result.c_str(), 0, TS_SCAN_RECURSIVE | 4, &unread));
  // The message names only the unknown bit, without the valid recursive flag that was given with
  // it.
  EXPECT_STREQ("unknown flags 4 of TS_ScanDirEx", TS_GetLastErrorMsg());
  EXPECT_EQ(0, unread);
  EXPECT_EQ(flat, ReadFile(result));
}

TEST_F(LibraryTest, OutputsNamingAnInputOrTheDictionaryAreRefused) {
  InitOrDie(1);
  ASSERT_EQ(2, Import("a\nb\n"));
  const std::string stored = Dict() + "/userdict.tsd";
  const std::string good = ReadFile(stored);
  WriteFile(dir / "r.txt", "#termsift result\n1\ta\tuser\t1\t1\n");
  WriteFile(dir / "text.txt", "a b\n");
  const std::string r = dir / "r.txt", text = dir / "text.txt";
  // The calls run in order while the array is initialised, so all five are done before the loop
  // checks them. The stat case spells the dictionary's path with an extra "/./", so comparing path
  // strings alone would not catch it.
  struct Case {
    const char* what;
    int result;
    std::string file;  // what must be left as it was
  } cases[] = {
      {"decrypt onto itself", TS_Decrypt(stored.c_str(), stored.c_str()), stored},
      {"export onto the dictionary", TS_ExportDict(stored.c_str(), 0), stored},
      {"stat onto the dictionary", TS_ScanStat((Dict() + "/./userdict.tsd").c_str(), 0), stored},
      {"filter onto its input", TS_ScanResultFilter(r.c_str(), r.c_str(), 0), r},
      {"scan onto its text", TS_ScanLine(text.c_str(), text.c_str(), 0, 0), text},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(-1, c.result) << c.what;
    EXPECT_NE(std::string(TS_GetLastErrorMsg()).find("nothing written"), std::string::npos) << c.what;
  }
  EXPECT_EQ(good, ReadFile(stored));
  EXPECT_EQ("#termsift result\n1\ta\tuser\t1\t1\n", ReadFile(r));
  EXPECT_EQ("a b\n", ReadFile(text));
  TS_Exit();
  InitOrDie(1);
  EXPECT_EQ("a\tuser\t1\nb\tuser\t1\n", Export());
}

TEST_F(LibraryTest, ThreadsScanWhileAnotherImports) {
  InitOrDie(1);
  ASSERT_EQ(2, Import("alpha\nbeta\t\t2\n"));
  WriteFile(dir / "more.txt", "gamma\n");
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads run. The rest is shared
    // by reference.
    threads.emplace_back([&, t] {
      // Each thread's own text; its result must never be another thread's.
      const std::string text = std::string(static_cast<size_t>(t), ' ') + "alpha beta";
      const std::string want = "alpha\tuser\t" + std::to_string(t) + "\nbeta\tuser\t" + std::to_string(t + 6) + "\n";
      for (int i = 0; i < 300; ++i) {
        const char* got = TS_ScanDetail(text.c_str(), 0);
        TS_GetLastErrorMsg();
        std::this_thread::yield();  // other threads' texts in between
        // Each thread writes only to its own element, so the counters need no lock. They are read
        // after the joins.
        if (want != got) ++wrong[static_cast<size_t>(t)];
      }
    });
  }
  threads.emplace_back([&] {
    // gamma occurs in none of the scanned texts, so these imports change the dictionary during the
    // scans without changing any expected result.
    for (int i = 0; i < 20; ++i) TS_ImportUserDict((dir / "more.txt").c_str(), false, 0);
  });
  for (auto& th : threads) th.join();
  EXPECT_EQ(std::vector<int>(4, 0), wrong);
  EXPECT_EQ("alpha\tuser\t1\nbeta\tuser\t2\ngamma\tuser\t1\n", Export());
}

TEST_F(LibraryTest, ReturnedTextStaysUntilTheNextCall) {
  InitOrDie(1);
  ASSERT_EQ(1, Import("a\n"));
  const char* text = TS_ScanDetail("aa", 0);
  // Fetching the error message must not overwrite or free the text returned before it, so a caller
  // may check for an error before using the result.
  TS_GetLastErrorMsg();
  EXPECT_STREQ("a\tuser\t0\na\tuser\t1\n", text);
}

}  // namespace
