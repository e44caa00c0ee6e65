/*
 * Damages and reloads saved .pdat files: a round trip must give the same bytes, a refused file
 * must not disturb what is loaded, and random cells must not lead lookups astray. The offsets
 * follow the layout: 65536 code indexes of 4 bytes, the highest cell index at 262144, the word
 * count at 262148, 12-byte cells from 262152, the mode in the last 4 bytes.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

#include "dict_builder.h"
#include "file_problem.h"
#include "garbage_pdat.h"
#include "pdat.h"
#include "test_util.h"

using testutil::Le32;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

TEST(PdatFileTest, SaveLoadRoundTripTakesModeFromFile) {
  TempDir dir;
  CPDAT d(CPDAT::kNormalising);
  testutil::BuildWords(d, {"ab", "abc", "\xD6\xD0"});
  ASSERT_TRUE(d.Save((dir / "a.pdat").c_str()));
  std::string bytes = ReadFile(dir / "a.pdat");
  // Cells run from 0 to GetSize() inclusive, so size 0 still stores one: 262144 + 8 + 12 + 4 =
  // 262168 bytes.
  ASSERT_EQ(bytes.size(), 262168u + 12u * d.GetSize());
  EXPECT_EQ(bytes.substr(bytes.size() - 4), Le32(2));

  // Starts in another mode, so the 2 expected below can only come from the file.
  CPDAT e(CPDAT::kByte);
  ASSERT_TRUE(e.Load((dir / "a.pdat").c_str()));
  EXPECT_EQ(e.GetMode(), 2);
  EXPECT_EQ(e.GetSize(), d.GetSize());
  for (const char* w : {"ab", "abc", "\xD6\xD0", "a"}) EXPECT_EQ(e.Search(w), d.Search(w)) << w;
  ASSERT_TRUE(e.Save((dir / "b.pdat").c_str()));
  EXPECT_EQ(ReadFile(dir / "b.pdat"), bytes);
}

TEST(PdatFileTest, RefusedFilesLeaveTheDictionaryAsItWas) {
  TempDir dir;
  CPDAT d(CPDAT::kByte);
  testutil::BuildWords(d, {"ab"});
  ASSERT_TRUE(d.Save((dir / "good.pdat").c_str()));
  std::string good = ReadFile(dir / "good.pdat");

  std::string badMode = good;
  badMode.replace(badMode.size() - 4, 4, Le32(3));
  std::string negative = good;
  negative.replace(262144, 4, Le32(-1));
  std::string tooBig = good;
  tooBig.replace(262144, 4, Le32(1000));
  // Hostile ids: readers size their tables from them.
  const int32_t n = d.GetSize();
  // The single word has id 0, held in the last 4 bytes of its cell, hence the + 8. An idAt left at
  // 0 means no cell matched.
  size_t idAt = 0;
  for (int32_t k = 0; k <= n; ++k)
    if (d.Cells()[k].value == 0) idAt = 262152 + 12 * static_cast<size_t>(k) + 8;
  ASSERT_NE(idAt, 0u);
  // Patches a copy, so damage does not add up between cases. With one word the valid ids are -1
  // and 0, so -2 and 1 are the nearest refused; a count may reach n + 1, the number of cells, so n
  // + 2 is the first refused.
  auto patched = [&](size_t at, int32_t v) { std::string b = good; b.replace(at, 4, Le32(v)); return b; };
  // Integer division drops the 8: for cell 2, idAt is 262184 and 32 / 12 gives 2 again.
  const int idCell = static_cast<int>((idAt - 262152) / 12);
  const std::string size = std::to_string(good.size());
  auto cells = [&](long long bytes, long long declared, const std::string& expected) {
    return "damaged: its size (" + std::to_string(bytes) + " bytes) does not hold the " + std::to_string(declared) +
           " cells its header declares" + expected;
  };
  auto id = [&](int64_t v, int words) {
    return "damaged: cell " + std::to_string(idCell) + " holds word id " + std::to_string(v) + " of " +
           std::to_string(words) + " words";
  };
  // Each refusal says what does not hold together, for the command's reason line.
  struct Case { const char* name; std::string bytes, reason; } cases[] = {
      {"mode", badMode, "damaged: its character mode 3 is none of 0, 1 and 2"},
      {"negative", negative, cells(good.size(), -1, "")},
      {"n too big", tooBig, cells(good.size(), 1000, " (" + std::to_string(CPDAT::ExpectedFileBytes(1000)) + " bytes)")},
      {"short", good.substr(0, good.size() - 1), cells(good.size() - 1, n, " (" + size + " bytes)")},
      {"long", good + "x", cells(good.size() + 1, n, " (" + size + " bytes)")},
      {"empty", "", "damaged: its 0 bytes are fewer than the 262168 of an empty dictionary"},
      {"tiny", good.substr(0, 100), "damaged: its 100 bytes are fewer than the 262168 of an empty dictionary"},
      {"id 1.5e9", patched(idAt, 1500000000), id(1500000000, 1)}, {"id INT32_MAX", patched(idAt, INT32_MAX), id(INT32_MAX, 1)},
      {"id -2", patched(idAt, -2), id(-2, 1)}, {"id at the count", patched(idAt, 1), id(1, 1)},
      {"count 0 under id 0", patched(262148, 0), id(0, 0)},
      {"count -1", patched(262148, -1), "damaged: its header declares -1 words for " + std::to_string(n) + " cells"},
      {"count beyond the cells", patched(262148, n + 2),
       "damaged: its header declares " + std::to_string(n + 2) + " words for " + std::to_string(n) + " cells"},
  };
  // Loaded once before the loop, so the checks after a refusal look at what this good load left
  // behind.
  CPDAT e(CPDAT::kDoubleByte);
  ASSERT_TRUE(e.Load((dir / "good.pdat").c_str()));
  for (const Case& c : cases) {
    WriteFile(dir / "bad.pdat", c.bytes);
    EXPECT_FALSE(e.Load((dir / "bad.pdat").c_str())) << c.name;
    EXPECT_EQ(file_problem::Last(), dir / "bad.pdat" + ": " + c.reason) << c.name;
    EXPECT_EQ(e.Search("ab"), 0) << c.name;
    EXPECT_EQ(e.GetMode(), 1) << c.name;
  }
  EXPECT_FALSE(e.Load((dir / "missing.pdat").c_str()));
  EXPECT_EQ(file_problem::Last(), dir / "missing.pdat" + ": missing (" + std::strerror(ENOENT) + ")");
  EXPECT_EQ(e.Search("ab"), 0);
}

// Well-sized files with random cells and code tables: lookups and
// segmentation must stay inside the arrays (the sanitizer build checks).
TEST(PdatFileTest, GarbageCellsNeverLeadOutside) {
  TempDir dir;
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    // Modes repeat every 3 rounds and table kinds every 2, so 6 rounds cover all 6 pairings.
    WriteFile(dir / "g.pdat", garbage::PdatBytes(rng, round % 3, round % 2 == 0));
    CPDAT d(0);
    ASSERT_TRUE(d.Load((dir / "g.pdat").c_str())) << "seed 11, round " << round;
    std::vector<char> buf;
    for (int k = 0; k < 50; ++k) {
      std::string text;
      int len = static_cast<int>(rng() % 40);
      // Yields 1 to 255 and no NUL, so the C-string calls see the whole text.
      for (int i = 0; i < len; ++i) text += static_cast<char>(1 + rng() % 255);
      d.Search(text.c_str());
      d.MatchLongest(text.c_str(), nullptr, nullptr);
      d.MaxMatchSegment(text.c_str(), buf);
      std::string joined;
      // Tabs separate the tokens but may also occur in the text, so both sides drop them; the
      // other bytes must come back complete and in order.
      for (const char* p = buf.data(); *p; ++p) if (*p != '\t') joined += *p;
      std::string plain;
      for (char ch : text) if (ch != '\t') plain += ch;
      ASSERT_EQ(joined, plain) << "seed 11, round " << round << ", text " << testing::PrintToString(text);
    }
  }
}

}  // namespace
