// ReadFilePieces hands its consumer the same windows whether the file is
// read on the calling thread or ahead on a second one: the bytes kept from
// one call (any number of them, more than fit in front of a piece too)
// followed by the next block of the file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "text_format.h"

namespace {

namespace fs = std::filesystem;

struct Call {
  std::size_t size;
  bool last;
  bool operator==(const Call& o) const { return size == o.size && last == o.last; }
};

// Reads `path` keeping a seeded random share of each window; checks every
// window against `bytes`. The calls made, or the failure.
struct Reading {
  bool ok = false;
  int error = 0;
  std::vector<Call> calls;
};

Reading ReadKeeping(const std::string& path, const std::string& bytes, std::size_t block, bool ahead,
                    unsigned seed, std::size_t maxKeep) {
  std::mt19937 rng(seed);
  Reading r;
  std::size_t start = 0;  // file offset of the window's first byte
  std::vector<char> window;
  r.ok = termsift::ReadFilePieces(
      path, block, window,
      [&](const char* data, std::size_t size, bool last) -> std::size_t {
        r.calls.push_back({size, last});
        EXPECT_LE(start + size, bytes.size());
        if (start + size <= bytes.size()) {
          EXPECT_EQ(0, std::memcmp(data, bytes.data() + start, size)) << start;
        }
        if (last) {
          EXPECT_EQ(bytes.size(), start + size);
          return size;
        }
        std::size_t keep = std::min<std::size_t>(size, rng() % (maxKeep + 1));
        start += size - keep;
        return size - keep;
      },
      &r.error, ahead);
  return r;
}

TEST(ReadFilePieces, AheadGivesTheSameWindows) {
  const fs::path file = fs::temp_directory_path() / ("termsift-pieces-" + std::to_string(std::random_device{}()));
  std::mt19937 rng(5);
  struct Case {
    std::size_t block, maxKeep;
  };
  // Kept bytes that fit in front of a piece, and more than fit (up to more
  // than a block).
  const Case kCases[] = {{1, 1}, {3, 5}, {64, 10}, {4096, 100}, {4096, 9000}, {1000, 5000}, {65536, 70000}};
  for (const Case& c : kCases) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, c.block * 4 - 1, c.block * 4, c.block * 4 + 1,
                             c.block * 7 + 3, c.block * 20, static_cast<std::size_t>(rng() % (c.block * 30 + 1))}) {
      std::string bytes(size, '\0');
      for (char& b : bytes) b = static_cast<char>(rng());
      std::ofstream(file, std::ios::binary) << bytes;
      const unsigned seed = static_cast<unsigned>(rng());
      Reading plain = ReadKeeping(file.string(), bytes, c.block, false, seed, c.maxKeep);
      Reading ahead = ReadKeeping(file.string(), bytes, c.block, true, seed, c.maxKeep);
      ASSERT_TRUE(plain.ok && ahead.ok) << c.block << " " << size;
      EXPECT_TRUE(plain.calls == ahead.calls) << "block " << c.block << " keep " << c.maxKeep << " size " << size;
    }
  }
  std::error_code ec;
  fs::remove(file, ec);
}

int FailEveryRead(const std::string&) { return EIO; }

// Failures are those of reading on the calling thread: a file that cannot
// be opened, a directory, a read error.
TEST(ReadFilePieces, AheadFailsAsReadingInLine) {
  const fs::path dir = fs::temp_directory_path() / ("termsift-pieces-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const std::string file = (dir / "f").string();
  const std::string bytes(10000, 'x');
  std::ofstream(file, std::ios::binary) << bytes;
  struct Case {
    const char* name;
    std::string path;
    bool fault;
  };
  const Case kCases[] = {{"missing", (dir / "none").string(), false},
                         {"directory", dir.string(), false},
                         {"read error", file, true}};
  for (const Case& c : kCases) {
    Reading r[2];
    for (int ahead = 0; ahead < 2; ++ahead) {
      if (c.fault) termsift::SetReadFaultForTesting(FailEveryRead);
      r[ahead] = ReadKeeping(c.path, bytes, 100, ahead == 1, 1, 10);
      termsift::SetReadFaultForTesting(nullptr);
    }
    EXPECT_FALSE(r[0].ok) << c.name;
    EXPECT_FALSE(r[1].ok) << c.name;
    EXPECT_NE(0, r[0].error) << c.name;
    EXPECT_EQ(r[0].error, r[1].error) << c.name;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// A file cut short while it is read ends where it was cut, as a plain read
// would: no failure, the bytes given are the file's first ones.
TEST(ReadFilePieces, AheadEndsWhereAShrunkFileEnds) {
  const fs::path file = fs::temp_directory_path() / ("termsift-pieces-" + std::to_string(std::random_device{}()));
  const std::string bytes(200000, 'y');
  for (int ahead = 0; ahead < 2; ++ahead) {
    std::ofstream(file, std::ios::binary) << bytes;
    std::vector<char> window;
    std::size_t seen = 0;
    bool cut = false;
    int error = 0;
    bool ok = termsift::ReadFilePieces(
        file.string(), 1000, window,
        [&](const char* data, std::size_t size, bool last) -> std::size_t {
          if (!cut) {
            fs::resize_file(file, 3000);
            cut = true;
          }
          for (std::size_t i = 0; i < size; ++i) EXPECT_EQ('y', data[i]);
          if (!last) seen += size;
          return size;
        },
        &error, ahead == 1);
    EXPECT_TRUE(ok) << ahead;
    EXPECT_LE(seen, bytes.size());
    EXPECT_GE(seen, 3000u);
  }
  std::error_code ec;
  fs::remove(file, ec);
}

}  // namespace
