// One CFileRead shared by many threads, built with ThreadSanitizer: readers
// keep asking for files while other threads make it exchange its open file
// (another name, or one that cannot be opened). Every read must hand back
// one whole file, the one it named, and TSan must see no data race.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "daily_log.h"
#include "file_read.h"

namespace {

class FileReadStress : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/lexforge-tsan-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    g_strLogDir = dir_;  // the failed opens log here, not in the build tree
    // Sizes from empty to a few hundred KiB; each file's bytes name it, and
    // every one but the empty file holds zero bytes inside.
    const size_t sizes[] = {0, 1, 4099, 65536 + 13, 262144 + 5};
    for (size_t f = 0; f < sizeof sizes / sizeof sizes[0]; ++f) {
      std::string bytes(sizes[f], '\0');
      for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((f * 37 + k * 13) & 0xFF);
      std::string name = dir_ + "/file" + std::to_string(f) + ".bin";
      std::FILE* fp = std::fopen(name.c_str(), "wb");
      ASSERT_NE(fp, nullptr);
      if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), fp), bytes.size());
      }
      std::fclose(fp);
      names_.push_back(name);
      contents_.push_back(bytes);
    }
    missing_ = dir_ + "/missing.bin";
  }

  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }

  // Reads file f through `reader` and says whether it came back whole.
  bool ReadsWhole(CFileRead& reader, size_t f) {
    char* buf = nullptr;
    int64_t n = reader.Read(names_[f].c_str(), &buf);
    bool ok = buf != nullptr && n == static_cast<int64_t>(contents_[f].size()) &&
              std::memcmp(buf, contents_[f].data(), contents_[f].size()) == 0 && buf[n] == '\0';
    delete[] buf;
    return ok;
  }

  std::string dir_;
  std::vector<std::string> names_;
  std::vector<std::string> contents_;
  std::string missing_;
};

TEST_F(FileReadStress, SharedReaderHandsEveryThreadTheWholeFileItNamed) {
  CFileRead reader;
  std::atomic<int> bad{0}, reads{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;

  // Readers: each mostly reads one file, sometimes another.
  for (int r = 0; r < 4; ++r) {
    threads.emplace_back([&, r] {
      std::mt19937 rng(100 + r);
      for (int i = 0; i < 250; ++i) {
        size_t f = rng() % 4 == 0 ? rng() % names_.size() : static_cast<size_t>(r) % names_.size();
        if (!ReadsWhole(reader, f)) ++bad;
        ++reads;
      }
    });
  }
  // Exchangers: walk through every name, and a missing one, as fast as they
  // can, so the open file keeps changing under the readers.
  for (int x = 0; x < 2; ++x) {
    threads.emplace_back([&, x] {
      size_t i = static_cast<size_t>(x);
      while (!stop) {
        if (i % (names_.size() + 1) == names_.size()) {
          char* keep = reinterpret_cast<char*>(&i);  // a failed open leaves it untouched
          char* buf = keep;
          if (reader.Read(missing_.c_str(), &buf) != 0 || buf != keep) ++bad;
        } else if (!ReadsWhole(reader, i % (names_.size() + 1))) {
          ++bad;
        }
        ++i;
      }
    });
  }
  // One-shot reads beside the shared reader.
  threads.emplace_back([&] {
    for (int i = 0; i < 100; ++i) {
      size_t f = static_cast<size_t>(i) % names_.size();
      char* buf = nullptr;
      int64_t n = ReadWholeFile(names_[f].c_str(), &buf);
      if (!buf || n != static_cast<int64_t>(contents_[f].size()) ||
          std::memcmp(buf, contents_[f].data(), contents_[f].size()) != 0 || buf[n] != '\0')
        ++bad;
      delete[] buf;
    }
  });

  for (int r = 0; r < 4; ++r) threads[static_cast<size_t>(r)].join();
  stop = true;
  for (size_t t = 4; t < threads.size(); ++t) threads[t].join();
  EXPECT_EQ(reads.load(), 4 * 250);
  EXPECT_EQ(bad.load(), 0);
}

TEST_F(FileReadStress, ManyThreadsOnOneNameShareOneOpenFile) {
  CFileRead reader;
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  const size_t f = names_.size() - 1;  // the largest file
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 60; ++i)
        if (!ReadsWhole(reader, f)) ++bad;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
