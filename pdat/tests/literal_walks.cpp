/*
 * Follows a text through the trie's cells, one NextChar character at a time. Both walks add the
 * character's code index to the current base to reach a cell, and go on only while that cell's
 * check names the cell they came from, -2 standing for the start. A run of white space counts as
 * one space. WalkSearchN has to use up the whole text to answer an id, while WalkMatchLongest
 * remembers the last word it passed and returns its length in bytes.
 */
#include "literal_walks.h"

namespace model {
namespace {

bool White(int32_t c) { return c == 9 || c == 10 || c == 13 || c == 32; }
// Widened before the negation, since the lowest int32_t has no positive int32_t counterpart.
int64_t Abs(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }
const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.c_str()); }

}  // namespace

int32_t WalkSearchN(const LiteralPdat& d, const std::string& input) {
  std::string text = input;
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text = text.substr(3);
  // Comes after the byte-order mark is cut, so that a quote behind the mark counts as first.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  if (text.empty()) return -1;
  const unsigned char* t = Bytes(text);
  int64_t base = 0, prev = -2, cell = -1;
  int32_t last = 0;
  for (size_t p = 0; p < text.size();) {
    int32_t len;
    int32_t code = d.NextChar(t, p, text.size(), len);
    p += len;
    if (White(code)) {
      if (last == 32) continue;
      code = 32;
    }
    last = code;
    if (d.codeIndex[code] == -1) return -1;
    cell = base + d.codeIndex[code];
    if (cell > d.size || cell < 0) return -1;
    if (d.cells[cell].check != prev) return -1;
    prev = cell;
    base = Abs(d.cells[cell].base);
  }
  if (cell < 0) return -1;
  return d.cells[cell].base > 0 ? -1 : d.cells[cell].value;
}

int32_t WalkMatchLongest(const LiteralPdat& d, const std::string& input, int32_t* id, uint8_t* folded) {
  const std::string text = input.c_str();
  const unsigned char* t = Bytes(text);
  const size_t n = text.size();
  if (folded) *folded = 0;
  int32_t result = -1;
  size_t best = 0;
  bool isFolded = false;
  int64_t base = 0, prev = -2;
  int32_t last = 0;
  for (size_t p = 0; p < n;) {
    int32_t len;
    int32_t code = d.NextChar(t, p, n, len);
    p += len;
    if (White(code)) {
      if (last == 32) continue;
      code = 32;
      isFolded = true;
    }
    last = code;
    int32_t index = d.codeIndex[code];
    if (index == -1) break;
    int64_t cell = base + index;
    if (cell < 0 || cell > d.size || d.cells[cell].check != prev) break;
    prev = cell;
    int32_t b = d.cells[cell].base;
    // A negative base marks a word. Zero has no sign, so there the value decides.
    if (b < 0 || (b == 0 && d.cells[cell].value >= 0)) {
      result = d.cells[cell].value;
      best = p;
      if (isFolded && folded) *folded = 1;
      // A base that is the cell's own number negated marks a leaf: no longer word can follow.
      if (-static_cast<int64_t>(b) == cell) break;
      base = -static_cast<int64_t>(b);
    } else {
      base = b;
    }
  }
  if (id) *id = result;
  return static_cast<int32_t>(best);
}

}  // namespace model
