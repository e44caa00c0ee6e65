// Exact and longest-prefix lookup. Cells may come from an untrusted file, so
// every transition is computed in 64 bits and bounds-checked before use.
#include <cstring>

#include "decode.h"
#include "pdat.h"

namespace {

inline bool IsWhite(int32_t code) { return code == 9 || code == 10 || code == 13 || code == 32; }

inline int64_t Abs64(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

}  // namespace

namespace {

// The walk of SearchN over text[0..n), n > 0, in one mode.
template <int Mode>
int32_t SearchWalk(const CPDAT& d, const PDATCell* cells, const int32_t* codeIndex, int64_t size, const char* text,
                   size_t n) {
  int64_t base = 0, prev = -2, cell = -1;
  int32_t last = 0;
  for (size_t p = 0; p < n;) {
    int32_t len;
    int32_t code = DecodeChar<Mode>(d, text, p, n, len);
    p += len;
    if (IsWhite(code)) {
      if (last == 32) continue;
      code = 32;
    }
    last = code;
    int32_t index = codeIndex[code];
    if (index == -1) return -1;
    cell = base + index;
    if (cell < 0 || cell > size || cells[cell].check != prev) return -1;
    prev = cell;
    base = Abs64(cells[cell].base);
  }
  if (cell < 0) return -1;  // only skipped white space after a space: no character read
  return cells[cell].base > 0 ? -1 : cells[cell].value;
}

}  // namespace

int32_t CPDAT::SearchN(const char* text, uint32_t length) const {
  size_t n = length;
  if (n >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    text += 3;
    n -= 3;
  }
  if (n >= 2 && text[0] == '"' && text[n - 1] == '"') {
    ++text;
    n -= 2;
  }
  if (n == 0 || m_pCells.empty()) return -1;
  const PDATCell* cells = m_pCells.data();
  const int32_t* index = m_CodeIndex.data();
  switch (m_nMode) {
    case kByte: return SearchWalk<kByte>(*this, cells, index, m_nSize, text, n);
    case kDoubleByte: return SearchWalk<kDoubleByte>(*this, cells, index, m_nSize, text, n);
    default: return SearchWalk<kNormalising>(*this, cells, index, m_nSize, text, n);
  }
}

int32_t CPDAT::Search(const char* text) const {
  return SearchN(text, static_cast<uint32_t>(std::strlen(text)));
}

namespace {

// The walk of MatchLongest in one mode; cells is null when there are none.
template <int Mode>
int32_t LongestWalk(const CPDAT& d, const PDATCell* cells, const int32_t* codeIndex, int64_t size, const char* text,
                    int32_t* pId, uint8_t* pFolded) {
  const size_t n = std::strlen(text);
  if (pFolded) *pFolded = 0;
  int32_t id = -1;
  size_t best = 0;
  bool folded = false;
  int64_t base = 0, prev = -2;
  int32_t last = 0;
  for (size_t p = 0; p < n && cells;) {
    int32_t len;
    int32_t code = DecodeChar<Mode>(d, text, p, n, len);
    p += len;
    if (IsWhite(code)) {
      if (last == 32) continue;
      code = 32;
      folded = true;
    }
    last = code;
    int32_t index = codeIndex[code];
    if (index == -1) break;
    int64_t cell = base + index;
    if (cell < 0 || cell > size || cells[cell].check != prev) break;
    prev = cell;
    const PDATCell& c = cells[cell];
    if (c.base < 0 || (c.base == 0 && c.value >= 0)) {
      id = c.value;
      best = p;
      if (folded && pFolded) *pFolded = 1;
      if (Abs64(c.base) == cell) break;
      base = Abs64(c.base);
    } else {
      base = c.base;
    }
  }
  if (pId) *pId = id;
  return static_cast<int32_t>(best);
}

}  // namespace

int32_t CPDAT::MatchLongest(const char* text, int32_t* pId, uint8_t* pFolded) const {
  const PDATCell* cells = m_pCells.empty() ? nullptr : m_pCells.data();
  const int32_t* index = m_CodeIndex.data();
  switch (m_nMode) {
    case kByte: return LongestWalk<kByte>(*this, cells, index, m_nSize, text, pId, pFolded);
    case kDoubleByte: return LongestWalk<kDoubleByte>(*this, cells, index, m_nSize, text, pId, pFolded);
    default: return LongestWalk<kNormalising>(*this, cells, index, m_nSize, text, pId, pFolded);
  }
}
