// Helpers shared by the word list and lexicon tests: reading the day's log
// from a scratch directory (small tries and little-endian packing come from
// dict_builder.h and test_util.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "daily_log.h"
#include "dict_builder.h"
#include "pdat.h"
#include "test_util.h"

namespace fixture {

// Sends the daily log into a scratch directory for the scope.
class ScopedLogDir {
 public:
  ScopedLogDir() : old_(g_strLogDir) { g_strLogDir = dir_.path(); }
  ~ScopedLogDir() { g_strLogDir = old_; }
  // Everything logged in the scope (all .log files together).
  std::string Logged() const {
    std::string all;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      if (e.path().extension() == ".log") all += testutil::ReadFile(e.path().string());
    return all;
  }

 private:
  testutil::TempDir dir_;
  std::string old_;
};

}  // namespace fixture

namespace fixture {

// The messages of a log text, without their "[time]\t" stamps.
inline std::string Messages(const std::string& log) {
  std::string out;
  bool lineStart = true;
  for (size_t i = 0; i < log.size(); ++i) {
    if (lineStart && log[i] == '[') {
      size_t e = log.find("]\t", i);
      if (e != std::string::npos) {
        i = e + 1;
        lineStart = false;
        continue;
      }
    }
    out += log[i];
    lineStart = log[i] == '\n';
  }
  return out;
}

}  // namespace fixture
