/*
 * Keeps one "PATH: REASON" note per thread: each noting function overwrites the last, and Clear
 * empties it. OpenInput notes its own failures, so a caller need only test for null.
 */
#include "file_problem.h"

#include <cerrno>
#include <cstring>

#include "platform.h"

namespace file_problem {
namespace {

thread_local std::string g_last;

// Error 0 adds no text, so the note then ends at the reason.
std::string SystemText(int error) {
  return error ? std::string(" (") + std::strerror(error) + ")" : std::string();
}

}  // namespace

void CannotOpen(const std::string& path, int error) {
  g_last = path + (error == ENOENT ? ": missing" : ": unreadable") + SystemText(error);
}

void ReadFailed(const std::string& path, int error) { g_last = path + ": read failed" + SystemText(error); }

void Damaged(const std::string& path, const std::string& why) { g_last = path + ": damaged: " + why; }

void Unusable(const std::string& path, const std::string& why) { g_last = path + ": " + why; }

// The error flag is tested first: a read that fails at once also leaves `lines` at 0 and would
// pass for an empty file.
void NothingRead(const std::string& path, std::FILE* fp, long long lines, const std::string& none) {
  if (fp && std::ferror(fp)) ReadFailed(path, errno ? errno : EIO);
  else if (lines == 0) Unusable(path, "is empty");
  else Unusable(path, "holds " + none);
}

void OutOfMemory(const std::string& what) { g_last = "out of memory while " + what; }

void CannotCreate(const std::string& path, int error) { g_last = path + ": cannot be created" + SystemText(error); }

void WriteFailed(const std::string& path, int error) { g_last = path + ": write failed" + SystemText(error); }

// Refers to the live string: the next note on this thread changes it.
const std::string& Last() { return g_last; }

void Clear() { g_last.clear(); }

std::FILE* OpenInput(const char* path, const char* mode) {
  std::FILE* fp = std::fopen(path, mode);
  if (!fp) {
    CannotOpen(path, errno);
    return nullptr;
  }
  // A directory opens on some systems and then fails every read.
  if (platform::KindOfStream(fp) == platform::FileKind::kOther) {
    std::fclose(fp);
    CannotOpen(path, EISDIR);
    // Set last, since fclose and the note may change errno.
    errno = EISDIR;
    return nullptr;
  }
  return fp;
}

}  // namespace file_problem
