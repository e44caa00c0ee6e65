/*
 * Checks that an output reaches its target only when it is complete. OutputFile writes to a
 * temporary file beside the target and Commit renames it into place; leaving the scope or calling
 * Discard removes it and keeps the old target. While an OutputSet is alive and not yet committed,
 * finished outputs wait in it until its own Commit. WriteWholeOutput does open, write and commit
 * in one call, and the tests look at the directory listing to see that no temporary file stays
 * behind.
 */
#include "output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_util.h"

using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // directory_iterator gives no fixed order, and the comparisons with whole lists below need one.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(OutputFileTest, TemporaryFileNamesTheProgram) {
  TempDir dir;
  OutputFile out;
  ASSERT_TRUE(out.Open(dir / "out.bin"));
  const std::vector<std::string> names = Names(dir.path());
  ASSERT_EQ(names.size(), 1u);
  // rfind with position 0 tests for a prefix only, since the rest of the temporary name is not
  // fixed.
  EXPECT_EQ(names[0].rfind("out.bin.lexforge-tmp-", 0), 0u) << names[0];
}

// The outputs of a set replace their targets together or not at all.
TEST(OutputFileTest, ASetReplacesItsTargetsOnlyWhenItCommits) {
  TempDir dir;
  WriteFile(dir / "a", "old a");
  WriteFile(dir / "b", "old b");
  // The pass without a commit comes first, so the old contents are still there for the second pass
  // to replace.
  for (bool commit : {false, true}) {
    {
      // The set is not handed to the calls below; being alive is enough for it to collect their
      // outputs.
      OutputSet set;
      ASSERT_TRUE(WriteWholeOutput(dir / "a", "new a", 5));
      ASSERT_TRUE(WriteWholeOutput(dir / "b", "new b", 5));
      EXPECT_EQ(ReadFile(dir / "a"), "old a") << "replaced before the set committed";
      // The four names are a, b and one temporary file for each.
      EXPECT_EQ(Names(dir.path()).size(), 4u) << "the complete outputs wait beside their targets";
      if (commit) {
        ASSERT_TRUE(set.Commit());
        // Once committed, the set collects no more.
        ASSERT_TRUE(WriteWholeOutput(dir / "c", "c", 1));
      }
    }
    EXPECT_EQ(ReadFile(dir / "a"), commit ? "new a" : "old a");
    EXPECT_EQ(ReadFile(dir / "b"), commit ? "new b" : "old b");
    EXPECT_EQ(Names(dir.path()), (commit ? std::vector<std::string>{"a", "b", "c"} : std::vector<std::string>{"a", "b"}));
  }
}

TEST(OutputFileTest, AFailedRenameInASetNamesItsTarget) {
  if (testutil::kWindows) GTEST_SKIP() << "renames a file over a directory";
  TempDir dir;
  WriteFile(dir / "a", "old a");
  std::filesystem::create_directory(dir / "d");
  WriteFile(dir / "d/x", "x");
  OutputSet set;
  ASSERT_TRUE(WriteWholeOutput(dir / "a", "new a", 5));
  OutputFile out;
  // A target that turns into a directory between the write and the rename.
  ASSERT_TRUE(out.Open(dir / "e"));
  // Succeeds although nothing has been renamed yet, because the set holds the rename back. That
  // leaves the gap in which "e" can become a directory.
  ASSERT_TRUE(out.Commit());
  std::filesystem::create_directory(dir / "e");
  WriteFile(dir / "e/x", "x");
  EXPECT_FALSE(set.Commit());
  EXPECT_EQ(set.FailedTarget(), dir / "e");
  // Renames that went through before the failing one stay: "a" has its new text, and the temporary
  // file meant for "e" is gone.
  EXPECT_EQ(ReadFile(dir / "a"), "new a");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a", "d", "e"}));
}

TEST(OutputFileTest, ReplacesTheTargetOnlyOnCommit) {
  TempDir dir;
  const std::string target = dir / "out.bin";
  WriteFile(target, "old");
  OutputFile out;
  ASSERT_TRUE(out.Open(target));
  // The count is given because the data holds a zero byte: 3 + 1 + 5 = 9.
  std::fwrite("new\0bytes", 1, 9, out.Stream());
  // Moves the bytes out of the stream's buffer, so the next check would notice if they were going
  // straight into the target.
  std::fflush(out.Stream());
  EXPECT_EQ(ReadFile(target), "old") << "the target changed before the commit";
  EXPECT_EQ(Names(dir.path()).size(), 2u) << "no temporary file beside the target";
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(ReadFile(target), std::string("new\0bytes", 9));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.bin"});
}

TEST(OutputFileTest, AbandonedOutputLeavesTargetAndNoTemporaryFile) {
  TempDir dir;
  const std::string target = dir / "out.txt";
  WriteFile(target, "keep me");
  {
    // Never committed: the end of this scope must drop the half-written file.
    OutputFile out;
    ASSERT_TRUE(out.Open(target, true));
    std::fputs("half", out.Stream());
  }
  OutputFile discarded;
  ASSERT_TRUE(discarded.Open(target));
  discarded.Discard();
  // After Discard there is nothing left to commit, so Commit reports failure and does not touch
  // the target.
  EXPECT_FALSE(discarded.Commit());
  EXPECT_EQ(ReadFile(target), "keep me");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.txt"});
}

TEST(OutputFileTest, CreatesAMissingTargetAndFailsInAMissingDirectory) {
  TempDir dir;
  EXPECT_TRUE(WriteWholeOutput(dir / "fresh", "x", 1));
  EXPECT_EQ(ReadFile(dir / "fresh"), "x");
  OutputFile out;
  EXPECT_FALSE(out.Open(dir / "no/such/dir/file"));
  // A failed Open leaves no stream, so callers must check its result before they write.
  EXPECT_EQ(out.Stream(), nullptr);
}

TEST(OutputFileTest, WritesDevicesDirectlyAndCatchesTheirErrors) {
  if (testutil::kWindows) GTEST_SKIP() << "needs /dev/full";
  std::string big(1 << 16, 'x');
  EXPECT_FALSE(WriteWholeOutput("/dev/full", big.data(), big.size())) << "a full device passed for written";
  // A single byte fits in a stream's buffer, so the write itself can seem to succeed and the
  // device's error shows only when the buffer is flushed.
  EXPECT_FALSE(WriteWholeOutput("/dev/full", "x", 1)) << "an error at the flush was missed";
  EXPECT_TRUE(WriteWholeOutput("/dev/null", big.data(), big.size()));
  // The device node must still be there: a rename over it would have put a regular file in its
  // place.
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

TEST(OutputFileTest, ThroughASymbolicLinkTheFileBehindItIsReplaced) {
  if (testutil::kWindows) GTEST_SKIP() << "needs symbolic links";
  TempDir dir;
  WriteFile(dir / "real", "old");
  std::filesystem::create_symlink(dir / "real", dir / "link");
  ASSERT_TRUE(WriteWholeOutput(dir / "link", "new", 3));
  // Renaming onto the link's own path would have replaced the link by a regular file and left
  // "real" with its old text.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
  EXPECT_EQ(ReadFile(dir / "real"), "new");
}

TEST(OutputFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  if (testutil::kWindows) GTEST_SKIP() << "POSIX permissions";
  TempDir dir;
  WriteFile(dir / "f", "old");
  namespace fs = std::filesystem;
  // This is mode 0640. A newly created temporary file need not have it, so the mode must be
  // carried over before or at the replacement.
  fs::permissions(dir / "f", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteWholeOutput(dir / "f", "new", 3));
  EXPECT_EQ(fs::status(dir / "f").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(OutputFileTest, SameFileByPathAndByIdentity) {
  TempDir dir;
  WriteFile(dir / "a", "a");
  WriteFile(dir / "b", "a");
  // "a" and "b" hold the same byte yet count as different files, so contents do not decide. Equal
  // paths count as the same even when nothing exists there.
  struct Case {
    std::string input, output;
    bool same;
  } cases[] = {
      {dir / "a", dir / "a", true},
      {dir / "a", dir.path() + "/./a", true},
      {dir / "a", dir / "b", false},
      {dir / "a", dir / "missing", false},
      {dir / "missing", dir / "missing", true},
  };
  for (const Case& c : cases) EXPECT_EQ(SameFile(c.input, c.output), c.same) << c.input << " vs " << c.output;
  // A hard link gives one file two unrelated names, which only a comparison of file identity can
  // detect.
  std::filesystem::create_hard_link(dir / "a", dir / "hard");
  EXPECT_TRUE(SameFile(dir / "a", dir / "hard"));
  EXPECT_FALSE(SameFile(dir / "hard", dir / "b"));
  if (testutil::kWindows) {
    EXPECT_TRUE(SameFile(dir / "a", dir / "A")) << "names differing in case name one file there";
    EXPECT_TRUE(SameFile(dir / "a", dir.path() + "\\a"));
  } else {
    EXPECT_FALSE(SameFile("/dev/stdin", "/dev/stdout")) << "a terminal or pipe is never overwritten";
  }
}

}  // namespace
