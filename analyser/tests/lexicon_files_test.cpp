// Unigram and part-of-speech files refused for an analysis: missing,
// truncated, built for another dictionary, without a usable total; and the
// tags a token is shown with.
#include <gtest/gtest.h>

#include <string>

#include "dict_builder.h"
#include "lexicon_files.h"
#include "pdat.h"
#include "pos.h"
#include "pos_tags.h"
#include "test_util.h"
#include "unigram.h"

namespace {

using testutil::Le32;

// Every case starts from a table sized for the dictionary and spoils one thing, so each refusal is
// tied to its own cause.
TEST(LexiconFiles, UnigramRefusals) {
  auto dict = testutil::MakeDict<CPDAT>({"ab", "b", "cd"});
  const int32_t size = dict->GetSize();
  // The total is passed apart from the entries and need not be their sum, which lets a well-formed
  // table carry 0 or -7.
  auto table = [](int32_t maxId, int32_t total) {
    std::string t = Le32({3, maxId, total});
    // Runs up to maxId itself, so the table holds maxId + 1 entries. The three header numbers take
    // 12 bytes, and the truncated case, cut at 15, ends inside the first entry.
    for (int32_t id = 0; id <= maxId; ++id) t += Le32(id + 1);
    return t;
  };
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    std::string error;  // "" when accepted
  } cases[] = {
      {"fits", table(size, 9), ""},
      {"missing", "", "cannot open the unigram file "},
      {"truncated", table(size, 9).substr(0, 15), " does not hold together"},
      {"one entry short", table(size, 9).substr(0, table(size, 9).size() - 4), " does not hold together"},
      {"another dictionary's", table(size + 3, 9),
       " was built for another dictionary (it covers ids 0.." + std::to_string(size + 3) + ", the dictionary 0.." +
           std::to_string(size) + ")"},
      {"total 0", table(size, 0), " has no total frequency above 0 (0)"},
      {"total wrapped negative", table(size, -7), " has no total frequency above 0 (-7)"},
  };
  testutil::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir / (std::string(c.name) + ".uni");
    // The missing case has no bytes, so its path is never created.
    if (!c.bytes.empty()) testutil::WriteFile(path, c.bytes);
    // A new table for each case keeps data from an earlier load out of the result.
    CUnigram unigram;
    std::string error;
    EXPECT_EQ(LoadUnigramFor(*dict, path, unigram, error), c.error.empty()) << c.name;
    if (c.error.empty()) {
      EXPECT_EQ(error, "") << c.name;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
      // The message must name the file as well as the reason.
      EXPECT_NE(error.find(path), std::string::npos) << c.name;
    }
  }
}

// The index may have as many ranges as the dictionary's size or one more; the cases one below and
// two above show both edges of that rule.
TEST(LexiconFiles, PosRefusals) {
  auto dict = testutil::MakeDict<CPDAT>({"ab", "b", "cd"});
  const int32_t size = dict->GetSize();
  auto file = [](int32_t n) {
    std::string t = Le32({1, n}) + Le32({7, 5});  // one entry: tag 7, frequency 5
    // Only word 0 has a tag, at entry 0 with a count of 1; the other words get -1 for both
    // numbers. The header and the entry take 16 bytes, so the truncated file of 20 ends inside the
    // first range.
    for (int32_t id = 0; id < n; ++id) t += id == 0 ? Le32({0, 1}) : Le32({-1, -1});
    return t;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"fits", file(size), ""},
      {"one range longer", file(size + 1), ""},
      {"missing", "", "cannot open the part-of-speech file "},
      {"truncated", file(size).substr(0, 20), " does not hold together"},
      {"another dictionary's", file(size + 2), " was built for another dictionary"},
      {"shorter", file(size - 1), " was built for another dictionary"},
  };
  testutil::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir / (std::string(c.name) + ".pos");
    if (!c.bytes.empty()) testutil::WriteFile(path, c.bytes);
    CPOS pos;
    std::string error;
    EXPECT_EQ(LoadPosFor(*dict, path, pos, error), c.error.empty()) << c.name;
    if (!c.error.empty()) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
  }
}

// Covers a word with several tags, one with none, no word at all and an id past the index. The
// entries of word 0 are given with 9 before 3, yet "3,9" is expected, so the order comes from the
// built table.
TEST(PosTags, TagText) {
  CPOS pos;
  // Word 0: tags 3 and 9; word 1: none; word 2: tag 0.
  pos.BuildTable({{9, 1, 0}, {3, 4, 0}, {0, 2, 2}}, 3);
  testutil::TempDir dir;
  // The empty line in the middle must be skipped, and tag 0 is left out so that its number is
  // shown even with names given.
  testutil::WriteFile(dir / "names", "3 n\n\n9 vn\n");
  TagNames names;
  std::string error;
  ASSERT_TRUE(names.Load(dir / "names", error)) << error;
  struct Case {
    int32_t id;
    bool all;
    const TagNames* names;
    const char* text;
  } cases[] = {
      {0, false, nullptr, "3"},  {0, true, nullptr, "3,9"},      {0, false, &names, "n"},
      {0, true, &names, "n,vn"}, {1, true, &names, "untagged"}, {-1, false, nullptr, "unknown"},
      {7, false, nullptr, "untagged"},  // beyond the index
      {2, false, &names, "0"},          // a tag the table does not name
  };
  for (const Case& c : cases) EXPECT_EQ(TagText(pos, c.id, c.all, c.names), c.text) << c.id << " " << c.all;
}

// Each text breaks the line format in one way: a tag that is no number, a number above 255, no
// name, a third field, and a minus sign.
TEST(PosTags, NamesRefused) {
  testutil::TempDir dir;
  for (const char* bad : {"n 3\n", "256 x\n", "3\n", "3 n extra\n", "-1 x\n"}) {
    testutil::WriteFile(dir / "names", bad);
    TagNames names;
    std::string error;
    EXPECT_FALSE(names.Load(dir / "names", error)) << bad;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
  TagNames names;
  std::string error;
  // A file that cannot be opened fails before any line is read, so only the result is checked
  // here.
  EXPECT_FALSE(names.Load(dir / "missing", error));
}

}  // namespace
