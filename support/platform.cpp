/*
 * Wraps the path, terminal, file status, disk sync, signal and clock calls of Windows and POSIX in
 * one set of functions, with the system chosen at compile time. Failed queries come back as false
 * or kMissing, without a message. The stream functions work on the descriptor below the FILE, so
 * bytes still in its buffer are neither counted nor synced until the caller flushes. To make a new
 * file durable, sync the file first and then its directory.
 */
#include "platform.h"

#include <chrono>
#include <cstdlib>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif
#include <cerrno>
#include <csignal>

namespace platform {

#if defined(_WIN32)
const char kPathSeparator = '\\';
#else
const char kPathSeparator = '/';
#endif

// '/' counts as a separator on Windows too: there "D:/a/" and "b" give "D:/a/b", while "D:/a" and
// "b" give "D:/a\b".
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  char last = dir.back();
  if (last == kPathSeparator || last == '/') return dir + name;
  return dir + kPathSeparator + name;
}

bool CurrentDirectory(std::string& out) {
  // A path that does not fit with its terminating null makes the call fail, and `out` stays as it
  // was.
  char buf[4096];
#if defined(_WIN32)
  if (_getcwd(buf, sizeof buf) == nullptr) return false;
#else
  if (getcwd(buf, sizeof buf) == nullptr) return false;
#endif
  out = buf;
  return true;
}

bool LocalTime(std::time_t t, std::tm& out) {
#if defined(_WIN32)
  return localtime_s(&out, &t) == 0;
#else
  return localtime_r(&t, &out) != nullptr;
#endif
}

const char* DefaultDataDir() {
#if defined(_WIN32)
  return "D:/Tarvex/Data";
#else
  return "/usr/local/share/tarvex/data";
#endif
}

bool StdinIsTerminal() {
#if defined(_WIN32)
  // _isatty is true for every character device, NUL included; only a real
  // console answers GetConsoleMode.
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
  return isatty(STDIN_FILENO) != 0;
#endif
}

bool StderrIsTerminal() {
#if defined(_WIN32)
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

bool StdoutIsTerminal() {
#if defined(_WIN32)
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
  return isatty(STDOUT_FILENO) != 0;
#endif
}

void Pause() {
  // Returns before the prompt is printed, so redirected runs neither block nor get extra output.
  if (!StdinIsTerminal()) return;
#if defined(_WIN32)
  // The command interpreter's own "pause", with its own text.
  std::fflush(stdout);
  std::system("pause");
#else
  std::fputs("Press any key to continue . . .", stdout);
  std::fflush(stdout);
  termios saved;
  bool raw = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (raw) {
    termios t = saved;
    // Without ICANON one key ends the read, with no Enter needed; without ECHO the key is not
    // shown.
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  char c;
  // Reads below stdin's buffer; end of input or an error just ends the pause.
  if (read(STDIN_FILENO, &c, 1) < 0) { /* nothing to wait for */ }
  // The settings belong to the terminal and outlast the process, so the shell would stay without
  // echo if they were not put back.
  if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::fputs("\n", stdout);
#endif
}

void SetBinaryStdio() {
#if defined(_WIN32)
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool FileSize(std::FILE* fp, long long& size) {
#if defined(_WIN32)
  struct _stat64 st;
  if (_fstat64(_fileno(fp), &st) != 0) return false;
#else
  struct stat st;
  if (fstat(fileno(fp), &st) != 0) return false;
#endif
  size = static_cast<long long>(st.st_size);
  return true;
}

namespace {

#if defined(_WIN32)
FileKind KindOfMode(unsigned mode) {
  switch (mode & _S_IFMT) {
    case _S_IFREG: return FileKind::kRegular;
    case _S_IFCHR: return FileKind::kDevice;
    case _S_IFIFO: return FileKind::kPipe;
    default: return FileKind::kOther;
  }
}
#else
FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::kDevice;
  // Sockets count as pipes because neither can be read twice.
  if (S_ISFIFO(mode) || S_ISSOCK(mode)) return FileKind::kPipe;
  return FileKind::kOther;
}
#endif

}  // namespace

// Any failed query gives kMissing, also for a file that exists behind an unreadable directory.
FileKind KindOfPath(const char* path) {
#if defined(_WIN32)
  struct _stat64 st;
  if (_stat64(path, &st) != 0) return FileKind::kMissing;
#else
  struct stat st;
  if (stat(path, &st) != 0) return FileKind::kMissing;
#endif
  return KindOfMode(st.st_mode);
}

FileKind KindOfStream(std::FILE* fp) {
#if defined(_WIN32)
  struct _stat64 st;
  if (_fstat64(_fileno(fp), &st) != 0) return FileKind::kMissing;
#else
  struct stat st;
  if (fstat(fileno(fp), &st) != 0) return FileKind::kMissing;
#endif
  return KindOfMode(st.st_mode);
}

bool SyncFile(std::FILE* fp) {
#if defined(_WIN32)
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(fp)));
  return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h) != 0;
#else
  int fd = fileno(fp);
  int rc;
  // A signal can interrupt the sync before it is done, so it is started again.
  do rc = fsync(fd);
  while (rc != 0 && errno == EINTR);
  if (rc == 0) return true;
  // Pipes and some devices cannot be synced; that is no write error.
  return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
#endif
}

void StartWriteBack(std::FILE* fp, long long from, long long size) {
#if defined(__linux__)
  // A size of 0 would mean "to the end of the file" to sync_file_range, so an empty range is
  // skipped.
  if (size > 0) sync_file_range(fileno(fp), from, size, SYNC_FILE_RANGE_WRITE);
#else
  (void)fp;
  (void)from;
  (void)size;
#endif
}

bool SyncDirectory(const std::string& dir) {
#if defined(_WIN32)
  (void)dir;
  return true;
#else
  // An empty name means the working directory, as in JoinPath.
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int rc;
  do rc = fsync(fd);
  while (rc != 0 && errno == EINTR);
  // Judged before close, which may change errno. File systems that cannot sync a directory count
  // as success.
  bool ok = rc == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
  close(fd);
  return ok;
#endif
}

void RemoveFileInSignal(const char* path) {
#if defined(_WIN32)
  _unlink(path);
#else
  unlink(path);
#endif
}

void OnInterrupt(void (*handler)(int)) {
#if defined(_WIN32)
  // Windows resets a signal to its default action before calling the handler, so a handler that
  // wants the next one must register again.
  std::signal(SIGINT, handler);
  std::signal(SIGTERM, handler);
  std::signal(SIGBREAK, handler);
#else
  // The zeroed flags leave out SA_RESTART: a blocking call may return EINTR after the handler,
  // which the sync loops above allow for.
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  // Each signal waits while the other is handled, so the handler is not interrupted by itself.
  sigaddset(&sa.sa_mask, SIGINT);
  sigaddset(&sa.sa_mask, SIGTERM);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
#endif
}

double MonotonicMillis() {
  using namespace std::chrono;
  // The starting point is arbitrary, so only differences mean something; fractions are kept, 1500
  // microseconds being 1.5.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
