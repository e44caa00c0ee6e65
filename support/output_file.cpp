#include "output_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "file_problem.h"
#include "platform.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <atomic>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>
#endif

namespace {

std::string& Tag() {
  static std::string tag = "lexforge";
  return tag;
}

// The temporary files that exist now, for the signal handler: fixed slots of
// heap copies that the handler only reads.
constexpr int kSlots = 64;
std::atomic<char*> g_temps[kSlots];

int RegisterTemp(const std::string& path) {
  char* copy = static_cast<char*>(std::malloc(path.size() + 1));
  if (!copy) return -1;
  std::memcpy(copy, path.c_str(), path.size() + 1);
  for (int i = 0; i < kSlots; ++i) {
    char* expected = nullptr;
    if (g_temps[i].compare_exchange_strong(expected, copy)) return i;
  }
  std::free(copy);
  return -1;
}

void UnregisterTemp(int& slot) {
  if (slot >= 0) std::free(g_temps[slot].exchange(nullptr));
  slot = -1;
}

extern "C" void RemoveTempsAndExit(int sig) {
  for (int i = 0; i < kSlots; ++i) {
    if (const char* p = g_temps[i].load()) platform::RemoveFileInSignal(p);
  }
  std::_Exit(sig == SIGTERM ? 143 : 130);
}

std::mutex g_replacedMutex;
int g_replaced = 0;
std::string g_lastReplaced;

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of(platform::kPathSeparator == '/' ? "/" : "/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

#if defined(_WIN32)

bool IsRegularOrMissing(const std::string& path) {
  struct _stat64 st;
  if (_stat64(path.c_str(), &st) != 0) return true;
  return (st.st_mode & _S_IFMT) == _S_IFREG;
}

// Creates a file no one else has, beside the target.
int CreateUniqueTemp(const std::string& target, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + "." + Tag() + "-tmp-" + std::to_string(_getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(GetTickCount());
    int fd = _open(temp.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool ReplaceTarget(const std::string& temp, const std::string& target) {
  return MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE h = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileInformationByHandle(h, &info) != 0 && GetFileType(h) == FILE_TYPE_DISK &&
            !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(h);
  return ok;
}

#else

// Files are created with the permissions a plain fopen would give them.
mode_t CreationMode() {
  static mode_t mode;
  static std::once_flag once;
  std::call_once(once, [] {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  });
  return mode;
}

int CreateUniqueTemp(const std::string& target, std::string& temp, mode_t mode) {
  temp = target + "." + Tag() + "-tmp-XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0 && errno == ENAMETOOLONG) {
    // The target's name leaves no room for a suffix: a short name beside it.
    size_t slash = target.rfind('/');
    temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + Tag() + "-tmp-XXXXXX";
    fd = mkstemp(&temp[0]);
  }
  if (fd >= 0) fchmod(fd, mode);
  return fd;
}

#endif

// Moves a complete temporary file over its target and makes that durable;
// on failure the temporary file is removed and errno tells why.
bool ReplaceWith(const std::string& temp, const std::string& target) {
#if defined(_WIN32)
  bool ok = ReplaceTarget(temp, target);
  if (!ok) errno = EACCES;
#else
  bool ok = std::rename(temp.c_str(), target.c_str()) == 0;
#endif
  if (!ok) {
    int saved = errno;
    std::remove(temp.c_str());
    errno = saved;
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(g_replacedMutex);
    ++g_replaced;
    g_lastReplaced = target;
  }
  // The new file is there; a failed directory sync cannot undo that, so it
  // is not reported as a failed output.
  platform::SyncDirectory(DirectoryOf(target));
  return true;
}

}  // namespace

void SetTemporaryFileTag(const char* program) { Tag() = program; }

void RemoveTemporaryFilesOnInterrupt() { platform::OnInterrupt(RemoveTempsAndExit); }

int ReplacedOutputs(std::string* last) {
  std::lock_guard<std::mutex> lock(g_replacedMutex);
  if (last) *last = g_lastReplaced;
  return g_replaced;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& target, bool text) {
  if (OpenStream(target, text)) return true;
  const int error = errno;
  file_problem::CannotCreate(target, error);
  errno = error;
  return false;
}

bool OutputFile::OpenStream(const std::string& target, bool text) {
  Discard();
  name_ = target;
  target_ = target;
  temp_.clear();
#if defined(_WIN32)
  const DWORD attributes = GetFileAttributesA(target.c_str());
  const bool link = replaceLinks_ && attributes != INVALID_FILE_ATTRIBUTES &&
                    (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!link && !IsRegularOrMissing(target)) {
    fp_ = std::fopen(target.c_str(), text ? "wt" : "wb");
    return fp_ != nullptr;
  }
  if (!link && _access(target.c_str(), 0) == 0 && _access(target.c_str(), 2) != 0) {
    errno = EACCES;
    return false;
  }
  int fd = CreateUniqueTemp(target, temp_);
  if (fd < 0) {
    temp_.clear();
    return false;
  }
  slot_ = RegisterTemp(temp_);
  if (text) _setmode(fd, _O_TEXT);
  fp_ = _fdopen(fd, text ? "wt" : "wb");
  if (!fp_) _close(fd);
#else
  (void)text;  // no text mode here
  // Through a symbolic link the file it points at is replaced, not the link
  // (unless ReplaceLinks was asked for).
  struct stat st;
  const bool link = lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  if (link && !replaceLinks_) {
    if (char* real = realpath(target.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  // A link that is replaced itself gives way to a file made like a new one.
  bool exists = !(link && replaceLinks_) && stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    fp_ = std::fopen(target_.c_str(), "wb");
    return fp_ != nullptr;
  }
  // A file that may not be written is not replaced behind its owner's back.
  if (exists && access(target_.c_str(), W_OK) != 0) return false;
  int fd = CreateUniqueTemp(target_, temp_, exists ? (st.st_mode & 07777) : CreationMode());
  if (fd < 0) {
    temp_.clear();
    return false;
  }
  slot_ = RegisterTemp(temp_);
  fp_ = fdopen(fd, "wb");
  if (!fp_) close(fd);
#endif
  if (!fp_) {
    int saved = errno;
    std::remove(temp_.c_str());
    UnregisterTemp(slot_);
    temp_.clear();
    errno = saved;
    return false;
  }
  return true;
}

bool OutputFile::Commit() {
  if (!fp_) return false;
  // The first failing step's errno is the reason; an error flag set by an
  // earlier write leaves errno as that write set it.
  int error = 0;
  auto step = [&error](bool good) {
    if (!good && error == 0) error = errno ? errno : EIO;
    return good;
  };
  bool ok = step(!std::ferror(fp_));
  ok = step(std::fflush(fp_) == 0) && ok;
  // Synced before the rename: the name must never reach the disk first.
  if (ok && !temp_.empty()) ok = step(platform::SyncFile(fp_));
  ok = step(std::fclose(fp_) == 0) && ok;
  fp_ = nullptr;
  if (ok && !temp_.empty()) {
    if (OutputSet* set = OutputSet::Active()) {
      set->waiting_.push_back(OutputSet::Waiting{temp_, target_, name_, slot_});
      slot_ = -1;
      temp_.clear();
      return true;
    }
    ok = step(ReplaceWith(temp_, target_));
  }
  if (!ok) {
    Discard();
    file_problem::WriteFailed(name_, error);
    errno = error;
  }
  UnregisterTemp(slot_);
  temp_.clear();
  return ok;
}

void OutputFile::Discard() {
  int saved = errno;
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  if (!temp_.empty()) std::remove(temp_.c_str());
  UnregisterTemp(slot_);
  temp_.clear();
  errno = saved;
}

OutputSet*& OutputSet::Active() {
  thread_local OutputSet* active = nullptr;
  return active;
}

OutputSet::OutputSet() : outer_(Active()) { Active() = this; }

void OutputSet::Detach() {
  if (!attached_) return;
  attached_ = false;
  // Sets end in the reverse order they began.
  if (Active() == this) Active() = outer_;
}

OutputSet::~OutputSet() {
  Detach();
  int saved = errno;
  for (Waiting& w : waiting_) {
    std::remove(w.temp.c_str());
    UnregisterTemp(w.slot);
  }
  errno = saved;
}

bool OutputSet::Commit() {
  Detach();
  bool ok = true;
  size_t done = 0;
  for (; ok && done < waiting_.size(); ++done) {
    Waiting& w = waiting_[done];
    ok = ReplaceWith(w.temp, w.target);
    if (!ok) {
      const int error = errno;
      failed_ = w.name;
      file_problem::WriteFailed(w.name, error);
      errno = error;
    }
    UnregisterTemp(w.slot);
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(done));
  return ok;
}

bool WriteWholeOutput(const std::string& path, const void* data, size_t size, bool text) {
  OutputFile out;
  if (!out.Open(path, text)) return false;
  if (size > 0) std::fwrite(data, 1, size, out.Stream());
  return out.Commit();
}

bool SameFile(const std::string& input, const std::string& output) {
  if (input == output) return true;
#if defined(_WIN32)
  if (_stricmp(input.c_str(), output.c_str()) == 0) return true;
  BY_HANDLE_FILE_INFORMATION a, b;
  return FileIdentity(input, a) && FileIdentity(output, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
#else
  struct stat a, b;
  return stat(input.c_str(), &a) == 0 && stat(output.c_str(), &b) == 0 && S_ISREG(b.st_mode) &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#endif
}
