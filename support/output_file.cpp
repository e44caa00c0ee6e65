#include "output_file.h"

#include "file_problem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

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
    temp = target + ".tmp-" + std::to_string(_getpid()) + "-" + std::to_string(counter++) + "-" +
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
  temp = target + ".tmp-XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0 && errno == ENAMETOOLONG) {
    // The target's name leaves no room for a suffix: a short name beside it.
    size_t slash = target.rfind('/');
    temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".tmp-XXXXXX";
    fd = mkstemp(&temp[0]);
  }
  if (fd >= 0) fchmod(fd, mode);
  return fd;
}

#endif

}  // namespace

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
  fp_ = fdopen(fd, "wb");
  if (!fp_) close(fd);
#endif
  if (!fp_) {
    int saved = errno;
    std::remove(temp_.c_str());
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
  ok = step(std::fclose(fp_) == 0) && ok;
  fp_ = nullptr;
  if (!temp_.empty()) {
#if defined(_WIN32)
    ok = ok && step(ReplaceTarget(temp_, target_));
#else
    ok = ok && step(std::rename(temp_.c_str(), target_.c_str()) == 0);
#endif
    if (!ok) std::remove(temp_.c_str());
    temp_.clear();
  }
  if (!ok) file_problem::WriteFailed(name_, error);
  return ok;
}

void OutputFile::Discard() {
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  if (!temp_.empty()) std::remove(temp_.c_str());
  temp_.clear();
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
