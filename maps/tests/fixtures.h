// Small in-memory resources for the map and translator tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "daily_log.h"
#include "pdat.h"
#include "test_util.h"
#include "word_list.h"

namespace fixtures {

// A byte-mode trie holding `words`; word i gets id i when all are distinct.
inline std::unique_ptr<CPDAT> MakeDict(const std::vector<std::string>& words) {
  auto d = std::make_unique<CPDAT>(CPDAT::kByte);
  d->ResetBuild();
  for (auto& w : words) d->AddWord(w.c_str(), d->GetWordCount());
  d->Build();
  return d;
}

// An unscrambled word list with word i under id i.
inline std::unique_ptr<CWordList> MakeList(const std::vector<std::string>& words) {
  auto l = std::make_unique<CWordList>(false, nullptr);
  l->Reset();
  for (size_t i = 0; i < words.size(); ++i) l->AddItem(words[i].c_str(), static_cast<int32_t>(i));
  l->BuildIndex();
  return l;
}

// Sends the daily log to `dir` and returns what its error files hold.
class ErrorLog {
 public:
  explicit ErrorLog(const std::string& dir) : dir_(dir), old_(g_strLogDir) { g_strLogDir = dir; }
  ~ErrorLog() { g_strLogDir = old_; }
  // The messages of all error lines, time stamps removed, one per line.
  std::string Messages() const {
    std::string out;
    for (auto& e : std::filesystem::directory_iterator(dir_)) {
      if (e.path().extension() != ".err") continue;
      std::string text = testutil::ReadFile(e.path().string());
      size_t p = 0;
      while (p < text.size()) {
        size_t nl = text.find('\n', p);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(p, nl - p);
        size_t tab = line.find('\t');
        out += (tab == std::string::npos ? line : line.substr(tab + 1)) + "\n";
        p = nl + 1;
      }
    }
    return out;
  }

 private:
  std::string dir_, old_;
};

}  // namespace fixtures
