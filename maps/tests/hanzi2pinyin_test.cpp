/*
 * Checks the builder that turns a text of hanzi and readings into two dictionaries, two word
 * lists, a map and two reports. Import parses the text, builds the parts and saves them; Save can
 * be called again, and WriteReports then splits the hanzi by whether they have one reading or
 * several. The tests share a scratch directory that is also the working directory, because the
 * reports land there while the resources go to the output directory. Hand-made cases, blocked
 * files and random texts compared with a simple model cover the results and the return codes.
 */
#include "hanzi2pinyin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "fixtures.h"
#include "id_maps.h"
#include "pdat.h"
#include "test_util.h"
#include "word_list.h"

using testutil::FileExists;
using testutil::ReadFile;
using testutil::ScopedChdir;
using testutil::TempDir;
using testutil::TextModeBytes;
using testutil::WriteFile;

namespace {

// GBK characters.
const std::string kA = "\xB0\xA1", kB = "\xD6\xD0", kC = "\xB9\xFA", kD = "\xCE\xC4";
// The UTF-8 mark, although the text after it is GBK; the importer has to skip it in either case.
const std::string kBom = "\xEF\xBB\xBF";
// Longer than two reads of 4096 bytes, so words parted by it cannot come from the same read.
const std::string kGap(9000, ' ');
// In the order in which Save writes them. SaveStopsAtTheFirstFailure derives the expected return
// code from the position, so the order matters.
const char* const kFiles[] = {"pinyin.pdat", "pinyin.wordlist", "hanzi.pdat", "hanzi.wordlist", "hanzi2pinyin.map"};

// A builder writing into out/ of a scratch directory that is also the
// working directory (where the reports go).
class Hanzi2PinyinTest : public testing::Test {
 protected:
  Hanzi2PinyinTest() : cd_(dir_.path()), log_(dir_.path()) { std::filesystem::create_directory(dir_ / "out"); }

  // Imports `text`; returns Import's result, stdout in output_.
  int32_t Import(CHanzi2Pinyin& b, const std::string& text) {
    WriteFile(dir_ / "hp.txt", text);
    // No assertion may return between the start and the end of the capture, or the next capture
    // would abort the run.
    testing::internal::CaptureStdout();
    int32_t r = b.Import((dir_ / "hp.txt").c_str());
    output_ = testing::internal::GetCapturedStdout();
    return r;
  }
  std::string Single() { return ReadFile(dir_ / CHanzi2Pinyin::kSingleReport); }
  std::string Multi() { return ReadFile(dir_ / CHanzi2Pinyin::kMultiReport); }

  // Must stay the first member: cd_ and log_ are initialised from it, and as members are destroyed
  // in reverse order, both are undone before it goes.
  TempDir dir_;
  ScopedChdir cd_;
  fixtures::ErrorLog log_;
  std::string output_;
};

TEST_F(Hanzi2PinyinTest, Reports) {
  // Readings are numbered by first occurrence in the whole file, not per hanzi: with the lines kB
  // y, kA x, kA y, y is 0 and x is 1, so kA lists y first. ba and BA are one reading, shown as BA,
  // the later spelling.
  struct Case {
    const char* what;
    std::string text, single, multi;
  } cases[] = {
      {"second reading later", kA + " a\n" + kB + " b\n" + kA + " c\n", kB + "\tb\n", kA + "\ta\n" + kA + "\tc\n"},
      {"single characters, last included", kA + " a\n" + kB + " b\n" + kC + " c", kA + "\ta\n" + kB + "\tb\n" + kC + "\tc\n",
       ""},
      {"same reading twice", kA + " a\n" + kA + " a\n", kA + "\ta\n", ""},
      {"readings differing in case are one; last spelling shown", kA + " ba\n" + kA + " BA\n", kA + "\tBA\n", ""},
      {"readings ordered by first occurrence in the file", kB + " y\n" + kA + " x\n" + kA + " y\n", kB + "\ty\n",
       kA + "\ty\n" + kA + "\tx\n"},
      {"lines with fewer than two words give nothing", kA + "\n" + kA + " a\n\n  \n" + kB + "\n", kA + "\ta\n", ""},
      {"words after the second ignored", kA + " a b c\n" + kA + "\ta\tz\r\n", kA + "\ta\n", ""},
      {"byte-order mark ignored", kBom + kA + " a\n" + kA + " b\n", "", kA + "\ta\n" + kA + "\tb\n"},
      {"a line of several 4 KiB reads is one line", kA + kGap + "a" + kGap + "z\n" + kB + kGap + " b\n",
       kA + "\ta\n" + kB + "\tb\n", ""},
      {"words as hanzi", kA + kB + " ab\n" + kA + " a\n" + kA + kB + " AB\n" + kA + kB + " c\n", kA + "\ta\n",
       kA + kB + "\tAB\n" + kA + kB + "\tc\n"},
  };
  for (auto& c : cases) {
    // A new builder for each case, but the same directory: an empty expected report also proves
    // that the text of the case before was replaced.
    CHanzi2Pinyin b((dir_ / "out").c_str());
    ASSERT_EQ(Import(b, c.text), 1) << c.what;
    EXPECT_EQ(b.Save(), 1) << c.what;
    EXPECT_EQ(b.WriteReports(), 1) << c.what;
    EXPECT_EQ(Single(), TextModeBytes(c.single)) << c.what;
    EXPECT_EQ(Multi(), TextModeBytes(c.multi)) << c.what;
    for (const char* f : kFiles) EXPECT_TRUE(FileExists(dir_ / "out/" + f)) << c.what << f;
  }
}

TEST_F(Hanzi2PinyinTest, PartsAndFiles) {
  CHanzi2Pinyin b((dir_ / "out").c_str());
  // Gives kA, kB, kC the ids 0, 1, 2 and the readings a, b, c the same; the repeated kA and b get
  // no new id.
  ASSERT_EQ(Import(b, kA + " a\n" + kB + " b\n" + kA + " c\n" + kC + " b\n"), 1);
  EXPECT_EQ(output_, "Build map success!\n");
  EXPECT_EQ(b.HanziDict()->GetMode(), CPDAT::kDoubleByte);
  EXPECT_EQ(b.HanziDict()->Search(kC.c_str()), 2);
  EXPECT_EQ(b.PinyinDict()->Search("c"), 2);
  // Written by Import itself; both word lists scrambled.
  CWordList scrambled(true, nullptr), plain(false, nullptr);
  ASSERT_TRUE(scrambled.Load((dir_ / "out/hanzi.wordlist").c_str()));
  EXPECT_EQ(scrambled.GetWord(2), kC);
  // A list opened as unscrambled refuses the scrambled file instead of returning garbled words.
  EXPECT_FALSE(plain.Load((dir_ / "out/hanzi.wordlist").c_str()));
  ASSERT_TRUE(scrambled.Load((dir_ / "out/pinyin.wordlist").c_str()));
  EXPECT_STREQ(scrambled.GetWord(1), "b");
  CIDMaps map;
  ASSERT_TRUE(map.Load((dir_ / "out/hanzi2pinyin.map").c_str()));
  const int32_t* t = nullptr;
  // kA has the readings a and c, hence the targets 0 and 2, in ascending order.
  ASSERT_EQ(map.GetTargets(0, &t), 2);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[1], 2);
  // Constructed in the other mode on purpose: Load takes the mode from the file.
  CPDAT pdat(CPDAT::kByte);
  ASSERT_TRUE(pdat.Load((dir_ / "out/pinyin.pdat").c_str()));
  EXPECT_EQ(pdat.GetMode(), CPDAT::kDoubleByte);
}

TEST_F(Hanzi2PinyinTest, OutputDirectory) {
  std::string cwd;
  ASSERT_TRUE(platform::CurrentDirectory(cwd));
  // Null and the empty string both stand for the working directory, given as a full path. Other
  // names stay as they are, and a separator is added where none closes them.
  const struct {
    const char* dir;
    std::string expected;
  } cases[] = {
      {nullptr, cwd + platform::kPathSeparator},
      {"", cwd + platform::kPathSeparator},
      {"out", std::string("out") + platform::kPathSeparator},
      {"out/", "out/"},
  };
  for (auto& c : cases) EXPECT_EQ(CHanzi2Pinyin(c.dir).OutputDir(), c.expected) << (c.dir ? c.dir : "null");

  CHanzi2Pinyin here("");
  ASSERT_EQ(Import(here, kA + " a\n"), 1);
  for (const char* f : kFiles) EXPECT_TRUE(FileExists(dir_ / f)) << f;
}

TEST_F(Hanzi2PinyinTest, ImportFailures) {
  CHanzi2Pinyin b((dir_ / "out").c_str());
  // -1 means the file could not be opened, in contrast to 0 below for a file that gave no pair.
  EXPECT_EQ(b.Import((dir_ / "missing.txt").c_str()), -1);
  EXPECT_EQ(log_.Messages(), "Fail open file " + (dir_ / "missing.txt") + "\n");
  // The failed open comes before any part is built.
  EXPECT_EQ(b.HanziDict(), nullptr);

  // No pair for the map: the map goes, the rest stays, nothing is written.
  for (const std::string& text : std::vector<std::string>{"", "\n \n", kA + "\n" + kB + "\n"}) {
    // One builder takes all three texts in turn, so an import must also cope with what the
    // previous one left.
    EXPECT_EQ(Import(b, text), 0);
    EXPECT_EQ(output_, "Build map success!\nPinyin2WordTxtfile " + (dir_ / "hp.txt") + " failed!\n");
    EXPECT_EQ(b.Hanzi2Pinyin(), nullptr);
    EXPECT_NE(b.HanziDict(), nullptr);
    EXPECT_NE(b.PinyinList(), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "out"));
  }
  // The code is the negative position in kFiles; the map is the fifth part and the one that is
  // missing.
  EXPECT_EQ(b.Save(), -5);
  // Reports of a builder without a map are empty, not a crash.
  EXPECT_EQ(b.WriteReports(), 1);
  EXPECT_EQ(Single() + Multi(), "");
}

TEST_F(Hanzi2PinyinTest, SaveStopsAtTheFirstFailure) {
  // row is the 1-based position of the blocked file, so Save should return its negative.
  for (int row = 1; row <= 5; ++row) {
    // The log has its own directory, so its files stay out of the output directory. The log object
    // of this round covers the fixture's until the round ends.
    TempDir logDir;
    fixtures::ErrorLog log(logDir.path());
    TempDir out;
    CHanzi2Pinyin b(out.path().c_str());
    const std::string blocked = platform::JoinPath(out.path(), kFiles[row - 1]);
    std::filesystem::create_directory(blocked);
    // Import still returns 1: its result tells whether the pairs were built, not whether they were
    // saved.
    ASSERT_EQ(Import(b, kA + " a\n"), 1);  // its own Save fails too
    EXPECT_EQ(b.Save(), -row);
    // The same message twice, once from the save inside Import and once from the call above.
    EXPECT_EQ(log.Messages(), "Fail Open file " + blocked + "\nFail Open file " + blocked + "\n");
    // Files before the blocked one are written and later ones are not tried. For row 3 the first
    // two are regular files, the third is the directory and the last two do not exist.
    for (int k = 1; k <= 5; ++k)
      EXPECT_EQ(std::filesystem::is_regular_file(out / kFiles[k - 1]), k < row) << row << " " << k;
    // No part is destroyed.
    EXPECT_NE(b.HanziDict(), nullptr);
    EXPECT_NE(b.Hanzi2Pinyin(), nullptr);
  }
}

TEST_F(Hanzi2PinyinTest, ReportThatCannotBeCreated) {
  CHanzi2Pinyin b((dir_ / "out").c_str());
  // kA has one reading and kB two, so both reports have something to write.
  ASSERT_EQ(Import(b, kA + " a\n" + kB + " b\n" + kB + " c\n"), 1);
  for (int blocked = 0; blocked < 2; ++blocked) {
    const char* names[] = {CHanzi2Pinyin::kSingleReport, CHanzi2Pinyin::kMultiReport};
    // The file system functions take UTF-8 names, also on Windows.
    const std::filesystem::path paths[] = {std::filesystem::u8path(dir_ / "单音字.txt"),
                                           std::filesystem::u8path(dir_ / "多音字.txt")};
    // Clears the directory or report of the round before, so that either name can be blocked anew.
    std::filesystem::remove_all(paths[0]);
    std::filesystem::remove_all(paths[1]);
    std::filesystem::create_directory(paths[blocked]);
    testing::internal::CaptureStdout();
    const int written = b.WriteReports();
    const std::string printed = testing::internal::GetCapturedStdout();
    // 0 if either report fails, yet the other one is still written in full, as the branches below
    // check.
    EXPECT_EQ(written, 0);
    EXPECT_EQ(printed, std::string("Cannot create ") + names[blocked] + "!\n");
    if (blocked == 0) {
      EXPECT_EQ(Multi(), TextModeBytes(kB + "\tb\n" + kB + "\tc\n"));
    } else {
      EXPECT_EQ(Single(), TextModeBytes(kA + "\ta\n"));
    }
  }
}

// Random files against a literal model of the reports: hanzi and readings
// numbered by first occurrence (ASCII letters read as small), a reading's
// spelling taken from its last line.
TEST_F(Hanzi2PinyinTest, ReportsMatchModel) {
  // The fixed seed gives the same 40 texts in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  const std::vector<std::string> chars = {kA, kB, kC, kD};
  // Few letters and short readings make repeats, and repeats that differ in case, frequent.
  const std::string letters = "abAB";
  auto fold = [](std::string s) {
    for (char& ch : s)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
  };
  for (int round = 0; round < 40; ++round) {
    std::string text;
    std::vector<std::string> hanziOrder, pinyinOrder;
    std::map<std::string, std::string> pinyinSpelling, hanziSpelling;
    std::map<std::string, std::vector<int>> readings;  // hanzi key -> pinyin ids
    std::map<std::string, int> pinyinId;
    for (int n = 1 + static_cast<int>(rng() % 25); n > 0; --n) {
      std::string h, p;
      for (int k = 1 + static_cast<int>(rng() % 2); k > 0; --k) h += chars[rng() % chars.size()];
      for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) p += letters[rng() % letters.size()];
      // Such a line gets no ids: the hanzi is numbered at its first line that has a reading.
      if (rng() % 8 == 0) {  // a line without a reading
        text += h + "\n";
        continue;
      }
      text += h + (rng() % 2 ? " " : "\t") + p + "\n";
      // The hanzi key is left unfolded; the four characters used contain no ASCII letter bytes.
      const std::string hk = h, pk = fold(p);
      if (!pinyinId.count(pk)) {
        pinyinId[pk] = static_cast<int>(pinyinOrder.size());
        pinyinOrder.push_back(pk);
      }
      // Stands outside the test for a new reading, so the last line decides the spelling while the
      // first decides the id.
      pinyinSpelling[pk] = p;
      // Has to come before the next line, where operator[] creates the entry and would make the
      // hanzi look known.
      if (!readings.count(hk)) hanziOrder.push_back(hk);
      auto& r = readings[hk];
      if (std::find(r.begin(), r.end(), pinyinId[pk]) == r.end()) r.push_back(pinyinId[pk]);
    }
    std::string single, multi;
    for (auto& h : hanziOrder) {
      auto r = readings[h];
      // The report lists readings by id and not by line: a hanzi seen with ids 3 and then 1 gives
      // 1 first.
      std::sort(r.begin(), r.end());
      // The number of distinct readings picks the report for the whole hanzi, so its lines are not
      // divided between the two.
      for (int id : r) (r.size() == 1 ? single : multi) += h + "\t" + pinyinSpelling[pinyinOrder[id]] + "\n";
    }
    CHanzi2Pinyin b((dir_ / "out").c_str());
    // Needs at least one line with a reading in the text, since Import returns 0 when there is no
    // pair.
    ASSERT_EQ(Import(b, text), 1);
    ASSERT_EQ(b.WriteReports(), 1);
    ASSERT_EQ(Single(), TextModeBytes(single)) << text;
    ASSERT_EQ(Multi(), TextModeBytes(multi)) << text;
  }
}

}  // namespace
