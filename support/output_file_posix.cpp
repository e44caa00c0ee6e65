// OutputFile's system calls on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "output_file_platform.h"

namespace output_platform {

namespace {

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

int UniqueTemp(const std::string& target, const std::string& tag, std::string& temp, mode_t mode) {
  temp = target + "." + tag + "-tmp-XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0 && errno == ENAMETOOLONG) {
    // The target's name leaves no room for a suffix: a short name beside it.
    size_t slash = target.rfind('/');
    temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + tag + "-tmp-XXXXXX";
    fd = mkstemp(&temp[0]);
  }
  if (fd >= 0) fchmod(fd, mode);
  return fd;
}

}  // namespace

int CreateTemp(const std::string& target, bool /*text: no text mode here*/, bool replaceLinks, const std::string& tag,
               std::string& realTarget, std::string& temp, std::FILE*& inPlace) {
  // Through a symbolic link the file it points at is replaced, not the link
  // (unless ReplaceLinks was asked for).
  struct stat st;
  const bool link = lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  if (link && !replaceLinks) {
    if (char* real = realpath(target.c_str(), nullptr)) {
      realTarget = real;
      std::free(real);
    }
  }
  // A link that is replaced itself gives way to a file made like a new one.
  bool exists = !(link && replaceLinks) && stat(realTarget.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    inPlace = std::fopen(realTarget.c_str(), "wb");
    return -1;
  }
  // A file that may not be written is not replaced behind its owner's back.
  if (exists && access(realTarget.c_str(), W_OK) != 0) return -1;
  return UniqueTemp(realTarget, tag, temp, exists ? (st.st_mode & 07777) : CreationMode());
}

std::FILE* StreamOf(int fd, bool /*text*/) {
  std::FILE* fp = fdopen(fd, "wb");
  if (!fp) close(fd);
  return fp;
}

bool MoveOver(const std::string& temp, const std::string& target) {
  return std::rename(temp.c_str(), target.c_str()) == 0;
}

bool SameFileOnDisk(const std::string& input, const std::string& output) {
  struct stat a, b;
  return stat(input.c_str(), &a) == 0 && stat(output.c_str(), &b) == 0 && S_ISREG(b.st_mode) &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace output_platform
