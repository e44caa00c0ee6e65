/*
 * Checks the names, line format and directory choice of the daily log under a clock the tests
 * control. The fixture installs FixedClock and clears g_strLogDir before each test, and a test
 * then sets g_now and calls WriteLog, usually from inside a scratch directory. Both the file name
 * and the stamp follow from g_now, so the expected text can be written out in full.
 */
#include "daily_log.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform.h"
#include "test_util.h"

using testutil::ReadFile;
using testutil::ScopedChdir;
using testutil::TempDir;

namespace {

// Shared by the whole file and not reset by the fixture, so a test that logs must set it before
// its first call.
std::time_t g_now;
std::time_t FixedClock() { return g_now; }

// Local time for a date, so the expected names do not depend on the zone.
std::time_t At(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  // A negative value lets mktime work out whether daylight saving time applies; a fixed 0 could
  // shift the hour for summer dates.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

class DailyLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty directory makes the next log call take the current one. Without this, a test would
    // go on writing where an earlier test had logged.
    g_strLogDir.clear();
    daily_log_testing::SetClock(FixedClock);
  }
  void TearDown() override { daily_log_testing::SetClock(nullptr); }
  TempDir dir_;
};

TEST_F(DailyLogTest, AppendsStampedLinesToTodaysFiles) {
  ScopedChdir cd(dir_.path());
  g_now = At(2026, 3, 7, 9, 5, 1);
  WriteLog("first");
  WriteLog("second\n");
  WriteLog("");
  WriteErrorLog("broken");
  // Each call adds its own line feed, so "second\n" leaves a blank line behind it and an empty
  // text still gives a stamped line.
  EXPECT_EQ(ReadFile(dir_ / "20260307.log"),
            "[2026-03-07 09:05:01]\tfirst\n"
            "[2026-03-07 09:05:01]\tsecond\n\n"
            "[2026-03-07 09:05:01]\t\n");
  EXPECT_EQ(ReadFile(dir_ / "20260307.err"), "[2026-03-07 09:05:01]\tbroken\n");
}

TEST_F(DailyLogTest, MidnightSplitsFilesAndStampsMatchNames) {
  ScopedChdir cd(dir_.path());
  g_now = At(2026, 12, 31, 23, 59, 59);
  WriteLog("before");
  g_now = At(2027, 1, 1, 0, 0, 0);
  WriteLog("after");
  EXPECT_EQ(ReadFile(dir_ / "20261231.log"), "[2026-12-31 23:59:59]\tbefore\n");
  EXPECT_EQ(ReadFile(dir_ / "20270101.log"), "[2027-01-01 00:00:00]\tafter\n");
}

TEST_F(DailyLogTest, DirectoryIsFixedAtFirstCall) {
  TempDir other;
  g_now = At(2026, 5, 1, 12, 0, 0);
  {
    ScopedChdir cd(dir_.path());
    WriteLog("one");
  }
  ScopedChdir cd(other.path());
  WriteLog("two");
  EXPECT_EQ(ReadFile(dir_ / "20260501.log"),
            "[2026-05-01 12:00:00]\tone\n[2026-05-01 12:00:00]\ttwo\n");
  EXPECT_FALSE(testutil::FileExists(other / "20260501.log"));
}

TEST_F(DailyLogTest, UnwritableDirectoryReportsOnConsoleAndGoesOn) {
  // A plain file in place of the directory: no user, root included, can
  // create the log under it, on either platform.
  testutil::WriteFile(dir_ / "plain", "x");
  // Set by hand, the directory is used as given and the working directory plays no part.
  g_strLogDir = dir_ / "plain";
  g_now = At(2026, 5, 1, 12, 0, 0);
  testing::internal::CaptureStdout();
  WriteLog("lost words");
  std::string out = testing::internal::GetCapturedStdout();
  std::string path = platform::JoinPath(g_strLogDir, "20260501.log");
  EXPECT_EQ(out, "[2026-05-01 12:00:00] lost words\nCannot write log file " + path + "!\r\n");
}

}  // namespace
