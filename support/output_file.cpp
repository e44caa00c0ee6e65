#include "output_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "file_problem.h"
#include "output_file_platform.h"
#include "platform.h"


namespace {

std::string& Tag() {
  static std::string tag = "lexforge";
  return tag;
}

// The temporary files that exist now, for the signal handler: fixed slots of
// heap copies that the handler only reads.
constexpr int kSlots = 64;
std::atomic<char*> g_temps[kSlots];

int RegisterTemp(const std::string& path) {
  char* copy = static_cast<char*>(std::malloc(path.size() + 1));
  if (!copy) return -1;
  std::memcpy(copy, path.c_str(), path.size() + 1);
  for (int i = 0; i < kSlots; ++i) {
    char* expected = nullptr;
    if (g_temps[i].compare_exchange_strong(expected, copy)) return i;
  }
  std::free(copy);
  return -1;
}

void UnregisterTemp(int& slot) {
  if (slot >= 0) std::free(g_temps[slot].exchange(nullptr));
  slot = -1;
}

extern "C" void RemoveTempsAndExit(int sig) {
  for (int i = 0; i < kSlots; ++i) {
    if (const char* p = g_temps[i].load()) platform::RemoveFileInSignal(p);
  }
  std::_Exit(sig == SIGTERM ? 143 : 130);
}

std::mutex g_replacedMutex;
int g_replaced = 0;
std::string g_lastReplaced;

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of(platform::kPathSeparator == '/' ? "/" : "/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}


// Moves a complete temporary file over its target and makes that durable;
// on failure the temporary file is removed and errno tells why.
bool ReplaceWith(const std::string& temp, const std::string& target) {
  bool ok = output_platform::MoveOver(temp, target);
  if (!ok) {
    int saved = errno;
    std::remove(temp.c_str());
    errno = saved;
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(g_replacedMutex);
    ++g_replaced;
    g_lastReplaced = target;
  }
  // The new file is there; a failed directory sync cannot undo that, so it
  // is not reported as a failed output.
  platform::SyncDirectory(DirectoryOf(target));
  return true;
}

}  // namespace

void SetTemporaryFileTag(const char* program) { Tag() = program; }

void RemoveTemporaryFilesOnInterrupt() { platform::OnInterrupt(RemoveTempsAndExit); }

int ReplacedOutputs(std::string* last) {
  std::lock_guard<std::mutex> lock(g_replacedMutex);
  if (last) *last = g_lastReplaced;
  return g_replaced;
}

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
  std::FILE* inPlace = nullptr;
  const int fd = output_platform::CreateTemp(target, text, replaceLinks_, Tag(), target_, temp_, inPlace);
  if (fd < 0) {
    temp_.clear();
    fp_ = inPlace;
    return fp_ != nullptr;
  }
  slot_ = RegisterTemp(temp_);
  fp_ = output_platform::StreamOf(fd, text);
  if (!fp_) {
    int saved = errno;
    std::remove(temp_.c_str());
    UnregisterTemp(slot_);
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
  // Synced before the rename: the name must never reach the disk first.
  if (ok && !temp_.empty()) ok = step(platform::SyncFile(fp_));
  ok = step(std::fclose(fp_) == 0) && ok;
  fp_ = nullptr;
  if (ok && !temp_.empty()) {
    if (OutputSet* set = OutputSet::Active()) {
      set->waiting_.push_back(OutputSet::Waiting{temp_, target_, name_, slot_});
      slot_ = -1;
      temp_.clear();
      return true;
    }
    ok = step(ReplaceWith(temp_, target_));
  }
  if (!ok) {
    Discard();
    file_problem::WriteFailed(name_, error);
    errno = error;
  }
  UnregisterTemp(slot_);
  temp_.clear();
  return ok;
}

void OutputFile::Discard() {
  int saved = errno;
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  if (!temp_.empty()) std::remove(temp_.c_str());
  UnregisterTemp(slot_);
  temp_.clear();
  errno = saved;
}

OutputSet*& OutputSet::Active() {
  thread_local OutputSet* active = nullptr;
  return active;
}

OutputSet::OutputSet() : outer_(Active()) { Active() = this; }

void OutputSet::Detach() {
  if (!attached_) return;
  attached_ = false;
  // Sets end in the reverse order they began.
  if (Active() == this) Active() = outer_;
}

OutputSet::~OutputSet() {
  Detach();
  int saved = errno;
  for (Waiting& w : waiting_) {
    std::remove(w.temp.c_str());
    UnregisterTemp(w.slot);
  }
  errno = saved;
}

bool OutputSet::Commit() {
  Detach();
  bool ok = true;
  size_t done = 0;
  for (; ok && done < waiting_.size(); ++done) {
    Waiting& w = waiting_[done];
    ok = ReplaceWith(w.temp, w.target);
    if (!ok) {
      const int error = errno;
      failed_ = w.name;
      file_problem::WriteFailed(w.name, error);
      errno = error;
    }
    UnregisterTemp(w.slot);
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(done));
  return ok;
}

bool WriteWholeOutput(const std::string& path, const void* data, size_t size, bool text) {
  OutputFile out;
  if (!out.Open(path, text)) return false;
  if (size > 0) std::fwrite(data, 1, size, out.Stream());
  return out.Commit();
}

bool SameFile(const std::string& input, const std::string& output) {
  if (input == output) return true;
  return output_platform::SameFileOnDisk(input, output);
}
