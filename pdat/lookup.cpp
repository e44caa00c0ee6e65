// Exact and longest-prefix lookup. Cells may come from an untrusted file, so
// every transition is computed in 64 bits and bounds-checked before use.
#include <cstring>

#include "decode.h"
#include "links.h"
#include "pdat.h"

namespace {

inline bool IsWhite(int32_t code) { return code == 9 || code == 10 || code == 13 || code == 32; }

inline int64_t Abs64(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

// Where a text ends: at a given end, or at its NUL (the same text when the
// end is at its length, without measuring it first).
struct SizedText {
  const unsigned char* end;
  bool End(const unsigned char* q) const { return q == end; }
  bool Last(const unsigned char* q) const { return q + 1 == end; }
};
struct TerminatedText {
  bool End(const unsigned char* q) const { return *q == 0; }
  bool Last(const unsigned char* q) const { return q[1] == 0; }
};

// What FastSearch returns when it meets white space: the general walk then
// looks the text up instead (white space inside a key is rare).
constexpr int64_t kAskGeneralWalk = int64_t{1} << 40;

// The fast walk of modes 0 and 1 over the links: a single byte's index comes
// from the byte table, where white space and unknown bytes are stops that
// throw the cell out of range. Gives the id of the text (at least one byte)
// as SearchN defines it, or kAskGeneralWalk.
template <int Mode, class Text>
int64_t FastSearch(const PDATLinks& links, const PDATCell* cells, const int32_t* codeIndex, uint64_t size,
                   const unsigned char* q, Text text) {
  const uint64_t* link = links.Data();
  const int64_t* byteIndex = links.ByteIndex();
  uint64_t base = 0, e = 0;
  uint32_t prev = static_cast<uint32_t>(-2);  // the cell of the last character read
  do {
    const unsigned b = *q;
    uint64_t cell;
    if (Mode == CPDAT::kDoubleByte && b >= 0x80 && !text.Last(q)) {
      const int32_t index = codeIndex[b * 256 + q[1]];
      q += 2;
      if (index == -1) return -1;
      cell = base + static_cast<uint32_t>(index);
      if (cell > size) return -1;
    } else {
      ++q;
      cell = base + static_cast<uint64_t>(byteIndex[b]);
      if (cell > size) return IsWhite(static_cast<int32_t>(b)) ? kAskGeneralWalk : -1;
    }
    e = link[cell];
    if (static_cast<uint32_t>(e) != prev) return -1;
    prev = static_cast<uint32_t>(cell);
    base = static_cast<uint64_t>(PDATLinks::Base(e));
  } while (!text.End(q));
  // A node that ends no word has a base above 0.
  return (PDATLinks::Negative(e) || base == 0) ? cells[prev].value : -1;
}

// The walk of SearchN over text[0..n), n > 0, in any mode and code table.
template <int Mode>
__attribute__((noinline)) int32_t SearchWalk(const CPDAT& d, const PDATCell* cells, const int32_t* codeIndex, int64_t size, const char* text,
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
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  if (m_pLinks->Ready()) {
    const uint64_t size = static_cast<uint64_t>(m_nSize);
    const int64_t id = m_nMode == kByte ? FastSearch<kByte>(*m_pLinks, cells, index, size, t, SizedText{t + n})
                                        : FastSearch<kDoubleByte>(*m_pLinks, cells, index, size, t, SizedText{t + n});
    if (id != kAskGeneralWalk) return static_cast<int32_t>(id);
  }
  switch (m_nMode) {
    case kByte: return SearchWalk<kByte>(*this, cells, index, m_nSize, text, n);
    case kDoubleByte: return SearchWalk<kDoubleByte>(*this, cells, index, m_nSize, text, n);
    default: return SearchWalk<kNormalising>(*this, cells, index, m_nSize, text, n);
  }
}

int32_t CPDAT::Search(const char* text) const {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  if (m_pLinks->Ready()) {
    // Without a surrounding quote to strip, the text's length is never
    // needed: the walk stops at its NUL.
    const size_t skip = (t[0] == 0xEF && t[1] == 0xBB && t[2] == 0xBF) ? 3 : 0;
    if (t[skip] == 0) return -1;
    if (t[skip] != '"') {
      const uint64_t size = static_cast<uint64_t>(m_nSize);
      const int32_t* index = m_CodeIndex.data();
      const int64_t id =
          m_nMode == kByte ? FastSearch<kByte>(*m_pLinks, m_pCells.data(), index, size, t + skip, TerminatedText{})
                           : FastSearch<kDoubleByte>(*m_pLinks, m_pCells.data(), index, size, t + skip, TerminatedText{});
      if (id != kAskGeneralWalk) return static_cast<int32_t>(id);
    }
  }
  return SearchN(text, static_cast<uint32_t>(std::strlen(text)));
}

namespace {

// MatchLongest over the links (modes 0 and 1), up to the text's NUL.
template <int Mode>
int32_t FastLongest(const PDATLinks& links, const PDATCell* cells, const int32_t* codeIndex, uint64_t size,
                    const unsigned char* t, int32_t* pId, uint8_t* pFolded) {
  const uint64_t* link = links.Data();
  const int64_t* byteIndex = links.ByteIndex();
  if (pFolded) *pFolded = 0;
  int32_t id = -1;
  size_t best = 0, p = 0, whiteEnd = SIZE_MAX;
  bool folded = false;
  uint64_t base = 0;
  uint32_t prev = static_cast<uint32_t>(-2);
  while (t[p] != 0) {
    const unsigned b = t[p];
    uint64_t cell;
    if (Mode == CPDAT::kDoubleByte && b >= 0x80 && t[p + 1] != 0) {
      const int32_t index = codeIndex[b * 256 + t[p + 1]];
      p += 2;
      if (index == -1) break;
      cell = base + static_cast<uint32_t>(index);
    } else {
      ++p;
      cell = base + static_cast<uint64_t>(byteIndex[b]);
      if (cell > size) {
        if (!IsWhite(static_cast<int32_t>(b))) break;
        const bool inRun = whiteEnd == p - 1;
        whiteEnd = p;
        if (inRun) continue;
        folded = true;
        const int32_t index = codeIndex[32];
        if (index == -1) break;
        cell = base + static_cast<uint32_t>(index);
      }
    }
    if (cell > size) break;
    const uint64_t e = link[cell];
    if (static_cast<uint32_t>(e) != prev) break;
    prev = static_cast<uint32_t>(cell);
    base = static_cast<uint64_t>(PDATLinks::Base(e));
    if (PDATLinks::Negative(e) || (base == 0 && cells[cell].value >= 0)) {
      id = cells[cell].value;
      best = p;
      if (folded && pFolded) *pFolded = 1;
      if (base == cell) break;
    }
  }
  if (pId) *pId = id;
  return static_cast<int32_t>(best);
}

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
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  if (m_pLinks->Ready()) {
    const uint64_t size = static_cast<uint64_t>(m_nSize);
    if (m_nMode == kByte) return FastLongest<kByte>(*m_pLinks, cells, index, size, t, pId, pFolded);
    return FastLongest<kDoubleByte>(*m_pLinks, cells, index, size, t, pId, pFolded);
  }
  switch (m_nMode) {
    case kByte: return LongestWalk<kByte>(*this, cells, index, m_nSize, text, pId, pFolded);
    case kDoubleByte: return LongestWalk<kDoubleByte>(*this, cells, index, m_nSize, text, pId, pFolded);
    default: return LongestWalk<kNormalising>(*this, cells, index, m_nSize, text, pId, pFolded);
  }
}
