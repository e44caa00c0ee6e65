// DirLock: an advisory lock on a dictionary directory, held for its scope,
// so that processes saving and loading the same user dictionary take turns.
// Linux locks the directory itself (flock); Windows a lock file in it
// (LockFileEx), since a directory handle cannot be locked there.
#pragma once

#include <string>

namespace termsift {

class DirLock {
 public:
  enum class Mode { kShared, kExclusive };

  // Waits until the lock is granted. Where the file system offers no locks
  // the scope runs unlocked (Held() false); saves stay safe through their
  // unique temporary names.
  DirLock(const std::string& dir, Mode mode);
  ~DirLock();
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;

  bool Held() const { return held_; }

 private:
  bool held_ = false;
#if defined(_WIN32)
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace termsift
