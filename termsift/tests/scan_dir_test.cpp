// ScanDir on several threads must write what one thread writes, byte for
// byte: the result file in path order, and the stat of every term after it.
// Files are read in pieces of any size. Also built with ThreadSanitizer (-DLEXFORGE_TSAN=ON), which watches the
// threads share the automaton and keep their counts apart.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "term_sift.h"
#include "text_format.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

class ScanDirThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("termsift-scandir-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "dict");
    fs::create_directories(root_ / "texts");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Result and stat of one ScanDir with `threads` threads on a fresh state.
  // A small write-back step makes the result synced many times while the
  // scan goes on.
  std::string Scan(unsigned threads, int top, bool recursive, std::size_t readBlock = 1 << 16,
                   std::size_t writeBackStep = 1 << 20) {
    termsift::CTermSift sift;
    EXPECT_TRUE(sift.Init((root_ / "dict").string(), 1)) << sift.Error();
    sift.SetScanThreads(threads);
    sift.SetReadBlock(readBlock);
    sift.SetWriteBackStep(writeBackStep);
    int entries = sift.ScanDir((root_ / "texts").string(), (root_ / "result.txt").string(), top, recursive);
    EXPECT_GE(entries, 0) << sift.Error();
    EXPECT_GE(sift.ScanStat((root_ / "stat.txt").string()), 0) << sift.Error();
    return std::to_string(entries) + "\n" + ReadAll(root_ / "result.txt") + ReadAll(root_ / "stat.txt");
  }

  fs::path root_;
};

TEST_F(ScanDirThreadsTest, ManyThreadsWriteWhatOneThreadWrites) {
  // 中 国 人 民 and ASCII; terms overlap so that leftmost-longest matters.
  const std::vector<std::string> chars = {"\xE4\xB8\xAD", "\xE5\x9B\xBD", "\xE4\xBA\xBA", "\xE6\xB0\x91", "a", "b", " "};
  std::mt19937 rng(21);
  auto randomText = [&](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += chars[rng() % chars.size()];
    return s;
  };
  std::string dict;
  for (int i = 0; i < 40; ++i) dict += randomText(1 + rng() % 4) + "\tc" + std::to_string(i % 3) + "\t" +
                                       std::to_string(1 + i % 5) + "\n";
  WriteAll(root_ / "dict.txt", dict);
  {
    termsift::CTermSift sift;
    ASSERT_TRUE(sift.Init((root_ / "dict").string(), 1)) << sift.Error();
    ASSERT_GT(sift.ImportUserDict((root_ / "dict.txt").string(), true), 0) << sift.Error();
  }
  // Files of very different sizes (empty ones too), some in subdirectories.
  for (int f = 0; f < 120; ++f) {
    fs::path dir = root_ / "texts";
    if (f % 7 == 3) dir /= "sub" + std::to_string(f % 3);
    fs::create_directories(dir);
    std::size_t size = f % 11 == 0 ? 0 : rng() % (f % 13 == 0 ? 60000 : 900);
    WriteAll(dir / ("t" + std::to_string(f) + ".txt"), randomText(size));
  }

  const struct {
    int top;
    bool recursive;
  } cases[] = {{0, true}, {3, true}, {0, false}, {1, false}};
  for (const auto& c : cases) {
    std::string one = Scan(1, c.top, c.recursive);
    EXPECT_GT(one.size(), 1000u);
    for (unsigned threads : {2u, 3u, 8u}) {
      EXPECT_EQ(one, Scan(threads, c.top, c.recursive, threads == 3 ? 5 : 1 << 16, threads == 2 ? 64 : 1 << 20))
          << threads << " threads, top " << c.top << (c.recursive ? ", recursive" : "");
    }
  }

  // The stat after two directory scans is what scanning each file on its
  // own, twice, gives: the sums of the threads go in as the counts of the
  // files do, also onto entries that are there already.
  auto stat = [&](const std::function<void(termsift::CTermSift&)>& scan) {
    termsift::CTermSift sift;
    EXPECT_TRUE(sift.Init((root_ / "dict").string(), 1)) << sift.Error();
    scan(sift);
    EXPECT_GE(sift.ScanStat((root_ / "stat.txt").string()), 0) << sift.Error();
    return ReadAll(root_ / "stat.txt");
  };
  const std::string each = stat([&](termsift::CTermSift& sift) {
    for (int round = 0; round < 2; ++round) {
      for (const auto& f : fs::recursive_directory_iterator(root_ / "texts")) {
        std::string out;
        if (!f.is_regular_file()) continue;
        EXPECT_TRUE(sift.ScanFile(f.path().string(), out)) << sift.Error();
      }
    }
  });
  EXPECT_GT(each.size(), 100u);
  for (unsigned threads : {1u, 2u, 8u}) {
    EXPECT_EQ(each, stat([&](termsift::CTermSift& sift) {
      sift.SetScanThreads(threads);
      for (int round = 0; round < 2; ++round)
        EXPECT_GE(sift.ScanDir((root_ / "texts").string(), (root_ / "result.txt").string(), 0, true), 0)
            << sift.Error();
    })) << threads << " threads";
  }
}

}  // namespace

namespace {

// Paths whose reads fail, with the errno value they fail with.
std::vector<std::pair<std::string, int>> g_faults;

int InjectedFault(const std::string& path) {
  for (const auto& [suffix, err] : g_faults)
    if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) return err;
  return 0;
}

// (files that fail to read, recursive, skip) -> the count, the reason, the
// unread count, and the result and stat files: on failure the previous ones
// byte for byte, when skipping the full scan's lines less those of the files
// left out.
TEST_F(ScanDirThreadsTest, UnreadableFilesFailTheScanUnlessSkipped) {
#ifdef _WIN32
  GTEST_SKIP() << "the table's paths and fault suffixes are written with '/', the scanner joins with '\\'";
#endif
  WriteAll(root_ / "dict.txt", "ab\ncd\tx\t2\n");
  fs::create_directories(root_ / "texts/sub");
  WriteAll(root_ / "texts/a.txt", "ab ab cd");
  WriteAll(root_ / "texts/b.txt", "cd");
  WriteAll(root_ / "texts/sub/c.txt", "ab");
  const std::string texts = (root_ / "texts").string();
  const std::string a = (root_ / "texts/a.txt").string(), b = (root_ / "texts/b.txt").string(),
                    c = (root_ / "texts/sub/c.txt").string();
  const std::string result = (root_ / "result.txt").string(), stat = (root_ / "stat.txt").string();
  const std::string all = "#termsift result\n" + a + "\tab\tuser\t2\t2\n" + a + "\tcd\tx\t1\t2\n" + b +
                          "\tcd\tx\t1\t2\n" + c + "\tab\tuser\t1\t1\n";
  const struct {
    std::vector<std::pair<std::string, int>> faults;
    bool recursive, skip;
    int entries, unread;
    std::string error, result, stat;
  } cases[] = {
      {{}, true, false, 4, 0, "", all, "#termsift stat\ncd\tx\t2\t4\nab\tuser\t3\t3\n"},
      {{{"/b.txt", EIO}}, true, false, -1, 1,
       "1 file of " + texts + " could not be read: " + b + " (Input/output error); nothing written", "old", "old"},
      {{{"/c.txt", EIO}, {"/b.txt", EACCES}}, true, false, -1, 2,
       "2 files of " + texts + " could not be read: " + b + " (Permission denied); " + c +
           " (Input/output error); nothing written",
       "old", "old"},
      // Files of a subdirectory that is not scanned are not read.
      {{{"/c.txt", EIO}}, false, false, 3, 0, "",
       "#termsift result\n" + a + "\tab\tuser\t2\t2\n" + a + "\tcd\tx\t1\t2\n" + b + "\tcd\tx\t1\t2\n",
       "#termsift stat\ncd\tx\t2\t4\nab\tuser\t2\t2\n"},
      {{{"/b.txt", EIO}}, true, true, 3, 1, "",
       "#termsift result\n" + a + "\tab\tuser\t2\t2\n" + a + "\tcd\tx\t1\t2\n" + c + "\tab\tuser\t1\t1\n",
       "#termsift stat\nab\tuser\t3\t3\ncd\tx\t1\t2\n"},
      {{{".txt", EIO}}, true, true, 0, 3, "", "#termsift result\n", "#termsift stat\n"},
  };
  termsift::SetReadFaultForTesting(InjectedFault);
  struct Reset {
    ~Reset() { termsift::SetReadFaultForTesting(nullptr); }
  } reset;
  for (const auto& c : cases) {
    termsift::CTermSift sift;
    ASSERT_TRUE(sift.Init((root_ / "dict").string(), 1)) << sift.Error();
    ASSERT_EQ(2, sift.ImportUserDict((root_ / "dict.txt").string(), true)) << sift.Error();
    WriteAll(result, "old");
    WriteAll(stat, "old");
    g_faults = c.faults;
    int unread = -1;
    const std::string row = std::to_string(c.faults.size()) + " faults, " + (c.recursive ? "recursive" : "flat") +
                            (c.skip ? ", skipping" : "");
    EXPECT_EQ(c.entries, sift.ScanDir(texts, result, 0, c.recursive, c.skip, &unread)) << row;
    EXPECT_EQ(c.error, sift.Error()) << row;
    EXPECT_EQ(c.unread, unread) << row;
    g_faults.clear();
    // The stat of a failed scan holds nothing of it.
    if (c.entries < 0) {
      EXPECT_EQ(0, sift.ScanStat(stat)) << row;
      EXPECT_EQ("#termsift stat\n", ReadAll(stat)) << row;
      WriteAll(stat, "old");
    } else {
      EXPECT_GE(sift.ScanStat(stat), 0) << row;
    }
    EXPECT_EQ(c.result, ReadAll(result)) << row;
    EXPECT_EQ(c.stat, ReadAll(stat)) << row;
    // The result is written while the files are scanned, into a temporary
    // file that a failed scan removes.
    for (const auto& entry : fs::directory_iterator(root_))
      EXPECT_EQ(std::string::npos, entry.path().filename().string().find("-tmp-")) << row << ": " << entry.path();
  }
}

}  // namespace
