// Many sessions on one dictionary directory at once, each with its own
// state, as separate processes would have. Which operation takes which lock
// is checked directly, with the test holding the lock; a writer replacing
// the dictionary again and again while readers open the directory checks
// that a save is never seen half-done.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "lock_probe.h"
#include "term_sift.h"
#include "test_util.h"

namespace {

std::string Terms(const std::string& prefix, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += prefix + std::to_string(i) + "\n";
  return text;
}

// (lock the test holds, operation) -> whether the operation waits for it:
// loads wait only for a save, saves wait for everyone, and what works on the
// loaded dictionary alone takes no lock. Every operation ends as it should
// once the lock is released.
TEST(SharedDirTest, EachOperationTakesItsLock) {
  if (!testutil::LockProbeAvailable()) GTEST_SKIP() << "needs flock and /proc/locks (Linux)";
  testutil::TempDir dir;
  const std::string dict = dir / "dict";
  std::filesystem::create_directory(dict);
  testutil::WriteFile(dir / "terms.txt", Terms("t", 3));
  testutil::WriteFile(dir / "one.txt", "t0\n");
  using Op = std::function<std::string(termsift::CTermSift&)>;
  const Op init = [&](termsift::CTermSift& s) { return s.Init(dict, 1) ? "ok" : s.Error(); };
  const Op replace = [&](termsift::CTermSift& s) { return std::to_string(s.ImportUserDict(dir / "terms.txt", true)); };
  const Op merge = [&](termsift::CTermSift& s) { return std::to_string(s.ImportUserDict(dir / "one.txt", false)); };
  const Op remove = [&](termsift::CTermSift& s) { return std::to_string(s.DeleteUserDict(dir / "one.txt")); };
  const Op exportText = [&](termsift::CTermSift& s) { return std::to_string(s.ExportDict(dir / "out.txt")); };
  const struct {
    const char* name;
    bool exclusive;  // the test's lock
    bool initFirst;  // the operation runs on an initialised session
    const Op& op;
    bool waits;
    const char* result;
  } cases[] = {
      {"init under a load", false, false, init, false, "ok"},
      {"init under a save", true, false, init, true, "ok"},
      {"replacing import under a load", false, true, replace, true, "3"},
      {"merging import under a load", false, true, merge, true, "1"},
      {"delete under a load", false, true, remove, true, "1"},
      {"export under a save", true, true, exportText, false, "3"},
  };
  for (const auto& c : cases) {
    {
      // Every row starts from the three terms.
      termsift::CTermSift reset;
      ASSERT_TRUE(reset.Init(dict, 1)) << reset.Error();
      ASSERT_EQ(3, reset.ImportUserDict(dir / "terms.txt", true)) << reset.Error();
    }
    termsift::CTermSift sift;
    if (c.initFirst) {
      ASSERT_TRUE(sift.Init(dict, 1)) << sift.Error();
    }
    std::string result;
    const bool waited = testutil::WaitsForLock(dict, c.exclusive, [&] { result = c.op(sift); });
    EXPECT_EQ(c.waits, waited) << c.name;
    EXPECT_EQ(c.result, result) << c.name;
  }
}

// Two merging imports are made to meet: both queue behind the test's lock
// and are let go together. Each must add its terms to what the other saved.
TEST(SharedDirTest, MergingImportsThatMeetKeepEveryTerm) {
  if (!testutil::LockProbeAvailable()) GTEST_SKIP() << "needs flock and /proc/locks (Linux)";
  testutil::TempDir dir;
  const std::string dict = dir / "dict";
  std::filesystem::create_directory(dict);
  testutil::WriteFile(dir / "a.txt", Terms("a", 40));
  testutil::WriteFile(dir / "b.txt", Terms("b", 40));
  for (int round = 0; round < 5; ++round) {
    termsift::CTermSift a, b;
    ASSERT_TRUE(a.Init(dict, 1)) << a.Error();
    ASSERT_TRUE(b.Init(dict, 1)) << b.Error();
    int fromA = 0, fromB = 0;
    const bool met = testutil::WaitsForLock(
        dict, false,
        [&] {
          std::thread other([&] { fromB = b.ImportUserDict(dir / "b.txt", false); });
          fromA = a.ImportUserDict(dir / "a.txt", false);
          other.join();
        },
        2);
    EXPECT_TRUE(met) << "round " << round << ": the imports did not both wait for the lock";
    EXPECT_EQ(40, fromA) << a.Error();
    EXPECT_EQ(40, fromB) << b.Error();
    termsift::CTermSift check;
    ASSERT_TRUE(check.Init(dict, 1)) << check.Error();
    EXPECT_EQ(80, check.ExportDict(dir / "all.txt")) << "round " << round;
    // The next round starts from an empty dictionary again.
    testutil::WriteFile(dir / "none.txt", "");
    ASSERT_EQ(0, check.ImportUserDict(dir / "none.txt", true));
  }
}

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
