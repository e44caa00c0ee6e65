// list rebuilds every word from the cells: compared with the words given to
// lexforge 1 (the model: distinct first tokens in order of first appearance).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "dict_builder.h"
#include "fixtures.h"
#include "pdat.h"

using namespace inspect_test;
using testutil::Quote;
using testutil::TempDir;

namespace {

// A random word of ASCII letters, digits, punctuation and double-byte pairs.
std::string RandomWord(std::mt19937& rng) {
  // No space, tab or line break here: the first token of a line is the word, so such a byte would
  // cut it short and the model would no longer match.
  static const std::string ascii = "abcdefgABCXYZ0123456789-_.,()\"'";
  std::string w;
  // One to six characters, so a word is never empty and has at most 12 bytes.
  const int chars = 1 + static_cast<int>(rng() % 6);
  for (int i = 0; i < chars; ++i) {
    switch (rng() % 3) {
      case 0: w += ascii[rng() % ascii.size()]; break;
      // A lead byte 0xB0 to 0xB3 and a trail byte 0xA1 to 0xA5. The comma fixes the order of the
      // two draws, which keeps a seed repeatable.
      case 1: w += static_cast<char>(0xB0 + rng() % 4), w += static_cast<char>(0xA1 + rng() % 5); break;
      default: w += static_cast<char>(0x80 + rng() % 0x6F); break;  // below 0xEF: no byte-order mark
    }
  }
  return w;
}

// Keeps its own model beside the text: the position of a word in distinct is the id that the
// dictionary must give it.
TEST(ListTest, GivesBackTheDistinctWordsOfRandomListsInIdOrder) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    TempDir dir;
    std::vector<std::string> distinct;
    std::set<std::string> seen;
    std::string text = "\xEF\xBB\xBF";  // lexforge drops a byte-order mark in front of the first word
    const int lines = 20 + static_cast<int>(rng() % 300);
    for (int i = 0; i < lines; ++i) {
      // About one line in four repeats an earlier word. The empty check also keeps the modulo from
      // dividing by zero on the first line.
      std::string w = rng() % 4 == 0 && !distinct.empty() ? distinct[rng() % distinct.size()] : RandomWord(rng);
      // Half of the lines carry further columns, which must not become part of the word.
      text += w + (rng() % 2 ? " 12 n\n" : "\n");
      // insert reports true just for a word's first appearance, so repeats take no new id.
      if (seen.insert(w).second) distinct.push_back(w);
    }
    const std::string pdat = BuildDict(dir, "d", text);
    std::string expected;
    for (size_t id = 0; id < distinct.size(); ++id) expected += std::to_string(id) + "\t" + distinct[id] + "\n";

    auto r = Inspect(dir, "list " + Quote(pdat));
    EXPECT_EQ(r.status, 0) << "seed " << seed << ": " << r.err;
    EXPECT_EQ(r.out, expected) << "seed " << seed;

    const std::string list = BuildWordList(dir, "d", text, pdat);
    // With a matching word list the output stays the same and no difference is reported.
    r = Inspect(dir, "list " + Quote(pdat) + " " + Quote(list));
    EXPECT_EQ(r.status, 0) << "seed " << seed << ": " << r.err;
    EXPECT_EQ(r.out, expected) << "seed " << seed;
  }
}

// The two dictionaries swap ab and cd, so ids 0 and 1 differ and ef at id 2 agrees: two
// mismatches.
TEST(ListTest, ReportsIdsWhoseWordListWordDiffers) {
  TempDir dir;
  const std::string pdat = BuildDict(dir, "d", Lines({"ab", "cd", "ef"}));
  const std::string other = BuildDict(dir, "o", Lines({"cd", "ab", "ef"}));
  // Built against the other dictionary, so its ids follow that order and not the order of d.
  const std::string list = BuildWordList(dir, "o", Lines({"cd", "ab", "ef"}), other);
  auto r = Inspect(dir, "list " + Quote(pdat) + " " + Quote(list));
  EXPECT_EQ(r.status, 1);
  // The words printed are those of the dictionary, also where the word list disagrees.
  EXPECT_EQ(r.out, "0\tab\n1\tcd\n2\tef\n");
  EXPECT_NE(r.err.find("id 0: the dictionary has \"ab\", the word list \"cd\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 ids do not match"), std::string::npos) << r.err;

  // A scrambled list is read with --scrambled; without it the tool says so.
  const std::string scrambled = BuildWordList(dir, "s", Lines({"ab", "cd", "ef"}), pdat, true);
  EXPECT_EQ(Inspect(dir, "list --scrambled " + Quote(pdat) + " " + Quote(scrambled)).status, 0);
  r = Inspect(dir, "list " + Quote(pdat) + " " + Quote(scrambled));
  // A list read the wrong way is refused with 2, unlike the 1 for words that differ.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("reads as scrambled: use --scrambled"), std::string::npos) << r.err;
}

TEST(ListTest, FoldingModesListTheFoldedWordsAndMatchTheirWordList) {
  TempDir dir;
  // Built in the process through CPDAT to choose the mode; the dictionaries that lexforge makes
  // here are in byte mode.
  CPDAT dict(CPDAT::kDoubleByte);
  testutil::BuildWords(dict, {"Apple", "\xD6\xD0\xB9\xFA", "x\xB0"});
  ASSERT_TRUE(dict.Save((dir / "m0.pdat").c_str()));
  auto r = Inspect(dir, "list " + Quote(dir / "m0.pdat"));
  // Apple comes back as apple, while the double-byte pairs and the lone lead byte at the end of
  // the third word keep their bytes.
  EXPECT_EQ(r.out, "0\tapple\n1\t\xD6\xD0\xB9\xFA\n2\tx\xB0\n");
  // The list is built from Apple with its capital, and the comparison below must still find no
  // difference.
  const std::string list = BuildWordList(dir, "m0", Lines({"Apple", "\xD6\xD0\xB9\xFA", "x\xB0"}), dir / "m0.pdat");
  EXPECT_EQ(Inspect(dir, "list " + Quote(dir / "m0.pdat") + " " + Quote(list)).status, 0);
}

}  // namespace
