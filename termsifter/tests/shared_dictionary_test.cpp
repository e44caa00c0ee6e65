// Several termsifter processes on one dictionary directory at once. The lock
// each run takes is checked directly, with the test holding the lock and
// reading who queues behind it; runs are made to meet at the lock; a writer
// importing again and again while readers start and stop shows that a save
// is never seen half-done.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "lock_probe.h"
#include "other_user.h"
#include "test_util.h"

namespace {

using testutil::Quote;

// TERMSIFTER_UNDER_TEST runs the test against another build.
std::string Program() {
  const char* other = std::getenv("TERMSIFTER_UNDER_TEST");
  return Quote(other && *other ? other : testutil::BinPath("termsifter"));
}

TEST(SharedDictionary, ReadersNeverSeeAHalfDoneSave) {
  if (testutil::kWindows) GTEST_SKIP() << "background jobs of a POSIX shell";
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "dict");
  const int kTerms = 100000, kImports = 3, kReaders = 4;
  std::ostringstream terms, extra;
  for (int i = 0; i < kTerms; ++i) terms << "term" << i << "\tc\t" << (i % 7) << "\n";
  extra << "extra\n";
  testutil::WriteFile(dir / "terms.txt", terms.str());
  testutil::WriteFile(dir / "extra.txt", extra.str());
  const std::string sifter = Program();
  auto r = testutil::RunCommand(testutil::InDir(dir.path()) + sifter + " i dict 0 terms.txt");
  ASSERT_EQ("Successfully imported 100000 entries.\n", r.output);

  // The writer replaces the dictionary by the same terms while three loops
  // of readers start and stop; a merging import after them adds one term.
  const int kLoops = 3;
  std::string script = "( i=0; while [ $i -lt " + std::to_string(kImports) + " ]; do " + sifter +
                       " i dict 0 terms.txt; i=$((i+1)); done ) > writer.out 2>&1 &\n";
  for (int loop = 0; loop < kLoops; ++loop)
    script += "( i=0; while [ $i -lt " + std::to_string(kReaders) + " ]; do " + sifter + " o dict 0 export" +
              std::to_string(loop) + ".txt; i=$((i+1)); done ) > readers" + std::to_string(loop) + ".out 2>&1 &\n";
  script += "wait\n" + sifter + " i dict 0 extra.txt F > merge.out 2>&1\n";
  testutil::WriteFile(dir / "run.sh", script);
  r = testutil::RunCommand(testutil::InDir(dir.path()) + "sh run.sh");
  ASSERT_EQ(0, r.status) << r.output;

  std::string writer = testutil::ReadFile(dir / "writer.out");
  std::string expectedWriter;
  for (int i = 0; i < kImports; ++i) expectedWriter += "Successfully imported 100000 entries.\n";
  EXPECT_EQ(expectedWriter, writer);
  std::string readers;
  for (int loop = 0; loop < kLoops; ++loop) readers += testutil::ReadFile(dir / ("readers" + std::to_string(loop) + ".out"));
  std::string expectedReaders;
  for (int i = 0; i < kLoops * kReaders; ++i) expectedReaders += "Successfully export 100000 entries.\n";
  EXPECT_EQ(expectedReaders, readers) << "a reader saw a damaged or missing dictionary";
  EXPECT_EQ("Successfully imported 1 entries.\n", testutil::ReadFile(dir / "merge.out"));
  for (const auto& e : std::filesystem::directory_iterator(dir / "dict")) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "userdict.tsd") << "left behind: " << name;
  }
  r = testutil::RunCommand(testutil::InDir(dir.path()) + sifter + " o dict 0 final.txt");
  EXPECT_EQ("Successfully export 100001 entries.\n", r.output);
}

// (lock the test holds, run) -> whether the run queues behind it, and what
// it prints once the lock is released.
TEST(SharedDictionary, EachRunTakesItsLock) {
  if (!testutil::LockProbeAvailable()) GTEST_SKIP() << "needs flock and /proc/locks (Linux)";
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "dict");
  testutil::WriteFile(dir / "terms.txt", "a\nb\n");
  testutil::WriteFile(dir / "one.txt", "a\n");
  const std::string sifter = Program();
  const struct {
    bool exclusive;
    const char* args;
    bool waits;
    const char* out;
  } cases[] = {
      {false, "i dict 0 terms.txt", true, "Successfully imported 2 entries.\n"},
      {false, "i dict 0 one.txt F", true, "Successfully imported 1 entries.\n"},
      {false, "d dict 0 one.txt", true, "Successfully deleted 1 entries.\n"},
      {true, "o dict 0 out.txt", true, "Successfully export 2 entries.\n"},
      {false, "o dict 0 out.txt", false, "Successfully export 2 entries.\n"},
  };
  for (const auto& c : cases) {
    auto r = testutil::RunSplit(testutil::InDir(dir.path()) + sifter + " i dict 0 terms.txt");
    ASSERT_EQ(0, r.status) << r.err;
    const bool waited = testutil::WaitsForLock(
        dir / "dict", c.exclusive, [&] { r = testutil::RunSplit(testutil::InDir(dir.path()) + sifter + " " + c.args); });
    EXPECT_EQ(c.waits, waited) << c.args;
    EXPECT_EQ(c.out, r.output) << c.args;
    EXPECT_EQ("", r.err) << c.args;
    EXPECT_EQ(0, r.status) << c.args;
  }
}

// Merging imports are made to meet: all queue behind the test's lock and
// are let go together. Each must add its term to what the others saved.
TEST(SharedDictionary, ConcurrentMergingImportsLoseNoTerm) {
  if (!testutil::LockProbeAvailable()) GTEST_SKIP() << "needs flock and /proc/locks (Linux)";
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "dict");
  const std::string sifter = Program();
  std::string script;
  const int kWriters = 8;
  for (int i = 0; i < kWriters; ++i) {
    testutil::WriteFile(dir / ("t" + std::to_string(i) + ".txt"), "word" + std::to_string(i) + "\n");
    script += sifter + " i dict 0 t" + std::to_string(i) + ".txt F > w" + std::to_string(i) + ".out 2>&1 &\n";
  }
  script += "wait\n";
  testutil::WriteFile(dir / "run.sh", script);
  testutil::RunResult r;
  const bool met = testutil::WaitsForLock(
      dir / "dict", false, [&] { r = testutil::RunCommand(testutil::InDir(dir.path()) + "sh run.sh"); }, kWriters);
  EXPECT_TRUE(met) << "the imports did not all wait for the lock";
  ASSERT_EQ(0, r.status) << r.output;
  for (int i = 0; i < kWriters; ++i)
    EXPECT_EQ("Successfully imported 1 entries.\n", testutil::ReadFile(dir / ("w" + std::to_string(i) + ".out")));
  r = testutil::RunCommand(testutil::InDir(dir.path()) + sifter + " o dict 0 final.txt");
  EXPECT_EQ("Successfully export 8 entries.\n", r.output) << testutil::ReadFile(dir / "final.txt");
}

// A directory that can be written but not read cannot be locked on Linux:
// every run refuses it, and concurrent merging imports change nothing
// instead of losing each other's terms.
TEST(SharedDictionary, ADirectoryThatCannotBeLockedIsRefused) {
  std::string asUser, whyNot;
  if (!testutil::BoundByPermissions(asUser, whyNot)) GTEST_SKIP() << whyNot;
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "dict");
  testutil::WriteFile(dir / "a.txt", "a\n");
  testutil::WriteFile(dir / "b.txt", "b\n");
  const std::string sifter = Program();
  auto r = testutil::RunSplit(testutil::InDir(dir.path()) + sifter + " i dict 0 a.txt");
  ASSERT_EQ(0, r.status) << r.err;
  const std::string before = testutil::ReadFile(dir / "dict/userdict.tsd");
  // Writable for every user, so that only the lock stands in the way.
  std::filesystem::permissions(dir / "dict/userdict.tsd", std::filesystem::perms::all &
                                                              ~std::filesystem::perms::owner_exec &
                                                              ~std::filesystem::perms::group_exec &
                                                              ~std::filesystem::perms::others_exec);
  std::filesystem::permissions(dir / "dict", std::filesystem::perms::owner_write | std::filesystem::perms::owner_exec |
                                                 std::filesystem::perms::group_write | std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_write | std::filesystem::perms::others_exec);
  testutil::WriteFile(dir / "run.sh", asUser + sifter + " i dict 0 a.txt F > a.out 2>&1; echo $? >> a.out &\n" +
                                          asUser + sifter + " i dict 0 b.txt F > b.out 2>&1; echo $? >> b.out &\nwait\n");
  r = testutil::RunCommand(testutil::InDir(dir.path()) + "sh run.sh");
  std::filesystem::permissions(dir / "dict", std::filesystem::perms::owner_all);
  ASSERT_EQ(0, r.status) << r.output;
  const std::string refused =
      "TS_Init Failed! Reason is cannot lock the dictionary directory dict: it cannot be opened for reading "
      "(Permission denied)\n255\n";
  EXPECT_EQ(refused, testutil::ReadFile(dir / "a.out"));
  EXPECT_EQ(refused, testutil::ReadFile(dir / "b.out"));
  EXPECT_EQ(before, testutil::ReadFile(dir / "dict/userdict.tsd"));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir / "dict")) names.push_back(e.path().filename().string());
  EXPECT_EQ(std::vector<std::string>{"userdict.tsd"}, names) << "temporary files left behind";
}

// Each save of the dictionary reaches the disk before it replaces the old
// one, and the directory after: traced, the temporary file is synced, then
// renamed over userdict.tsd, then the directory is synced.
TEST(SharedDictionary, SavesAreSyncedBeforeAndAfterTheRename) {
  if (testutil::kWindows) GTEST_SKIP() << "strace";
  if (testutil::RunCommand("strace -o /dev/null true").status != 0) GTEST_SKIP() << "strace cannot trace here";
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "dict");
  testutil::WriteFile(dir / "terms.txt", "a\nb\n");
  testutil::WriteFile(dir / "one.txt", "a\n");
  const std::string dict = std::filesystem::canonical(dir / "dict").string();
  const std::regex syncTemp("^fsync\\(\\d+<" + dict + "/userdict\\.tsd\\.termsift-tmp-\\w+>\\) = 0$");
  const std::regex rename("^rename(at2?)?\\(.*\"dict/userdict\\.tsd\\.termsift-tmp-\\w+\", .*\"dict/userdict\\.tsd\".*\\) = 0$");
  const std::regex syncDir("^fsync\\(\\d+<" + dict + ">\\) = 0$");
  for (const char* args : {"i dict 0 terms.txt", "i dict 0 one.txt F", "d dict 0 one.txt"}) {
    auto r = testutil::RunSplit(testutil::InDir(dir.path()) +
                                // LeakSanitizer cannot run under a tracer
                                "ASAN_OPTIONS=detect_leaks=0 strace -f -y -qq -o trace.txt -e trace=fsync,rename,renameat,renameat2 " +
                                Program() + " " + args);
    ASSERT_EQ(0, r.status) << args << "\n" << r.err;
    std::istringstream trace(testutil::ReadFile(dir / "trace.txt"));
    std::vector<char> seen;  // t: temporary synced, r: renamed, d: directory synced
    std::string line;
    while (std::getline(trace, line)) {
      line = std::regex_replace(line, std::regex("^\\d+ +"), "");  // the pid strace -f puts first
      if (std::regex_match(line, syncTemp)) seen.push_back('t');
      else if (std::regex_match(line, rename)) seen.push_back('r');
      else if (std::regex_match(line, syncDir)) seen.push_back('d');
    }
    EXPECT_EQ(std::string("trd"), std::string(seen.begin(), seen.end())) << args << "\n" << testutil::ReadFile(dir / "trace.txt");
  }
}

}  // namespace
