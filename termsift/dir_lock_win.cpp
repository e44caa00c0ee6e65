// The dictionary directory's lock on Windows: a byte range of userdict.lock.
#include "dir_lock.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace termsift {

DirLock::DirLock(const std::string& dir, Mode mode) {
  std::string path = dir;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += "userdict.lock";
  // All sharing is allowed so that other processes can open the file while one holds the lock: the
  // waiting belongs to LockFileEx, not to this call.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error_ = "cannot lock the dictionary directory " + dir + ": cannot open " + path + " (Windows error " +
             std::to_string(GetLastError()) + ")";
    return;
  }
  OVERLAPPED ov = {};
  DWORD flags = mode == Mode::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  // Without LOCKFILE_FAIL_IMMEDIATELY the call blocks until byte 0 is free; the byte need not
  // exist in the file.
  if (!LockFileEx(h, flags, 0, 1, 0, &ov)) {
    error_ = "cannot lock the dictionary directory " + dir + ": cannot lock " + path + " (Windows error " +
             std::to_string(GetLastError()) + ")";
    CloseHandle(h);
    return;
  }
  // Set only once the lock is granted, so a null handle tells the destructor there is nothing to
  // undo.
  handle_ = h;
  held_ = true;
}

DirLock::~DirLock() {
  if (!handle_) return;
  OVERLAPPED ov = {};
  UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &ov);
  CloseHandle(static_cast<HANDLE>(handle_));
}

}  // namespace termsift
