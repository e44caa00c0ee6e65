/*
 * Paints a status line on standard error, each time over the last one by way of a carriage return.
 * On a terminal, Show drops calls until the first second is over, then redraws when 250 ms have
 * passed or the stage changes.
 */
#include "build_meter.h"

#include <cstdio>

#include "platform.h"

namespace {

constexpr std::chrono::milliseconds kQuiet(1000);   // short builds show nothing
constexpr std::chrono::milliseconds kEvery(250);

}  // namespace

PDATBuildMeter::PDATBuildMeter(uint64_t words)
    : on_(platform::StderrIsTerminal()), words_(words), start_(std::chrono::steady_clock::now()), next_(start_ + kQuiet) {}

PDATBuildMeter::~PDATBuildMeter() {
  if (shown_) std::fprintf(stderr, "\r%72s\r", "");
}

void PDATBuildMeter::Show(const char* stage, int percent) {
  if (!on_) return;
  const auto now = std::chrono::steady_clock::now();
  // A new stage shows at once (once the quiet second is over).
  if (now < next_ && (stage == stage_ || now < start_ + kQuiet)) return;
  // Kept only for comparing pointers: a caller that passes the same literal throughout a stage
  // stays under the time limit.
  stage_ = stage;
  next_ = now + kEvery;
  shown_ = true;
  char tail[16] = "";
  if (percent >= 0) std::snprintf(tail, sizeof tail, " %3d%%", percent);
  std::fprintf(stderr, "\rbuilding: %llu words read, %s%s   ", static_cast<unsigned long long>(words_), stage, tail);
  std::fflush(stderr);
}
