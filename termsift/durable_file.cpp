#include "durable_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "output_file.h"

namespace termsift {

namespace {

std::string Reason(int err) { return std::error_code(err, std::generic_category()).message(); }

// The stream's written bytes on the disk.
bool SyncStream(std::FILE* fp) {
  if (std::fflush(fp) != 0) return false;
#if defined(_WIN32)
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(fp)));
  if (h == INVALID_HANDLE_VALUE || !FlushFileBuffers(h)) {
    errno = EIO;
    return false;
  }
  return true;
#else
  int rc;
  do rc = fsync(fileno(fp));
  while (rc != 0 && errno == EINTR);
  return rc == 0;
#endif
}

// The directory entry of a rename on the disk. File systems that cannot
// sync a directory say so (EINVAL, ENOTSUP); they keep entries their way.
bool SyncDirectoryOf(const std::string& path) {
#if defined(_WIN32)
  (void)path;  // MoveFileEx wrote the rename through
  return true;
#else
  std::string dir = std::filesystem::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int rc;
  do rc = fsync(fd);
  while (rc != 0 && errno == EINTR);
  int saved = errno;
  close(fd);
  errno = saved;
  return rc == 0 || errno == EINVAL || errno == ENOTSUP;
#endif
}

}  // namespace

bool WriteFileDurably(const std::string& path, const std::string& bytes, std::string& error) {
  OutputFile out;
  if (!out.Open(path)) {
    error = "cannot create " + path + " (" + Reason(errno) + ")";
    return false;
  }
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.Stream()) != bytes.size()) {
    error = "cannot write " + path + " (" + Reason(errno) + ")";
    return false;
  }
  if (!SyncStream(out.Stream())) {
    error = "cannot write " + path + " to the disk (" + Reason(errno) + ")";
    return false;
  }
  if (!out.Commit()) {
    error = "cannot write " + path + " (" + Reason(errno) + ")";
    return false;
  }
  if (!SyncDirectoryOf(path)) {
    error = path + " is written, but its directory cannot be synced to the disk (" + Reason(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace termsift
