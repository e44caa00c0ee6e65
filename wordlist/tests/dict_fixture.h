// Helpers shared by the word list and lexicon tests: small byte-mode tries,
// little-endian packing and reading the day's log from a scratch directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "daily_log.h"
#include "pdat.h"
#include "test_util.h"

namespace fixture {

// A byte-mode trie of `words`, ids in the order given.
inline std::unique_ptr<CPDAT> MakeDict(const std::vector<std::string>& words) {
  auto d = std::make_unique<CPDAT>(CPDAT::kByte);
  d->ResetBuild();
  for (const std::string& w : words) d->AddWord(w.c_str(), d->GetWordCount());
  d->Build();
  return d;
}

inline std::string Le(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

inline std::string Le(std::initializer_list<int32_t> vs) {
  std::string s;
  for (int32_t v : vs) s += Le(v);
  return s;
}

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
