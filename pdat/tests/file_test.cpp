#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "dict_builder.h"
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
  ASSERT_EQ(bytes.size(), 262168u + 12u * d.GetSize());
  EXPECT_EQ(bytes.substr(bytes.size() - 4), Le32(2));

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
  size_t idAt = 0;
  for (int32_t k = 0; k <= n; ++k)
    if (d.Cells()[k].value == 0) idAt = 262152 + 12 * static_cast<size_t>(k) + 8;
  ASSERT_NE(idAt, 0u);
  auto patched = [&](size_t at, int32_t v) { std::string b = good; b.replace(at, 4, Le32(v)); return b; };
  struct Case { const char* name; std::string bytes; } cases[] = {
      {"mode", badMode}, {"negative", negative}, {"n too big", tooBig},
      {"short", good.substr(0, good.size() - 1)}, {"long", good + "x"}, {"empty", ""},
      {"tiny", good.substr(0, 100)},
      {"id 1.5e9", patched(idAt, 1500000000)}, {"id INT32_MAX", patched(idAt, INT32_MAX)},
      {"id -2", patched(idAt, -2)}, {"id at the count", patched(idAt, 1)},
      {"count 0 under id 0", patched(262148, 0)}, {"count -1", patched(262148, -1)},
      {"count beyond the cells", patched(262148, n + 2)},
  };
  CPDAT e(CPDAT::kDoubleByte);
  ASSERT_TRUE(e.Load((dir / "good.pdat").c_str()));
  for (const Case& c : cases) {
    WriteFile(dir / "bad.pdat", c.bytes);
    EXPECT_FALSE(e.Load((dir / "bad.pdat").c_str())) << c.name;
    EXPECT_EQ(e.Search("ab"), 0) << c.name;
    EXPECT_EQ(e.GetMode(), 1) << c.name;
  }
  EXPECT_FALSE(e.Load((dir / "missing.pdat").c_str()));
  EXPECT_EQ(e.Search("ab"), 0);
}

// Well-sized files with random cells and code tables: lookups and
// segmentation must stay inside the arrays (the sanitizer build checks).
TEST(PdatFileTest, GarbageCellsNeverLeadOutside) {
  TempDir dir;
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    WriteFile(dir / "g.pdat", garbage::PdatBytes(rng, round % 3, round % 2 == 0));
    CPDAT d(0);
    ASSERT_TRUE(d.Load((dir / "g.pdat").c_str())) << "seed 11, round " << round;
    std::vector<char> buf;
    for (int k = 0; k < 50; ++k) {
      std::string text;
      int len = static_cast<int>(rng() % 40);
      for (int i = 0; i < len; ++i) text += static_cast<char>(1 + rng() % 255);
      d.Search(text.c_str());
      d.MatchLongest(text.c_str(), nullptr, nullptr);
      d.MaxMatchSegment(text.c_str(), buf);
      std::string joined;
      for (const char* p = buf.data(); *p; ++p) if (*p != '\t') joined += *p;
      std::string plain;
      for (char ch : text) if (ch != '\t') plain += ch;
      ASSERT_EQ(joined, plain) << "seed 11, round " << round << ", text " << testing::PrintToString(text);
    }
  }
}

}  // namespace
