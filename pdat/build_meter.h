// A progress line on standard error while a long build runs: words read,
// the stage, and how far the stage is. Only on a terminal, only once the
// build has run a second, at most a few times a second; the line is wiped
// when the build ends. Standard output is left alone.
#pragma once

#include <chrono>
#include <cstdint>

class PDATBuildMeter {
 public:
  // `words`: words read already (a meter for a later stage).
  explicit PDATBuildMeter(uint64_t words = 0);
  ~PDATBuildMeter();
  PDATBuildMeter(const PDATBuildMeter&) = delete;
  PDATBuildMeter& operator=(const PDATBuildMeter&) = delete;

  // One more word read; cheap enough for every word.
  void Word() {
    if (++words_ % 4096 == 0) Show("reading", -1);
  }
  // Progress of a stage: done of total (total 0: no percentage).
  void Stage(const char* stage, uint64_t done, uint64_t total) {
    if (!on_) return;
    Show(stage, total ? static_cast<int>(done * 100 / total) : -1);
  }

 private:
  void Show(const char* stage, int percent);

  bool on_;
  bool shown_ = false;
  uint64_t words_ = 0;
  const char* stage_ = nullptr;  // the stage last shown
  std::chrono::steady_clock::time_point start_, next_;
};
