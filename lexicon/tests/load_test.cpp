// Reading unigram and part-of-speech files back: what a build saved loads and
// saves again byte for byte; a file that does not hold together is refused
// and leaves the object as it was.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dict_fixture.h"
#include "lexicon_model.h"
#include "pos.h"
#include "test_util.h"
#include "unigram.h"

using testutil::Le32;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// Supplies a four-word dictionary, a scratch directory and a log directory, and makes good files
// through the real import, so that the tests can load, damage and compare them.
class LoadTest : public ::testing::Test {
 protected:
  std::unique_ptr<CPDAT> dict = testutil::MakeDict<CPDAT>({"a", "b", "c", "d"});
  TempDir dir;
  fixture::ScopedLogDir log;

  // Imports the text with the class chosen by pos, saves it under name and returns the full path.
  // The text must hold at least one known word, or the count check fails. Each call overwrites
  // in.txt, but earlier output files stay.
  std::string Built(const char* text, const char* name, bool pos) {
    WriteFile(dir / "in.txt", text);
    const std::string out = dir / name;
    if (pos) {
      CPOS p;
      EXPECT_GT(p.ImportText((dir / "in.txt").c_str(), dict.get()), 0);
      EXPECT_TRUE(p.Save(out.c_str()));
    } else {
      CUnigram u;
      EXPECT_GT(u.ImportText((dir / "in.txt").c_str(), dict.get()), 0);
      EXPECT_TRUE(u.Save(out.c_str()));
    }
    return out;
  }
};

TEST_F(LoadTest, BuiltFilesLoadAndSaveAgainUnchanged) {
  const std::string uni = Built("a 5\nb 7\nc 1\nb 2\n", "f.uni", false);
  CUnigram u;
  ASSERT_TRUE(u.Load(uni.c_str()));
  EXPECT_EQ(u.GetCount(), 4);
  // The total is 5 + 7 + 1 + 2 over all four lines, while the table keeps only the smaller value 2
  // for b.
  EXPECT_EQ(u.GetTotalFreq(), 15);
  EXPECT_EQ(u.GetTable()[static_cast<size_t>(dict->Search("b"))], 2);
  ASSERT_TRUE(u.Save((dir / "again.uni").c_str()));
  EXPECT_EQ(ReadFile(dir / "again.uni"), ReadFile(uni));

  // The build leaves an unused entry (tag 255) at the end of the array.
  const std::string pos = Built("b 3 7\nb 1 9\na 2 10\na 2 40\n", "f.pos", true);
  CPOS p;
  ASSERT_TRUE(p.Load(pos.c_str()));
  // All four lines count, though the two for a with tag 2 share one entry of frequency 40. Entries
  // 0 to 2 are used and entry 3 is the filler.
  EXPECT_EQ(p.GetEntryCount(), 4);
  ASSERT_EQ(p.GetEntries().size(), 4u);
  EXPECT_EQ(p.GetEntries()[3].tag, 255);
  ASSERT_TRUE(p.Save((dir / "again.pos").c_str()));
  EXPECT_EQ(ReadFile(dir / "again.pos"), ReadFile(pos));
}

// Every bad file is loaded into an object that already holds good data. Saving that object
// afterwards must give the good file again, which shows that the refused load changed nothing.
TEST_F(LoadTest, FilesThatDoNotHoldTogetherAreRefused) {
  // Each case breaks one rule. A unigram header is count, highest id and total, so highest id 2
  // needs three cells and two are one short. Half an entry leaves 28 - 8 - 8 = 12 bytes for the
  // entries, no multiple of 8. The range {0, 2} fits the array of two but passes the single
  // counted entry.
  struct Case {
    const char* name;
    bool pos;
    std::string bytes;
  } cases[] = {
      {"unigram: empty", false, ""},
      {"unigram: header only", false, Le32({1, 0, 1})},
      {"unigram: one entry short", false, Le32({1, 2, 1, 5, 6})},
      {"unigram: one byte more", false, Le32({1, 0, 1, 5}) + "x"},
      {"unigram: negative highest id", false, Le32({1, -1, 1, 5})},
      {"unigram: highest id near 2^31", false, Le32({1, 0x7FFFFFFF, 1, 5})},
      {"pos: empty", true, ""},
      {"pos: negative entry count", true, Le32({-1, 0})},
      {"pos: negative index size", true, Le32({0, -1})},
      {"pos: fewer entries than counted", true, Le32({2, 1}) + lexmodel::PosEntry(1, 1) + Le32({0, 1})},
      {"pos: half an entry", true, Le32({1, 1}) + lexmodel::PosEntry(1, 1) + "abcd" + Le32({0, 1})},
      {"pos: range past the counted entries", true, Le32({1, 1}) + lexmodel::PosEntry(1, 1) + lexmodel::PosEntry(255, 0) + Le32({0, 2})},
      {"pos: range before the array", true, Le32({1, 1}) + lexmodel::PosEntry(1, 1) + Le32({-2, 1})},
      {"pos: negative count", true, Le32({1, 1}) + lexmodel::PosEntry(1, 1) + Le32({0, -1})},
      {"pos: range sum overflows", true, Le32({1, 1}) + lexmodel::PosEntry(1, 1) + Le32({1, 0x7FFFFFFF})},
  };
  const std::string goodUni = Built("a 5\n", "good.uni", false);
  const std::string goodPos = Built("a 2 4\n", "good.pos", true);
  for (const Case& c : cases) {
    WriteFile(dir / "bad", c.bytes);
    const std::string bad = dir / "bad";
    if (c.pos) {
      CPOS p;
      ASSERT_TRUE(p.Load(goodPos.c_str()));
      EXPECT_FALSE(p.Load(bad.c_str())) << c.name;
      ASSERT_TRUE(p.Save((dir / "kept").c_str()));
    } else {
      CUnigram u;
      ASSERT_TRUE(u.Load(goodUni.c_str()));
      EXPECT_FALSE(u.Load(bad.c_str())) << c.name;
      ASSERT_TRUE(u.Save((dir / "kept").c_str()));
    }
    EXPECT_EQ(ReadFile(dir / "kept"), ReadFile(c.pos ? goodPos : goodUni)) << c.name << ": object changed";
  }
  // A missing file must be refused by fresh objects too.
  CUnigram u;
  CPOS p;
  EXPECT_FALSE(u.Load((dir / "missing").c_str()));
  EXPECT_FALSE(p.Load((dir / "missing").c_str()));
}

// Damaged copies of good files: every one loads or is refused, and a loaded
// part-of-speech index only names entries inside the array.
TEST_F(LoadTest, DamagedFilesNeverReadOutside) {
  const std::string files[] = {ReadFile(Built("a 5\nb 7\n", "r.uni", false)),
                               ReadFile(Built("b 3 7\nb 1 9\na 2 10\n", "r.pos", true))};
  // The seed is fixed and printed with the round, so a failing round can be found again.
  const uint32_t seed = 17;
  std::mt19937 rng(seed);
  for (int round = 0; round < 400; ++round) {
    // Even rounds damage the unigram file, odd rounds the part-of-speech file.
    const bool pos = round % 2 == 1;
    std::string bytes = files[pos ? 1 : 0];
    switch (rng() % 3) {
      // The new length runs from 0 to the full size, so a copy may also stay whole.
      case 0: bytes.resize(rng() % (bytes.size() + 1)); break;
      case 1: bytes[rng() % bytes.size()] = static_cast<char>(rng()); break;
      // Adds 0 to 8 equal bytes. Eight more still leave a whole number of entries, so such a
      // part-of-speech file can load if its shifted ranges pass the check.
      default: bytes += std::string(rng() % 9, static_cast<char>(rng()));
    }
    WriteFile(dir / "d", bytes);
    if (pos) {
      CPOS p;
      if (!p.Load((dir / "d").c_str())) continue;
      for (const POSRange& r : p.GetIndex()) {
        // After a successful load a negative first can only be the -1 of an id without tags.
        if (r.first < 0) continue;
        // Load holds ranges to the entry count, which is never above the array size, so this bound
        // must hold as well.
        ASSERT_LE(static_cast<size_t>(r.first) + static_cast<size_t>(r.count), p.GetEntries().size())
            << "seed " << seed << " round " << round;
      }
    } else {
      CUnigram u;
      if (!u.Load((dir / "d").c_str())) continue;
      // Ids run from 0 to the highest id inclusive, hence the extra cell.
      ASSERT_EQ(u.GetTable().size(), static_cast<size_t>(u.GetMaxID()) + 1) << "seed " << seed << " round " << round;
    }
  }
}

}  // namespace
