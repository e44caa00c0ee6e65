#include "text_line.h"

#include <cstring>

namespace textline {

namespace {
inline bool IsScanSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

bool ReadLine(std::FILE* fp, std::string& line) {
  line.clear();
  char buf[4096];
  bool any = false;
  while (std::fgets(buf, sizeof buf, fp)) {
    any = true;
    // fgets cannot tell an embedded NUL from the end; the text up to the
    // first NUL is what a C-string scan would have seen anyway.
    size_t n = std::strlen(buf);
    line.append(buf, n);
    if (n > 0 && buf[n - 1] == '\n') break;
    if (n + 1 < sizeof buf) {
      // A NUL stopped the chunk early: skip the rest of this line.
      int c;
      while ((c = std::fgetc(fp)) != EOF && c != '\n') {
      }
      break;
    }
  }
  return any;
}

bool NextWord(const std::string& line, size_t& pos, std::string& word) {
  size_t n = line.size();
  while (pos < n && IsScanSpace(line[pos])) ++pos;
  if (pos >= n) return false;
  size_t start = pos;
  while (pos < n && !IsScanSpace(line[pos])) ++pos;
  word.assign(line, start, pos - start);
  return true;
}

void StripBom(std::string& line) {
  if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
}

}  // namespace textline
