// Checks a dictionary built from a real word list: every word is found with
// the id of its first occurrence, and segmenting a text gives back its bytes.
// Usage: check_real_list WORDLIST TEXT
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "dict_builder.h"
#include "pdat.h"

namespace {

bool ReadAll(const char* path, std::string& out) {
  std::FILE* fp = std::fopen(path, "rb");
  if (!fp) return false;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) out.append(buf, n);
  std::fclose(fp);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: check_real_list WORDLIST TEXT\n");
    return 2;
  }
  std::string list, text;
  if (!ReadAll(argv[1], list) || !ReadAll(argv[2], text)) {
    std::fprintf(stderr, "cannot read the inputs\n");
    return 2;
  }

  // The first token of each line, in order; ids go to distinct words.
  std::vector<std::string> words;
  std::unordered_map<std::string, int32_t> firstId;
  for (size_t p = 0; p < list.size();) {
    size_t e = list.find('\n', p);
    if (e == std::string::npos) e = list.size();
    size_t a = list.find_first_not_of(" \t\r\v\f", p);
    if (a < e) {
      size_t b = list.find_first_of(" \t\r\v\f\n", a);
      std::string w = list.substr(a, std::min(b, e) - a);
      if (firstId.emplace(w, static_cast<int32_t>(firstId.size())).second) words.push_back(w);
    }
    p = e + 1;
  }

  CPDAT dict(CPDAT::kByte);
  // The import's progress lines go to /dev/null.
  std::fflush(stdout);
  int keep = dup(1), nul = open("/dev/null", O_WRONLY);
  if (nul >= 0) dup2(nul, 1);
  int32_t count = dict.ImportWordList(argv[1], nullptr);
  std::fflush(stdout);
  if (keep >= 0) dup2(keep, 1);
  if (nul >= 0) close(nul);
  if (keep >= 0) close(keep);

  int failures = 0;
  if (count != static_cast<int32_t>(words.size())) {
    std::fprintf(stderr, "word count %d, expected %zu\n", count, words.size());
    ++failures;
  }
  for (const std::string& w : words) {
    int32_t id = dict.Search(w.c_str());
    if (id != firstId[w] && failures++ < 10) std::fprintf(stderr, "Search(%s) = %d, expected %d\n", w.c_str(), id, firstId[w]);
  }

  // Segmentation with a mode-0 dictionary of the same words.
  CPDAT seg(CPDAT::kDoubleByte);
  testutil::BuildWords(seg, words);
  text.resize(std::strlen(text.c_str()));
  std::vector<char> out;
  size_t tokens = 0;
  std::string joined;
  for (const CPDAT* d : {static_cast<const CPDAT*>(&seg), static_cast<const CPDAT*>(&dict)}) {
    d->MaxMatchSegment(text.c_str(), text.size(), out);
    joined.clear();
    tokens = 0;
    for (const char* p = out.data(); *p; ++p) {
      if (*p == '\t') ++tokens;
      else joined += *p;
    }
    // Tabs of the text itself are tokens of their own, so only compare the rest.
    std::string expected;
    for (char c : text)
      if (c != '\t') expected += c;
    if (joined != expected) {
      std::fprintf(stderr, "segmentation (mode %d) does not give back the text\n", d->GetMode());
      ++failures;
    }
  }
  std::printf("%zu distinct words checked, %zu text bytes segmented into %zu tokens: %s\n", words.size(),
              text.size(), tokens, failures ? "FAILED" : "ok");
  return failures ? 1 : 0;
}
