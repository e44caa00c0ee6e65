/*
 * Computes the expected result of the string transformation. Convert walks a writable copy of the
 * text, appends ^^ spans unchanged and passes each stretch between them to TransformSegment, which
 * swaps dictionary words for their mapped targets. One flag runs through all segments and records
 * whether a mapped word was met; if none was, the collected text is thrown away.
 */
#include "str_tran_model.h"

#include <algorithm>
#include <cstring>

#include "pdat.h"

namespace strtran_model {

namespace {

void TransformSegment(const char* seg, const CPDAT& dict, const std::map<int32_t, std::vector<int32_t>>& map,
                      const std::map<int32_t, std::string>& words, std::string& out, bool& flag) {
  std::vector<char> buf;
  dict.MaxMatchSegment(seg, buf);
  std::string tokens(buf.data());
  size_t i = 0;
  while (i < tokens.size()) {
    if (tokens[i] == '\t') {
      ++i;
      continue;
    }
    size_t j = tokens.find('\t', i);
    if (j == std::string::npos) j = tokens.size();
    std::string t = tokens.substr(i, j - i);
    i = j;
    int32_t id = dict.Search(t.c_str());
    if (id == -1) {
      out += t;
      continue;
    }
    auto e = map.find(id);
    // A known word without targets adds nothing to out and leaves flag alone. A mapped word sets
    // flag even if its smallest target, such as -1, is not in words and adds an empty string.
    if (e != map.end() && !e->second.empty()) {
      int32_t g = *std::min_element(e->second.begin(), e->second.end());
      auto w = words.find(g);
      out += w == words.end() ? std::string() : w->second;
      flag = true;
    }
  }
}

}  // namespace

Result Convert(const char* text, const CPDAT& dict, const std::map<int32_t, std::vector<int32_t>>& map,
               const std::map<int32_t, std::string>& words) {
  Result r;
  std::vector<char> copy(text, text + std::strlen(text) + 1);
  char* cursor = copy.data();
  bool flag = false;
  while (true) {
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n') ++cursor;
    if (*cursor == 0) break;
    char* cr = std::strchr(cursor, '\r');
    char* lf = std::strchr(cursor, '\n');
    char* L = !cr ? lf : !lf ? cr : std::min(cr, lf);
    char* A = std::strchr(cursor, '^');
    char* end = nullptr;
    if (A && A[1] == '^' && (!L || A + 2 < L)) {
      char* B = std::strchr(A + 2, '^');
      if (B && B[1] == '^') {
        if (A == cursor) {
          r.text.append(A + 2, B);
          cursor = B + 2;
          continue;
        }
        end = A;
      }
    }
    if (!end) end = L ? L : cursor + std::strlen(cursor);
    // The NUL ends the segment for the dictionary call; the saved character is put back afterwards
    // so that the walk can go on past it.
    char saved = *end;
    *end = 0;
    TransformSegment(cursor, dict, map, words, r.text, flag);
    *end = saved;
    if (saved == '\r' || saved == '\n') r.text += saved;
    cursor = end;
    if (*cursor == 0) break;
  }
  r.returned = flag;
  // Copying a span does not set flag, so "^^ab^^" alone first collects "ab" and then ends with an
  // empty text and returned = false.
  if (!flag) r.text.clear();
  return r;
}

}  // namespace strtran_model
