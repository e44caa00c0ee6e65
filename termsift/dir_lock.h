// DirLock: an advisory lock on a dictionary directory, held for its scope,
// so that processes saving and loading the same user dictionary take turns.
// Linux locks the directory itself (flock), which needs the directory to be
// readable; Windows a lock file in it (LockFileEx), since a directory handle
// cannot be locked there.
#pragma once

#include <string>

namespace termsift {

class DirLock {
 public:
  enum class Mode { kShared, kExclusive };

  // Waits until the lock is granted. A lock that cannot be taken at all (a
  // directory that cannot be opened, a file system without locks) leaves
  // Held() false and the reason in Error(); the caller must not go on
  // unlocked, since another process could then lose its changes.
  DirLock(const std::string& dir, Mode mode);
  ~DirLock();
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;

  bool Held() const { return held_; }
  const std::string& Error() const { return error_; }

 private:
  bool held_ = false;
  std::string error_;
#if defined(_WIN32)
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace termsift
