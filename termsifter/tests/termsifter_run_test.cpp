// termsifter with the real library: how it is linked, and one session of
// import, export, scanning and filtering from end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#if !defined(_WIN32)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>
#endif

#include "other_user.h"
#include "test_util.h"

namespace {

using testutil::Quote;

testutil::RunResult Sifter(const testutil::TempDir& dir, const std::string& args) {
  return testutil::RunCommand(testutil::InDir(dir.path()) + Quote(testutil::BinPath("termsifter")) + " " + args);
}

TEST(TermSifterRun, LinksTheLibraryByNameWithRunpath) {
  if (testutil::kWindows) GTEST_SKIP() << "ELF only; tools/windows_check.sh checks the import of TermSiftAPI.dll";
  auto r = testutil::RunCommand("readelf -d " + Quote(testutil::BinPath("termsifter")));
  ASSERT_EQ(0, r.status) << r.output;
  EXPECT_NE(std::string::npos, r.output.find("Shared library: [libTermSiftAPI.so]"));
  EXPECT_NE(std::string::npos, r.output.find("(RUNPATH)"));
  EXPECT_EQ(std::string::npos, r.output.find("(RPATH)"));
}

TEST(TermSifterRun, ImportScanAndFilterWithTheRealLibrary) {
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "dict");
  testutil::WriteFile(dir / "terms.txt", "\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t2\nabc\n");  // 中国
  testutil::WriteFile(dir / "text.txt", "abc \xE4\xB8\xAD\xE5\x9B\xBD\nnone\n\xE4\xB8\xAD\xE5\x9B\xBD\n");

  auto r = Sifter(dir, "i dict 1 terms.txt");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("Successfully imported 2 entries.\n", r.output);

  r = Sifter(dir, "l dict 1 text.txt result.txt stat.txt");
  EXPECT_EQ("Successfully Scan 3 entries.\n", r.output);
  EXPECT_EQ("#termsift result\n1\tabc\tuser\t1\t1\n1\t\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t1\t2\n"
            "3\t\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t1\t2\n",
            testutil::ReadFile(dir / "result.txt"));
  EXPECT_EQ("#termsift stat\n\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t2\t4\nabc\tuser\t1\t1\n",
            testutil::ReadFile(dir / "stat.txt"));

  r = Sifter(dir, "r dict 1 result.txt kept.txt 2");
  EXPECT_EQ("TS_StatResultFilter result has been saved to kept.txt.\n", r.output);
  EXPECT_EQ("#termsift result\n1\t\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t1\t2\n3\t\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t1\t2\n",
            testutil::ReadFile(dir / "kept.txt"));

  r = Sifter(dir, "o dict 1 out.txt");
  EXPECT_EQ("Successfully export 2 entries.\n", r.output);
  EXPECT_EQ("abc\tuser\t1\n\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t2\n", testutil::ReadFile(dir / "out.txt"));

  r = Sifter(dir, "i dict 7 terms.txt");
  EXPECT_EQ(255, r.status & 0xFF);  // -1: 255 on Linux, -1 from _pclose on Windows
  EXPECT_EQ(0u, r.output.find("TS_Init Failed! Reason is unknown encoding number 7"));
}

// Terms whose second byte is 0x5C (頫 in GBK, 許 and 功 in BIG5) come out
// of the result and stat files as they went in; ASCII backslashes are
// escaped; the filters read both back and copy them unchanged.
TEST(TermSifterRun, DoubleByteCharactersEndingIn5CAreNotEscaped) {
  struct Case {
    const char* encoding;
    const char* terms;   // dictionary text
    const char* text;    // scanned text
    const char* result;  // result file
    const char* stat;    // stat file
  } cases[] = {
      {"0", "\xD5\xD4\xC3\xCF\xEE\x5C\n\xB9\xA6\na\\b\n",  // 赵孟頫, 功, a\b
       "\xD5\xD4\xC3\xCF\xEE\x5C a\\b\n\xB9\xA6\n",
       "#termsift result\n1\t\xD5\xD4\xC3\xCF\xEE\x5C\tuser\t1\t1\n1\ta\\\\b\tuser\t1\t1\n2\t\xB9\xA6\tuser\t1\t1\n",
       "#termsift stat\na\\\\b\tuser\t1\t1\n\xB9\xA6\tuser\t1\t1\n\xD5\xD4\xC3\xCF\xEE\x5C\tuser\t1\t1\n"},
      {"2", "\xB3\x5C\xA6\x68\n\xA5\x5C\nc:\\\n",  // 許多, 功, c:\ .
       "\xB3\x5C\xA6\x68\xA5\x5C\nc:\\\n",
       "#termsift result\n1\t\xB3\x5C\xA6\x68\tuser\t1\t1\n1\t\xA5\x5C\tuser\t1\t1\n2\tc:\\\\\tuser\t1\t1\n",
       "#termsift stat\nc:\\\\\tuser\t1\t1\n\xA5\x5C\tuser\t1\t1\n\xB3\x5C\xA6\x68\tuser\t1\t1\n"},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    std::filesystem::create_directory(dir / "dict");
    testutil::WriteFile(dir / "terms.txt", c.terms);
    testutil::WriteFile(dir / "text.txt", c.text);
    std::string enc = c.encoding;
    EXPECT_EQ("Successfully imported 3 entries.\n", Sifter(dir, "i dict " + enc + " terms.txt").output);
    EXPECT_EQ("Successfully Scan 3 entries.\n", Sifter(dir, "l dict " + enc + " text.txt result.txt stat.txt").output);
    EXPECT_EQ(c.result, testutil::ReadFile(dir / "result.txt")) << enc;
    EXPECT_EQ(c.stat, testutil::ReadFile(dir / "stat.txt")) << enc;
    auto r = Sifter(dir, "r dict " + enc + " result.txt kept.txt 0");
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ(c.result, testutil::ReadFile(dir / "kept.txt")) << enc;
    r = Sifter(dir, "s dict " + enc + " stat.txt kept.txt 0");
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ(c.stat, testutil::ReadFile(dir / "kept.txt")) << enc;
  }
}

// (arguments, files present) -> status 1 and the library's reason on
// standard error instead of the success line.
TEST(TermSifterRun, FailedOperationsSayWhy) {
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "dict");
  testutil::WriteFile(dir / "terms.txt", "abc\n");
  const std::pair<const char*, const char*> cases[] = {
      {"i dict 0 nofile", "TS_ImportUserDict failed: cannot read nofile (No such file or directory)\n"},
      {"d dict 0 nofile", "TS_DeleteUserDict failed: cannot read nofile (No such file or directory)\n"},
      {"o dict 0 no/out.txt", "TS_ExportDict failed: cannot write no/out.txt\n"},
      {"l dict 0 nofile r.txt s.txt", "TS_ScanLine failed: cannot read nofile (No such file or directory)\n"},
      {"l dict 0 terms.txt r.txt no/s.txt", "TS_ScanStat failed: cannot write no/s.txt\n"},
      {"p dict 0 nodir r.txt", "TS_ScanDir failed: directory nodir does not exist\n"},
      {"r dict 0 nofile out.txt", "TS_ScanResultFilter failed: cannot read nofile (No such file or directory)\n"},
      {"s dict 0 terms.txt out.txt",
       "TS_StatResultFilter failed: terms.txt is not a stat file (its first line is not \"#termsift stat\")\n"},
      {"e dict 0 terms.txt out.txt", "TS_Decrypt failed: terms.txt is damaged or not a user dictionary\n"},
      {"t dict 0 nofile", "TS_ScanFile failed: cannot read nofile (No such file or directory)\n"},
  };
  for (const auto& [args, err] : cases) {
    auto r = testutil::RunSplit(testutil::InDir(dir.path()) + Quote(testutil::BinPath("termsifter")) + " " + args);
    EXPECT_EQ(1, r.status) << args;
    EXPECT_EQ(err, r.err) << args;
    EXPECT_EQ(std::string::npos, r.output.find("Success")) << args;
  }
}

// (what cannot be read, arguments) -> a directory scan that fails, names
// what it could not read and why, and keeps the previous result file; with
// everything readable the same run succeeds. Run as a user whom the modes
// bind.
TEST(TermSifterRun, UnreadableInputsFailADirectoryScan) {
  std::string asUser, whyNot;
  if (!testutil::BoundByPermissions(asUser, whyNot)) GTEST_SKIP() << whyNot;
  namespace fs = std::filesystem;
  testutil::TempDir dir;
  fs::create_directories(dir / "dict");
  fs::create_directories(dir / "texts/sub");
  testutil::WriteFile(dir / "terms.txt", "ab\n");
  testutil::WriteFile(dir / "texts/a.txt", "ab ab");
  testutil::WriteFile(dir / "texts/b.txt", "ab");
  testutil::WriteFile(dir / "texts/sub/c.txt", "ab");
  ASSERT_EQ(0, Sifter(dir, "i dict 0 terms.txt").status);
  // Every user may write the dictionary directory and the result.
  for (const char* open : {"", "dict", "dict/userdict.tsd"}) fs::permissions(dir / open, fs::perms::all);
  const struct {
    const char* unreadable;  // made mode 000 for the run
    const char* args;
    const char* err;
    const char* out;
    int status;
  } cases[] = {
      {"texts/b.txt", "p dict 0 texts r.txt",
       "TS_ScanDir failed: 1 file of texts could not be read: texts/b.txt (Permission denied); nothing written\n", "",
       1},
      {"texts/sub", "p dict 0 texts r.txt 10 t",
       "TS_ScanDir failed: 1 file of texts could not be read: texts/sub (cannot list the directory: Permission "
       "denied); nothing written\n",
       "", 1},
      {"texts", "p dict 0 texts r.txt", "TS_ScanDir failed: cannot list directory texts: Permission denied\n", "", 1},
      // A subdirectory that is not scanned is not read.
      {"texts/sub", "p dict 0 texts r.txt", "", "Successfully Scan 2 entries.\n", 0},
      {"", "p dict 0 texts r.txt 10 t", "", "Successfully Scan 3 entries.\n", 0},
  };
  for (const auto& c : cases) {
    testutil::WriteFile(dir / "r.txt", "previous\n");
    fs::permissions(dir / "r.txt", fs::perms::all);
    if (*c.unreadable) fs::permissions(dir / c.unreadable, fs::perms::none);
    auto r = testutil::RunSplit(testutil::InDir(dir.path()) + asUser + Quote(testutil::BinPath("termsifter")) + " " +
                                c.args);
    if (*c.unreadable) fs::permissions(dir / c.unreadable, fs::perms::all);
    EXPECT_EQ(c.status, r.status) << c.unreadable;
    EXPECT_EQ(c.err, r.err) << c.unreadable;
    EXPECT_EQ(c.out, r.output) << c.unreadable;
    if (c.status != 0) {
      EXPECT_EQ("previous\n", testutil::ReadFile(dir / "r.txt")) << c.unreadable;
    } else {
      EXPECT_EQ(0u, testutil::ReadFile(dir / "r.txt").find("#termsift result\n")) << c.unreadable;
    }
  }
}

#if !defined(_WIN32)
// Runs termsifter in `dir` with standard output a pipe whose reader is gone
// before the first write; its status, and its standard error in `err`.
int RunIntoClosedPipe(const testutil::TempDir& dir, std::vector<std::string> args, std::string& err) {
  int out[2];
  if (pipe(out) != 0) return -1;
  close(out[0]);
  const std::string errFile = dir / "closed_pipe.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string program = testutil::BinPath("termsifter");
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  testutil::ScopedChdir in(dir.path());
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid) return -1;
  err = testutil::ReadFile(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// (run, where standard output goes) -> status and standard error: a result
// that cannot be written fails the run, also when the failing write came
// long before the end; a reader that closed its pipe does not; usage and
// TS_Init failures keep their own statuses. What the run writes to files
// is written all the same.
TEST(TermSifterRun, StandardOutputThatCannotBeWrittenFailsTheRun) {
  if (testutil::kWindows) GTEST_SKIP() << "needs /dev/full and POSIX pipes";
#if !defined(_WIN32)
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "dict");
  testutil::WriteFile(dir / "terms.txt", "ab\n");
  std::string big;
  for (int i = 0; i < 5000; ++i) big += "ab ";
  testutil::WriteFile(dir / "small.txt", "ab");
  testutil::WriteFile(dir / "big.txt", big);
  ASSERT_EQ(0, Sifter(dir, "i dict 0 terms.txt").status);
  const std::string full = "termsifter: cannot write the standard output (No space left on device)\n";
  const struct {
    const char* args;
    bool closedPipe;  // else /dev/full
    int status;
    std::string err;
  } cases[] = {
      {"t dict 0 small.txt", false, 1, full},
      {"t dict 0 big.txt", false, 1, full},  // the detail overflows the buffer long before the end
      {"i dict 0 terms.txt", false, 1, full},
      {"p dict 0 . r.txt", false, 1, full},
      {"x dict", false, 254, ""},
      {"t dict 7 small.txt", false, 255, ""},
      {"t dict 0 small.txt", true, 0, ""},
      {"t dict 0 big.txt", true, 0, ""},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir / "debug.txt");
    int status;
    std::string err;
    if (c.closedPipe) {
      std::vector<std::string> args;
      std::istringstream words(c.args);
      for (std::string w; words >> w;) args.push_back(w);
      status = RunIntoClosedPipe(dir, args, err);
    } else {
      auto r = testutil::RunSplit(testutil::InDir(dir.path()) + Quote(testutil::BinPath("termsifter")) + " " + c.args +
                                  " >/dev/full");
      status = r.status;
      err = r.err;
    }
    const std::string where = std::string(c.args) + (c.closedPipe ? " into a closed pipe" : " into /dev/full");
    EXPECT_EQ(c.status, status) << where;
    EXPECT_EQ(c.err, err) << where;
    if (c.args[0] == 't' && c.status != 255) {
      EXPECT_EQ(0u, testutil::ReadFile(dir / "debug.txt").find("ab\tuser\t")) << where << ": debug.txt not written";
    }
  }
#endif
}

}  // namespace
