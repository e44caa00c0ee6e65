/*
 * Checks CPDAT's lookups on small dictionaries with the expected ids written out, and on seeded
 * random input, where NextChar and AddWord must agree with model::LiteralPdat. In the small
 * dictionaries a word's id is its position in the list, so "a b" in the first one is 3. The random
 * tests add their words between ResetBuild and Build and search after Build. Fixed seeds make a
 * failing run repeatable.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "dict_builder.h"
#include "literal_model.h"
#include "pdat.h"
#include "random_words.h"

namespace {

// A quoted ab loses both quotes and gives 0, and two quotes alone leave an empty text, which gives
// -1. A single quote has no partner to be removed with, so it is found as word 2. "abc" leads
// towards "abcd" but ends on no word.
TEST(LookupTest, SearchEdgeCases) {
  auto d = testutil::MakeDict<CPDAT>({"ab", "abcd", "\"", "a b", "x"}, CPDAT::kDoubleByte);
  struct Case { const char* text; int32_t id; } cases[] = {
      {"ab", 0}, {"\"ab\"", 0}, {"\xEF\xBB\xBF" "ab", 0}, {"\"\"", -1}, {"\"", 2},
      {"abc", -1}, {"abcde", -1}, {"AB", 0}, {"a  b", 3}, {"a\t b", 3}, {"a\r\nb", 3},
      {"x", 4}, {"xx", -1}, {"", -1}, {"zz", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(d->Search(c.text), c.id) << c.text;
}

TEST(LookupTest, CaseFoldsOnlyOutsideByteMode) {
  for (int mode : {0, 1, 2}) {
    auto d = testutil::MakeDict<CPDAT>({"word"}, mode);
    EXPECT_EQ(d->Search("WoRd"), mode == 1 ? -1 : 0) << mode;
  }
}

TEST(LookupTest, NormalisingModeReadsFullWidthAsAscii) {
  auto d = testutil::MakeDict<CPDAT>({"a1(b)\"c"}, CPDAT::kNormalising);
  // Full-width A, digit one, brackets and a quotation mark.
  EXPECT_EQ(d->Search("\xA3\xC1\xA3\xB1\xA3\xA8" "b\xA3\xA9\xA1\xB0" "c"), 0);
}

// A leaf in cell 0 would hold base -0, which has no sign to mark it as a word, so "x" must still
// be found there and "xx" must not run on through the same cell.
TEST(LookupTest, MostFrequentSingleCharacterWordInCellZero) {
  auto d = testutil::MakeDict<CPDAT>({"x", "xx"}, CPDAT::kByte);
  EXPECT_EQ(d->Search("x"), 0);
  auto e = testutil::MakeDict<CPDAT>({"x"}, CPDAT::kByte);
  EXPECT_EQ(e->Search("x"), 0);
  EXPECT_EQ(e->Search("xx"), -1);
  int32_t id;
  EXPECT_EQ(e->MatchLongest("xxy", &id, nullptr), 1);
  EXPECT_EQ(id, 0);
}

TEST(LookupTest, MatchLongest) {
  auto d = testutil::MakeDict<CPDAT>({"ab", "abcd", "a b"}, CPDAT::kDoubleByte);
  // "a  bq" matches 4 bytes because both spaces count towards the length, though they are read as
  // one. "ab cd" ends its match before the space, so folded stays 0.
  struct Case { const char* text; int32_t len, id; uint8_t folded; } cases[] = {
      {"abcx", 2, 0, 0}, {"abcdef", 4, 1, 0}, {"zab", 0, -1, 0}, {"a  bq", 4, 2, 1}, {"ab cd", 2, 0, 0},
  };
  for (const Case& c : cases) {
    // No case expects 99, so even a miss has to write both outputs.
    int32_t id = 99;
    uint8_t folded = 99;
    EXPECT_EQ(d->MatchLongest(c.text, &id, &folded), c.len) << c.text;
    EXPECT_EQ(id, c.id) << c.text;
    EXPECT_EQ(folded, c.folded) << c.text;
  }
  EXPECT_EQ(d->MatchLongest("abcd", nullptr, nullptr), 4);
}

TEST(LookupTest, NextCharAgreesWithModelOnRandomBytes) {
  std::mt19937 rng(7);
  for (int mode : {0, 1, 2}) {
    CPDAT d(mode);
    model::LiteralPdat m(mode);
    for (int i = 0; i < 20000; ++i) {
      std::string s;
      int len = 1 + static_cast<int>(rng() % 6);
      for (int k = 0; k < len; ++k) s += testwords::RandomChar(rng, true);
      // Dropping the last byte can leave a lead byte without its partner at the end.
      size_t n = s.size() - rng() % 2;  // sometimes cut inside the text
      if (n == 0) continue;
      for (size_t p = 0; p < n;) {
        int32_t a, b;
        int32_t ca = d.NextChar(s.c_str(), p, n, a);
        int32_t cb = m.NextChar(reinterpret_cast<const unsigned char*>(s.c_str()), p, n, b);
        ASSERT_EQ(ca, cb) << mode << " " << s << " @" << p;
        ASSERT_EQ(a, b) << mode << " " << testing::PrintToString(s) << " @" << p << " n=" << n;
        p += a;
      }
    }
  }
}

TEST(LookupTest, EveryWordFoundWithFirstId) {
  for (int seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    int mode = seed % 3;
    CPDAT d(mode);
    model::LiteralPdat m(mode);
    d.ResetBuild();
    std::vector<std::pair<std::string, int32_t>> added;
    for (int i = 0; i < 400; ++i) {
      std::string w = testwords::RandomWord(rng, false);
      // Search gives one id per word, so a repeat must get the earlier id or a negative one.
      int32_t id = d.AddWord(w.c_str(), d.GetWordCount());
      EXPECT_EQ(id, m.AddWord(w, static_cast<int32_t>(m.wordCount)));
      if (id >= 0) added.emplace_back(w, id);
    }
    d.Build();
    for (auto& [w, id] : added) ASSERT_EQ(d.Search(w.c_str()), id) << seed << " " << w;
  }
}

// The walks' view of the cells is made on first use: threads that walk a
// fresh dictionary at once all find every word, fast path and all.
TEST(LookupTest, FreshDictionaryWalkedFromSeveralThreadsAtOnce) {
  for (int mode : {CPDAT::kDoubleByte, CPDAT::kByte}) {
    std::mt19937 rng(static_cast<unsigned>(7 + mode));
    CPDAT d(mode);
    d.ResetBuild();
    std::vector<std::pair<std::string, int32_t>> added;
    for (int i = 0; i < 3000; ++i) {
      std::string w = testwords::RandomWord(rng, false);
      const int32_t id = d.AddWord(w.c_str(), d.GetWordCount());
      if (id >= 0) added.emplace_back(w, id);
    }
    d.Build();
    std::vector<int> misses(4, 0);
    std::vector<std::thread> walkers;
    for (size_t t = 0; t < misses.size(); ++t) {
      // t is copied because the loop changes it while threads run. Each thread writes its own
      // element of misses, read after the joins.
      walkers.emplace_back([&, t] {
        for (auto& [w, id] : added) misses[t] += d.Search(w.c_str()) != id;
        misses[t] += !d.WalkMissesAreSearchMisses();
      });
    }
    for (std::thread& t : walkers) t.join();
    for (int m : misses) EXPECT_EQ(m, 0) << "mode " << mode;
  }
}

}  // namespace
