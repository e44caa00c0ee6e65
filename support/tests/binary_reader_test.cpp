/*
 * Checks that BinaryReader refuses a read that would run past the end of the file, and that a
 * failed open gives it no length and leaves the caller's value alone. The first test runs a table
 * of paired reads over one file, with a new reader for each row so that no position carries over.
 */
#include "binary_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_util.h"

using testutil::TempDir;

// A 10-byte file: two whole 4-byte records, then two stray bytes.
TEST(BinaryReaderTest, NoReadGoesPastTheLength) {
  TempDir dir;
  const std::string path = dir / "ten";
  testutil::WriteFile(path, std::string("\x01\0\0\0\x02\0\0\0\x03\0", 10));
  struct Case {
    size_t first, second;  // records of 4 bytes asked in two reads
    bool firstOk, secondOk;
  };
  // Two records use 8 of the 10 bytes, so {2, 1} fails on its second read with 2 bytes left, while
  // {3, 0} wants 12 at once and fails on its first.
  const Case cases[] = {{2, 0, true, true}, {1, 1, true, true}, {3, 0, false, true},
                        {2, 1, true, false}, {0, 2, true, true}, {1, 2, true, false}};
  for (const Case& c : cases) {
    const std::string row = std::to_string(c.first) + "+" + std::to_string(c.second);
    BinaryReader in;
    ASSERT_TRUE(in.Open(path.c_str(), false));
    EXPECT_EQ(in.Length(), 10);
    std::vector<int32_t> a, b;
    EXPECT_EQ(in.ReadInto(a, c.first), c.firstOk) << row;
    // The reader is not used again after a refused first read, so secondOk of that row is not
    // checked.
    if (!c.firstOk) continue;
    EXPECT_EQ(in.ReadInto(b, c.second), c.secondOk) << row;
    if (c.first > 0) {
      EXPECT_EQ(a[0], 1) << row;
    }
  }
}

TEST(BinaryReaderTest, AMissingFileOpensNothing) {
  TempDir dir;
  BinaryReader in;
  EXPECT_FALSE(in.Open((dir / "missing").c_str(), false));
  EXPECT_EQ(in.Length(), -1);
  int32_t x = 7;
  EXPECT_FALSE(in.Read(&x, 1));
  EXPECT_EQ(x, 7);
}
