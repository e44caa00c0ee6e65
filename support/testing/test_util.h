// Small helpers shared by the test suites: scratch directories, whole-file
// I/O and running the built programs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace testutil {

// A fresh directory under the system temp dir, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Changes the working directory for the scope and restores it after.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();

 private:
  std::string old_;
};

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// The little-endian bytes of one or more 32-bit values, as the binary files
// store them.
std::string Le32(int32_t value);
std::string Le32(std::initializer_list<int32_t> values);

// Where two byte strings part, for a failure message: both sizes, the first
// differing offset and a few bytes of each from there ("same bytes" if equal).
std::string FirstDifference(const std::string& actual, const std::string& expected);

struct RunResult {
  int status = -1;      // exit status, -1 when the program did not exit normally
  std::string output;   // standard output and standard error together
};

// Runs a shell command line with standard input from /dev/null unless the
// command line redirects or pipes it itself.
RunResult RunCommand(const std::string& command_line);

// Path of a program built into build/bin, such as "lexforge".
std::string BinPath(const std::string& program);

// Path of a file under the source tree, such as "samples/words.txt".
std::string SourcePath(const std::string& relative);

// Sets or removes an environment variable of this process (and of the
// programs it starts).
void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);

// Command-line prefixes for RunCommand: run what follows in `dir`; set
// "NAME=value" (an empty text sets nothing) for what follows.
std::string InDir(const std::string& dir);
std::string WithEnv(const std::string& assignment);

// True on Windows, for the few tests that need a POSIX system (ELF tools,
// LD_LIBRARY_PATH, file permissions, symbolic links).
extern const bool kWindows;

// Quotes one argument for the command interpreter RunCommand uses.
std::string Quote(const std::string& arg);

// The bytes a text-mode ("wt") stream writes for `text`: the same on Linux,
// every LF as CR LF on Windows.
std::string TextModeBytes(const std::string& text);

}  // namespace testutil
