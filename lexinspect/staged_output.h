// StagedOutput: a result file that appears only when it is complete. The
// bytes go to a uniquely named temporary file in the target's directory,
// which is renamed over the target once every write, the flush and the
// close succeeded; a failed or abandoned output leaves no file behind and
// the previous target as it was.
#pragma once

#include <cstdio>
#include <string>

namespace inspect {

class StagedOutput {
 public:
  StagedOutput() = default;
  // An output that was not committed is discarded.
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Opens the temporary file for `target`, binary or (text = true) in the
  // platform's text mode. False when it cannot be created; errno tells why.
  bool Open(const std::string& target, bool text);

  // The stream to write to; null unless Open succeeded.
  std::FILE* Stream() const { return fp_; }

  // Flush, close and rename over the target. False (with `error` set) when
  // any of them or a write since Open failed; nothing is left behind then.
  bool Commit(std::string& error);

  // Closes and removes the temporary file; nothing happens when none is open.
  void Discard();

 private:
  std::FILE* fp_ = nullptr;
  std::string target_;
  std::string temp_;
};

}  // namespace inspect
