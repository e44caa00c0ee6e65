// Many sessions on one dictionary directory at once, each with its own
// state, as separate processes would have: a writer replacing the dictionary
// again and again while readers open the directory in a tight loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "term_sift.h"
#include "test_util.h"

namespace {

TEST(SharedDirTest, ReadersOpeningTheDirectoryNeverDamageASave) {
  testutil::TempDir dir;
  const std::string dict = dir / "dict";
  std::filesystem::create_directory(dict);
  std::ostringstream terms;
  const int kTerms = 20000;
  for (int i = 0; i < kTerms; ++i) terms << "term" << i << "\n";
  testutil::WriteFile(dir / "terms.txt", terms.str());
  {
    termsift::CTermSift first;
    ASSERT_TRUE(first.Init(dict, 1)) << first.Error();
    ASSERT_EQ(kTerms, first.ImportUserDict(dir / "terms.txt", true)) << first.Error();
  }
  std::atomic<bool> done{false};
  std::atomic<int> readerFailures{0}, reads{0};
  std::string firstFailure;
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!done) {
        termsift::CTermSift reader;
        if (!reader.Init(dict, 1) && readerFailures++ == 0) firstFailure = reader.Error();
        ++reads;
        // A pause lets the writer's exclusive lock in between the readers'.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  std::vector<int> imports;
  {
    termsift::CTermSift writer;
    ASSERT_TRUE(writer.Init(dict, 1)) << writer.Error();
    for (int i = 0; i < 24; ++i) imports.push_back(writer.ImportUserDict(dir / "terms.txt", true));
  }
  done = true;
  for (auto& th : readers) th.join();
  EXPECT_EQ(std::vector<int>(24, kTerms), imports);
  EXPECT_EQ(0, readerFailures.load()) << firstFailure << " (" << reads << " reads)";
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dict)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // Windows locks a lock file beside the dictionary, which stays.
  const std::vector<std::string> expected =
      testutil::kWindows ? std::vector<std::string>{"userdict.lock", "userdict.tsd"}
                         : std::vector<std::string>{"userdict.tsd"};
  EXPECT_EQ(expected, left) << "temporary files left behind";
}

}  // namespace
