// Unigram and part-of-speech files: stats and verify recognise them and
// check them against their dictionary, show prints a word's resources, map
// follows a .map; damaged files are refused or reported, never a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "fixtures.h"

using namespace inspect_test;
using testutil::BinPath;
using testutil::Quote;
using testutil::ReadFile;
using testutil::RunCommand;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// Runs lexinspect on frequency, tag and map files made by lexforge and checks its exit status and
// printed text. BuildAll makes the dictionary first and then the word list and both tables against
// it, because their ids come from that dictionary; the tests pass these paths on, or copy and
// damage the bytes under other names. Expected ids follow the order of the words here: ab 0, abcd
// 1, cd 2, 中国 3, 中国人 4. Status 0 is full success, 1 a word not found or a fault reported, 2 a
// command that was refused.
const std::string kWords = Lines({"ab", "abcd", "cd", "中国", "中国人"});

// lexforge 3 or 5 (`command`) on `text` against `pdat`; the file's path.
std::string BuildTable(const TempDir& dir, const char* command, const std::string& name, const std::string& text,
                       const std::string& pdat) {
  WriteFile(dir / (name + ".txt"), text);
  auto r = RunCommand(testutil::InDir(dir.path()) + BinPath("lexforge") + " " + command + " " +
                      Quote(dir / (name + ".txt")) + " " + Quote(dir / name) + " " + Quote(pdat));
  // EXPECT and not ASSERT: ASSERT returns without a value, which a function returning a string
  // cannot do. After a failure the path is still returned and the caller goes on.
  EXPECT_EQ(r.status, 0) << r.output;
  return dir / name;
}

// Paths, not contents: a test that damages a table reads its bytes, changes the copy and writes it
// under another name, so the files named here stay intact.
struct Files {
  std::string pdat, list, uni, pos;
};

// The dictionary has to come first, since the other three builds take its path.
Files BuildAll(const TempDir& dir) {
  Files f;
  f.pdat = BuildDict(dir, "d", kWords);
  f.list = BuildWordList(dir, "d", kWords, f.pdat);
  // zz is not in the dictionary, so its line gives no id a frequency: four lines, but three ids
  // counted by stats.
  f.uni = BuildTable(dir, "3", "d.uni", Lines({"ab 10", "cd 7", "中国 99", "zz 5"}), f.pdat);
  // The columns are word, tag and frequency. Two ids carry the three distinct tags 1, 3 and 7; the
  // tags of ab are given as 3, 1 and later shown in ascending order.
  f.pos = BuildTable(dir, "5", "d.pos", Lines({"ab 3 10", "ab 1 4", "中国 7 99"}), f.pdat);
  return f;
}

TEST(LexiconFilesTest, StatsRecogniseUnigramAndPartOfSpeechFiles) {
  TempDir dir;
  const Files f = BuildAll(dir);
  // By name, and by length under a name that says nothing.
  WriteFile(dir / "freqs", ReadFile(f.uni));
  // Both files hold the same bytes, so the second pass succeeds only if the kind is found without
  // the .uni ending.
  for (const std::string& file : {f.uni, dir / "freqs"}) {
    auto r = Inspect(dir, "stats " + Quote(file));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("type: unigram"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ids with a frequency: 3\n"), std::string::npos) << r.out;
  }
  auto r = Inspect(dir, "stats " + Quote(f.pos));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("type: part-of-speech"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ids with tags: 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("distinct tags: 3\n"), std::string::npos) << r.out;
}

TEST(LexiconFilesTest, VerifyChecksThemAgainstTheDictionary) {
  TempDir dir;
  const Files f = BuildAll(dir);
  auto r = Inspect(dir, "verify " + Quote(f.pdat) + " " + Quote(f.list) + " " + Quote(f.uni) + " " + Quote(f.pos));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(f.uni + ": ok"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(f.pos + ": ok"), std::string::npos) << r.out;
  // As options too, in any order.
  r = Inspect(dir, "verify --pos " + Quote(f.pos) + " " + Quote(f.pdat) + " --unigram " + Quote(f.uni));
  EXPECT_EQ(r.status, 0) << r.out << r.err;

  // Tables of another dictionary: their sizes do not hold together with it.
  const std::string other = BuildDict(dir, "o", Lines({"ab", "x", "y", "z", "abcdefgh"}));
  // Both dictionaries have five words, so a comparison of word counts alone would miss the
  // mismatch.
  r = Inspect(dir, "verify " + Quote(other) + " " + Quote(f.uni) + " " + Quote(f.pos));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("built with another dictionary"), std::string::npos) << r.out;

  // Damaged: an id out of order in the index, a negative highest id.
  std::string pos = ReadFile(f.pos);
  const int32_t bad[2] = {5, 1};
  // The index closes the file, so the last 8 bytes are one pair of it. The pair becomes 5, 1: its
  // start lies behind its end, and it is not the -1 -1 of an id without tags.
  std::memcpy(&pos[pos.size() - 8], bad, 8);
  WriteFile(dir / "bad.pos", pos);
  std::string uni = ReadFile(f.uni);
  const int32_t negative = -3;
  // The highest id is the second 32-bit field, at byte 4, the offset the expected message names.
  std::memcpy(&uni[4], &negative, 4);
  WriteFile(dir / "bad.uni", uni);
  // Both damaged tables go into one run and both messages are expected, so a fault in the first
  // must not end the check of the second.
  r = Inspect(dir, "verify " + Quote(f.pdat) + " " + Quote(dir / "bad.uni") + " " + Quote(dir / "bad.pos"));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("highest id (byte 4): is negative"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("neither -1 -1 nor inside"), std::string::npos) << r.out;
}

TEST(LexiconFilesTest, ShowPrintsIdWordFrequencyAndTags) {
  TempDir dir;
  const Files f = BuildAll(dir);
  const std::string args = "show " + Quote(f.pdat) + " --wordlist " + Quote(f.list) + " --unigram " + Quote(f.uni) +
                           " --pos " + Quote(f.pos);
  auto r = Inspect(dir, args + " ab 中国 abcd xyz");
  // abcd is in the dictionary but in neither table: it prints frequency 0 and a dash, while xyz,
  // without an id, prints nothing but not found.
  EXPECT_EQ(r.out,
            "ab\tid 0\tword ab\tfrequency 10\ttags 1:4 3:10\n"
            "中国\tid 3\tword 中国\tfrequency 99\ttags 7:99\n"
            "abcd\tid 1\tword abcd\tfrequency 0\ttags -\n"
            "xyz\tnot found\n");
  // One missing word among four is enough for status 1.
  EXPECT_EQ(r.status, 1);
  // Without words on the command line they are read from standard input, and without tables only
  // the id is printed.
  r = Inspect(dir, "show " + Quote(f.pdat), "cd\n");
  EXPECT_EQ(r.out, "cd\tid 2\n");
  EXPECT_EQ(r.status, 0);
  // A table of another dictionary is still shown, with a warning.
  const std::string other = BuildDict(dir, "o", Lines({"ab", "x", "y", "z", "abcdefgh"}));
  r = Inspect(dir, "show " + Quote(other) + " --unigram " + Quote(f.uni) + " ab");
  // ab has id 0 in both dictionaries, so the foreign table still yields its 10.
  EXPECT_EQ(r.out, "ab\tid 0\tfrequency 10\n");
  EXPECT_NE(r.err.find("built with another dictionary"), std::string::npos) << r.err;
}

TEST(LexiconFilesTest, MapPrintsEachWordsTargets) {
#ifdef _WIN32
  // GTEST_SKIP returns from the test, so nothing below runs there.
  GTEST_SKIP() << "UTF-8 words on the command line pass through the ANSI code page on Windows";
#endif
  TempDir dir;
  const std::string hanzi = BuildDict(dir, "h", Lines({"中", "国", "行"}));
  const std::string pinyin = BuildDict(dir, "p", Lines({"zhong", "guo", "xing", "hang"}));
  // 行 stands twice on the source side, paired with xing and then hang; its output line lists both
  // targets in that order.
  const std::string map =
      BuildMap(dir, "m", hanzi, Lines({"中", "国", "行", "行"}), pinyin, Lines({"zhong", "guo", "xing", "hang"}));
  // Turns target ids back into words. BuildMap leaves it under the map's own name.
  const std::string list = dir / "m.dst.wordlist";
  auto r = Inspect(dir, "map " + Quote(map) + " " + Quote(hanzi) + " " + Quote(list) + " 中 行 人");
  EXPECT_EQ(r.out, "中\tzhong\n行\txing\thang\n人\tnot found\n");
  EXPECT_EQ(r.status, 1);
  // The target word list is required: without it the command is refused, even with no word to look
  // up.
  r = Inspect(dir, "map " + Quote(map) + " " + Quote(hanzi), "");
  EXPECT_EQ(r.status, 2);
}

TEST(LexiconFilesTest, DamagedTablesNeverCrash) {
  TempDir dir;
  const Files f = BuildAll(dir);
  const std::string uni = ReadFile(f.uni), pos = ReadFile(f.pos);
  // The draw below uses rng() % 10, so this must keep ten entries. The smallest value is written
  // as a subtraction because 2147483648 does not fit an int.
  static const int32_t kValues[] = {-1, -2, 0, 1, 2, 3, 7, 40, 2147483647, -2147483647 - 1};
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 rng(seed);
    // Captures rng by reference, so the two calls below draw different damage. Their order is part
    // of what a seed reproduces.
    auto damage = [&](std::string bytes) {
      // The new length is between 0 and size - 1: always shorter, and at times an empty file.
      if (rng() % 3 == 0) return bytes.substr(0, rng() % bytes.size());
      for (int k = 0; k < 3; ++k) {
        const int32_t v = kValues[rng() % 10];
        // Hits whole 32-bit fields at multiples of 4. Two of the three draws may fall on the same
        // field.
        std::memcpy(&bytes[4 * (rng() % (bytes.size() / 4))], &v, 4);
      }
      return bytes;
    };
    WriteFile(dir / "g.uni", damage(uni));
    WriteFile(dir / "g.pos", damage(pos));
    for (const std::string& args :
         {"stats " + Quote(dir / "g.uni"), "stats " + Quote(dir / "g.pos"),
          "verify " + Quote(f.pdat) + " " + Quote(dir / "g.uni") + " " + Quote(dir / "g.pos"),
          "show " + Quote(f.pdat) + " --unigram " + Quote(dir / "g.uni") + " --pos " + Quote(dir / "g.pos") +
              " ab cd 中国"}) {
      auto r = Inspect(dir, args);
      EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << args << " seed " << seed;
      // The status alone is not enough, since a sanitizer report can end the program with one of
      // the accepted values.
      EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << args << " seed " << seed << r.err;
      EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << args << " seed " << seed << r.err;
    }
  }
}

}  // namespace
