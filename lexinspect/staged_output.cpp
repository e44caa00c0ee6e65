/*
 * An open stream in fp_ means there is a temporary file this object still has to remove. Open sets
 * it, and Commit and Discard clear it. Commit clears it before the rename and removes the file
 * itself on failure, so the destructor's Discard then finds nothing to do.
 */
#include "staged_output.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform.h"

namespace inspect {

namespace {

// Process id, then a counter: names differ between the threads of one run
// and between runs (or machines) writing into one directory.
std::string TempName(const std::string& target) {
  static std::atomic<unsigned long> counter{0};
  const std::filesystem::path t(target);
  // Process 12 writing out/a.seg first gets out/.a.seg.12.0.tmp; staying in the target's directory
  // keeps the rename within one file system.
  const std::string name = "." + t.filename().string() + "." + std::to_string(platform::ProcessId()) + "." +
                           std::to_string(counter++) + ".tmp";
  return (t.parent_path() / name).string();
}

}  // namespace

StagedOutput::~StagedOutput() { Discard(); }

bool StagedOutput::Open(const std::string& target, bool text) {
  Discard();
  target_ = target;
  temp_ = TempName(target);
  fp_ = std::fopen(temp_.c_str(), text ? "wt" : "wb");
  return fp_ != nullptr;
}

bool StagedOutput::Commit(std::string& error) {
  if (!fp_) {
    error = "no output open";
    return false;
  }
  const bool written = std::fflush(fp_) == 0 && !std::ferror(fp_);
  // Saved before fclose, which may change errno; the message needs the flush's reason when the
  // flush failed.
  const int writeErrno = errno;
  const bool closed = std::fclose(fp_) == 0;
  fp_ = nullptr;
  if (!written || !closed) {
    error = std::string("cannot write ") + temp_ + " (" + std::strerror(written ? errno : writeErrno) + ")";
    std::remove(temp_.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp_, target_, ec);
  if (ec) {
    error = "cannot rename " + temp_ + " to " + target_ + " (" + ec.message() + ")";
    std::remove(temp_.c_str());
    return false;
  }
  return true;
}

void StagedOutput::Discard() {
  if (!fp_) return;
  std::fclose(fp_);
  fp_ = nullptr;
  std::remove(temp_.c_str());
}

}  // namespace inspect
