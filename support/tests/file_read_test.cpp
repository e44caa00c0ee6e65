/*
 * Checks reading a file whole into a buffer the caller must free with delete[], through the free
 * function ReadWholeFile and through a CFileRead that is kept between reads. The cases cover zero
 * bytes, empty and missing files, a reader shared by threads, and sources whose size is not known
 * beforehand. The returned count gives the length of the data, since the contents may hold zero
 * bytes themselves.
 */
#include "file_read.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "daily_log.h"
#include "test_util.h"

using testutil::TempDir;
using testutil::WriteFile;

namespace {

// Copies by count, so zero bytes survive, and frees the buffer: `buf` must not be used afterwards,
// and `n` must not be negative.
std::string Take(char* buf, int64_t n) {
  std::string s(buf, static_cast<size_t>(n));
  delete[] buf;
  return s;
}

TEST(FileReadTest, ReadsWholeFileWithZeroBytesAndTerminator) {
  TempDir dir;
  std::string data("ab\0cd\xff", 6);
  WriteFile(dir / "f.bin", data);
  char* buf = nullptr;
  int64_t n = ReadWholeFile((dir / "f.bin").c_str(), &buf);
  ASSERT_EQ(n, 6);
  // The terminator lies behind the 6 counted bytes, so the buffer holds at least 7.
  EXPECT_EQ(buf[6], '\0');
  EXPECT_EQ(Take(buf, n), data);
}

TEST(FileReadTest, EmptyFileAndEmptyNameGiveOneZeroByte) {
  TempDir dir;
  WriteFile(dir / "empty", "");
  for (std::string name : {dir / "empty", std::string()}) {
    char* buf = nullptr;
    EXPECT_EQ(ReadWholeFile(name.c_str(), &buf), 0) << name;
    ASSERT_NE(buf, nullptr) << name;
    EXPECT_EQ(buf[0], '\0');
    delete[] buf;
  }
}

TEST(FileReadTest, MissingFileLeavesPointerAndLogsNotice) {
  TempDir dir;
  testutil::ScopedChdir cd(dir.path());
  g_strLogDir.clear();
  // Pointing `buf` at a local variable shows whether a failed open touches the pointer. It must
  // not be passed to delete[].
  char sentinel = 'x';
  char* buf = &sentinel;
  std::string name = dir / "missing.txt";
  EXPECT_EQ(ReadWholeFile(name.c_str(), &buf), 0);
  EXPECT_EQ(buf, &sentinel);
  std::string log;
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().extension() == ".log") log = testutil::ReadFile(e.path().string());
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.find("]\tFailed open file  " + name + "\n"), std::string::npos) << log;
}

TEST(FileReadTest, NamesDifferingInCaseReuseTheOpenFile) {
  TempDir dir;
  WriteFile(dir / "Data.txt", "first");
  CFileRead reader;
  char* buf = nullptr;
  ASSERT_EQ(reader.Read((dir / "Data.txt").c_str(), &buf), 5);
  delete[] buf;
  // The open stream still reads the file it opened, whatever the case says.
  std::string upper = dir.path() + "/DATA.TXT";
  // Where file names are case-sensitive no DATA.TXT exists, so these 5 bytes can only come from
  // the file opened before.
  ASSERT_EQ(reader.Read(upper.c_str(), &buf), 5);
  EXPECT_EQ(Take(buf, 5), "first");
}

// Several threads read through one reader while another keeps exchanging its
// file: every read must return exactly one of the files, whole.
TEST(FileReadTest, SharedReaderUnderConcurrentExchange) {
  TempDir dir;
  std::vector<std::string> names, contents;
  for (int i = 0; i < 3; ++i) {
    names.push_back(dir / ("f" + std::to_string(i)));
    // Lengths are 1000, 8919 and 16838, each file with its own letter, so a cut or mixed read
    // differs from all three contents.
    contents.push_back(std::string(1000 + 7919 * i, static_cast<char>('a' + i)));
    WriteFile(names.back(), contents.back());
  }
  CFileRead reader;
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < 300; ++k) {
        // In the same round k, threads 0 and 3 want the same file and threads 1 and 2 the other
        // two, so the reader is pushed to switch files all the time.
        int which = (t + k) % 3;
        char* buf = nullptr;
        int64_t n = reader.Read(names[which].c_str(), &buf);
        // The order of the tests matters: Take runs only with a valid count and buffer, and it
        // frees the buffer too.
        if (n < 0 || !buf || Take(buf, n) != contents[which]) ++bad;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
}

TEST(FileReadTest, PipesAndSizelessFilesAreReadToTheirEnd) {
  if (testutil::kWindows) GTEST_SKIP() << "named pipes and /proc";
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(0, testutil::RunCommand("mkfifo " + testutil::Quote(fifo)).status);
  std::string data(200000, 'p');
  data[7] = '\0';
  // Opening a named pipe blocks until its other end is opened, so writing from this thread before
  // the read would hang.
  std::thread writer([&] { testutil::WriteFile(fifo, data); });
  char* buf = nullptr;
  int64_t n = ReadWholeFile(fifo.c_str(), &buf);
  writer.join();
  ASSERT_EQ(n, static_cast<int64_t>(data.size()));
  EXPECT_EQ(buf[n], '\0');
  EXPECT_EQ(Take(buf, n), data);
  // /proc files say they hold 0 bytes.
  buf = nullptr;
  n = ReadWholeFile("/proc/self/status", &buf);
  EXPECT_GT(n, 0);
  EXPECT_NE(Take(buf, n).find("Name:"), std::string::npos);
}

}  // namespace
