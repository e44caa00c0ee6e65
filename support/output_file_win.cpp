// OutputFile's system calls on Windows.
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
#include <cerrno>
#include <cstring>

#include "output_file_platform.h"

namespace output_platform {

namespace {

// Any failed query counts as missing; CreateTemp then goes on, and creating the temporary shows
// whether the place can be used.
bool IsRegularOrMissing(const std::string& path) {
  struct _stat64 st;
  if (_stat64(path.c_str(), &st) != 0) return true;
  return (st.st_mode & _S_IFMT) == _S_IFREG;
}

// Creates a file no one else has, beside the target.
int UniqueTemp(const std::string& target, const std::string& tag, std::string& temp) {
  // The counter keeps the threads of one process apart, the process id keeps running processes
  // apart, and the tick count makes a clash with a leftover file unlikely.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + "." + tag + "-tmp-" + std::to_string(_getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(GetTickCount());
    int fd = _open(temp.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    // Only a taken name is worth another try; other errors go back at once with _open's errno.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Asks for attributes only and shares all access, so a file others have open can still be
// identified. Directories and devices give false.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE h = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileInformationByHandle(h, &info) != 0 && GetFileType(h) == FILE_TYPE_DISK &&
            !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(h);
  return ok;
}

}  // namespace

int CreateTemp(const std::string& target, bool text, bool replaceLinks, const std::string& tag,
               std::string& /*realTarget: links are replaced or written through by the system*/, std::string& temp,
               std::FILE*& inPlace) {
  const DWORD attributes = GetFileAttributesA(target.c_str());
  const bool link = replaceLinks && attributes != INVALID_FILE_ATTRIBUTES &&
                    (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!link && !IsRegularOrMissing(target)) {
    inPlace = std::fopen(target.c_str(), text ? "wt" : "wb");
    return -1;
  }
  // _access sees only the read-only attribute here, not access rights. A missing target passes.
  if (!link && _access(target.c_str(), 0) == 0 && _access(target.c_str(), 2) != 0) {
    errno = EACCES;
    return -1;
  }
  return UniqueTemp(target, tag, temp);
}

std::FILE* StreamOf(int fd, bool text) {
  // UniqueTemp opened the descriptor in binary mode, so text mode has to be switched on here.
  if (text) _setmode(fd, _O_TEXT);
  std::FILE* fp = _fdopen(fd, text ? "wt" : "wb");
  if (!fp) _close(fd);
  return fp;
}

bool MoveOver(const std::string& temp, const std::string& target) {
  const bool ok =
      MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  // MoveFileExA reports through GetLastError, not errno, so every failure becomes EACCES.
  if (!ok) errno = EACCES;
  return ok;
}

// Names equal but for case match without a look at the disk. Otherwise volume serial number and
// file index must agree, as they do for two hard links to one file.
bool SameFileOnDisk(const std::string& input, const std::string& output) {
  if (_stricmp(input.c_str(), output.c_str()) == 0) return true;
  BY_HANDLE_FILE_INFORMATION a, b;
  return FileIdentity(input, a) && FileIdentity(output, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace output_platform
