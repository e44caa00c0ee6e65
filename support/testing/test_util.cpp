#include "test_util.h"

#if defined(_WIN32)
#include <errno.h>
#include <stdio.h>
#else
#include <sys/wait.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testutil {

namespace {

// Made absolute before any test changes the working directory: under Wine a
// path like /work/... names a file on the current drive only.
std::string NativeAbsolute(const char* path) {
  return std::filesystem::absolute(path).make_preferred().string();
}
const std::string g_binDir = NativeAbsolute(LEXFORGE_BIN_DIR);
const std::string g_sourceDir = NativeAbsolute(LEXFORGE_SOURCE_DIR);

}  // namespace

TempDir::TempDir() {
  static std::mt19937_64 rng{std::random_device{}()};
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto dir = base / ("lexforge-test-" + std::to_string(rng()));
    std::error_code ec;
    if (std::filesystem::create_directory(dir, ec)) {
      path_ = dir.string();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

ScopedChdir::ScopedChdir(const std::string& dir) {
  old_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
}

ScopedChdir::~ScopedChdir() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

RunResult RunSplit(const std::string& command_line) {
  TempDir scratch;
  std::string errFile = scratch / "stderr.txt";
  RunResult r = RunCommand(command_line + " 2>" + Quote(errFile));
  r.err = ReadFile(errFile);
#ifdef _WIN32
  // Standard error is a text stream there: its lines end in CR LF.
  std::string::size_type at = 0;
  while ((at = r.err.find("\r\n", at)) != std::string::npos) {
    r.err.erase(at, 1);
    ++at;
  }
#endif
  return r;
}

namespace {

std::string HexBytes(const std::string& bytes, size_t from) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = from; i < bytes.size() && i < from + 8; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    out += ' ';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out.empty() ? " (end)" : out;
}

}  // namespace

std::string Le32(int32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
  return bytes;
}

std::string Le32(std::initializer_list<int32_t> values) {
  std::string bytes;
  for (int32_t v : values) bytes += Le32(v);
  return bytes;
}

std::string FirstDifference(const std::string& actual, const std::string& expected) {
  if (actual == expected) return "same bytes";
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return std::to_string(actual.size()) + " bytes, expected " + std::to_string(expected.size()) +
         "; first difference at byte " + std::to_string(at) + ":" + HexBytes(actual, at) + ", expected" +
         HexBytes(expected, at);
}

#if defined(_WIN32)

// cmd.exe strips the outermost quotes of a /c line, so the whole line gets a
// pair of its own; no parentheses, which Wine's cmd cannot redirect. The pipe
// is read in text mode: the programs' CR LF line ends come back as LF.
RunResult RunCommand(const std::string& command_line) {
  bool ownInput = command_line.find_first_of("<|") != std::string::npos;
  // cmd applies a later 2>&1 over the line's own 2>file, unlike the
  // subshell on Linux, so it is added only when the line has none.
  bool ownErrors = command_line.find("2>") != std::string::npos;
  std::string cmd = "\"" + command_line + (ownInput ? "" : " <NUL") + (ownErrors ? "" : " 2>&1") + "\"";
  // Under a busy Wine a program now and then fails to start: the command
  // interpreter does not start, or reports the program not found (9009).
  // Nothing has run then, so the line is started again.
  RunResult r;
  for (int attempt = 0; attempt < 3; ++attempt) {
    r = RunResult();
    FILE* p = _popen(cmd.c_str(), "r");
    if (!p) {
      r.output = "RunCommand: cannot start the command interpreter (errno " + std::to_string(errno) + ")\n";
      continue;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    errno = 0;
    r.status = _pclose(p);
    if (r.status == -1 && errno != 0) {
      r.output += "RunCommand: cannot wait for the command (errno " + std::to_string(errno) + ")\n";
      return r;
    }
    if (r.status != 9009) return r;
  }
  return r;
}

std::string Quote(const std::string& arg) { return "\"" + arg + "\""; }

void SetEnv(const std::string& name, const std::string& value) { _putenv_s(name.c_str(), value.c_str()); }

// cd without /d stays on the current drive.
std::string InDir(const std::string& dir) { return "cd /d " + Quote(dir) + " && "; }

std::string WithEnv(const std::string& assignment) {
  return assignment.empty() ? std::string() : "set \"" + assignment + "\" && ";
}

const bool kWindows = true;

// An empty value removes the variable on Windows.
void UnsetEnv(const std::string& name) { _putenv_s(name.c_str(), ""); }

std::string TextModeBytes(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

#else

RunResult RunCommand(const std::string& command_line) {
  RunResult r;
  // Redirections or pipes inside the command line take precedence.
  std::string cmd = "( " + command_line + " ) </dev/null 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  if (st != -1 && WIFEXITED(st)) r.status = WEXITSTATUS(st);
  return r;
}

std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

std::string TextModeBytes(const std::string& text) { return text; }

void SetEnv(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }

std::string InDir(const std::string& dir) { return "cd " + Quote(dir) + " && "; }

std::string WithEnv(const std::string& assignment) {
  size_t eq = assignment.find('=');
  if (eq == std::string::npos) return std::string();
  return assignment.substr(0, eq + 1) + Quote(assignment.substr(eq + 1)) + " ";
}

const bool kWindows = false;

void UnsetEnv(const std::string& name) { unsetenv(name.c_str()); }

#endif

std::string BinPath(const std::string& program) {
  return (std::filesystem::path(g_binDir) / program).make_preferred().string();
}

std::string SourcePath(const std::string& relative) {
  return (std::filesystem::path(g_sourceDir) / relative).make_preferred().string();
}

}  // namespace testutil
