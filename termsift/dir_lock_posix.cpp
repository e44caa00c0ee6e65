// The dictionary directory's lock on POSIX systems: flock on the directory.
#include "dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace termsift {

DirLock::DirLock(const std::string& dir, Mode mode) {
  fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = "cannot lock the dictionary directory " + dir + ": it cannot be opened for reading (" +
             std::strerror(errno) + ")";
    return;
  }
  int rc;
  do rc = flock(fd_, mode == Mode::kExclusive ? LOCK_EX : LOCK_SH);
  while (rc != 0 && errno == EINTR);
  held_ = rc == 0;
  if (!held_) error_ = "cannot lock the dictionary directory " + dir + " (" + std::strerror(errno) + ")";
}

DirLock::~DirLock() {
  if (fd_ >= 0) close(fd_);  // releases the lock
}

}  // namespace termsift
