// Tests of the advisory lock on a directory (flock): the test holds the lock
// itself, independent of the code under test, and reads /proc/locks to see
// whether another thread or process is queued behind it. That tells "waits
// for the lock" from "did not get to it yet" without any timing. Linux only;
// on other systems Available() is false and the tests skip.
#pragma once

#include <functional>
#include <string>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#endif

namespace testutil {

#if defined(__linux__)

class HeldDirLock {
 public:
  // Waits for the lock like any other holder would.
  HeldDirLock(const std::string& dir, bool exclusive) {
    fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0 && flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) Release();
  }
  ~HeldDirLock() { Release(); }
  HeldDirLock(const HeldDirLock&) = delete;
  HeldDirLock& operator=(const HeldDirLock&) = delete;
  bool Held() const { return fd_ >= 0; }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

inline bool LockProbeAvailable() { return std::ifstream("/proc/locks").good(); }

// How many lock requests wait on `dir` (lines "N: -> FLOCK ..." whose
// device and inode are the directory's), and of these how many exclusive.
inline int LockWaiters(const std::string& dir, int* exclusive = nullptr) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return -1;
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  std::ifstream in("/proc/locks");
  std::string line;
  int waiters = 0;
  if (exclusive) *exclusive = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string number, arrow, kind, advisory, access, pid, file;
    if (!(fields >> number >> arrow) || arrow != "->") continue;
    if (!(fields >> kind >> advisory >> access >> pid >> file) || kind != "FLOCK" || file != id) continue;
    ++waiters;
    if (exclusive && access == "WRITE") ++*exclusive;
  }
  return waiters;
}

// Runs `op` on a thread while the test holds the lock of `dir` (exclusive or
// shared). True when `waiters` requests queued behind the held lock before
// `op` returned; false when `op` came back without waiting. The lock is then
// released and `op` runs to its end either way.
inline bool WaitsForLock(const std::string& dir, bool exclusive, const std::function<void()>& op, int waiters = 1) {
  HeldDirLock held(dir, exclusive);
  if (!held.Held()) return false;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    op();
    done = true;
  });
  bool waited = false;
  while (!done) {
    if (LockWaiters(dir) >= waiters) {
      waited = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  held.Release();
  worker.join();
  return waited;
}

#else

inline bool LockProbeAvailable() { return false; }
inline bool WaitsForLock(const std::string&, bool, const std::function<void()>&, int = 1) { return false; }

#endif

}  // namespace testutil
