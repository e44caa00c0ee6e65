// Small in-memory resources for the map and translator tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "daily_log.h"
#include "dict_builder.h"
#include "id_maps.h"
#include "platform.h"
#include "pdat.h"
#include "test_util.h"
#include "word_list.h"

namespace fixtures {

// An unscrambled word list with word i under id i.
inline std::unique_ptr<CWordList> MakeList(const std::vector<std::string>& words) {
  auto l = std::make_unique<CWordList>(false, nullptr);
  l->Reset();
  for (size_t i = 0; i < words.size(); ++i) l->AddItem(words[i].c_str(), static_cast<int32_t>(i));
  l->BuildIndex();
  return l;
}

// Writes the six translator resources into `dir`: word i of `utf8` and word
// i of `gbk` translate into each other (ids as the tries give them).
inline void WriteTranslatorData(const std::string& dir, const std::vector<std::string>& utf8,
                                const std::vector<std::string>& gbk) {
  auto u = testutil::MakeDict<CPDAT>(utf8), g = testutil::MakeDict<CPDAT>(gbk);
  std::vector<std::string> uWords(u->GetWordCount()), gWords(g->GetWordCount());
  CIDMaps u2g, g2u;
  u2g.ResetPairs();
  g2u.ResetPairs();
  for (size_t i = 0; i < utf8.size() && i < gbk.size(); ++i) {
    int32_t a = u->Search(utf8[i].c_str()), b = g->Search(gbk[i].c_str());
    uWords[a] = utf8[i];
    gWords[b] = gbk[i];
    u2g.AddPair(a, b);
    g2u.AddPair(b, a);
  }
  u2g.BuildMap();
  g2u.BuildMap();
  auto at = [&](const char* name) { return platform::JoinPath(dir, name); };
  u->Save(at("UTF8.pdat").c_str());
  g->Save(at("GBK.pdat").c_str());
  MakeList(uWords)->Save(at("UTF8.wordlist").c_str());
  MakeList(gWords)->Save(at("GBK.wordlist").c_str());
  u2g.Save(at("UTF2GBK.map").c_str());
  g2u.Save(at("GBK2UTF.map").c_str());
}

// Points LEXFORGE_DATA_DIR somewhere for the scope.
class ScopedDataDir {
 public:
  explicit ScopedDataDir(const std::string& dir) {
    const char* old = std::getenv("LEXFORGE_DATA_DIR");
    had_ = old != nullptr;
    if (had_) old_ = old;
    testutil::SetEnv("LEXFORGE_DATA_DIR", dir);
  }
  ~ScopedDataDir() {
    if (had_) testutil::SetEnv("LEXFORGE_DATA_DIR", old_);
    else testutil::UnsetEnv("LEXFORGE_DATA_DIR");
  }

 private:
  bool had_ = false;
  std::string old_;
};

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
