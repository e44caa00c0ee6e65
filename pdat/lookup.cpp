// Exact lookup, longest match and the listing of a text's prefixes, all on
// the cursors of walk.h.
#include <cstring>

#include "cell_array.h"
#include "chars.h"
#include "decode.h"
#include "links.h"
#include "pdat.h"
#include "walk.h"

using pdatwalk::CellCursor;
using chars::IsWhiteSpace;
using pdatwalk::LinkCursor;

namespace {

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

// The walk of SearchN over the links (modes 0 and 1): a single byte's index
// comes from the byte table, where white space and unknown bytes are stops.
// Gives the id of the text (at least one byte), or kAskGeneralWalk.
template <int Mode, class Text>
int64_t FastSearch(const PDATLinks& links, const PDATCell* cells, const int32_t* codeIndex, int64_t size,
                   const unsigned char* q, Text text) {
  const int64_t* byteIndex = links.ByteIndex();
  LinkCursor cur(links, cells, size);
  do {
    const unsigned b = *q;
    if (Mode == CPDAT::kDoubleByte && chars::IsLeadByte(b) && !text.Last(q)) {
      const int32_t index = codeIndex[chars::PairCode(q)];
      q += 2;
      if (!cur.StepIndex(index)) return -1;
    } else {
      ++q;
      if (!cur.StepByte(byteIndex[b])) return IsWhiteSpace(static_cast<int32_t>(b)) ? kAskGeneralWalk : -1;
    }
  } while (!text.End(q));
  return cur.EndsWordAtTextEnd() ? cur.Value() : -1;
}

// Steps the cursor over text[0..n) read in Mode, each run of white space
// folded to one space; after every step, go(end of the character, whether
// white space was folded so far) says whether to read on. False when the
// trie has no child for a character.
template <int Mode, class Go>
inline bool FoldedSteps(const CPDAT& d, const int32_t* codeIndex, CellCursor& cur, const char* text, size_t n,
                        Go go) {
  chars::WhiteSpaceFold fold;
  bool folded = false;
  for (size_t p = 0; p < n;) {
    int32_t len;
    int32_t code = DecodeChar<Mode>(d, text, p, n, len);
    p += len;
    if (!fold.Fold(code, folded)) continue;
    if (!cur.Step(codeIndex[code])) return false;
    if (!go(p, folded)) break;
  }
  return true;
}

// The walk of SearchN over text[0..n), n > 0, in any mode and code table.
template <int Mode>
__attribute__((noinline)) int32_t SearchWalk(const CPDAT& d, const PDATCell* cells, const int32_t* codeIndex,
                                             int64_t size, const char* text, size_t n) {
  CellCursor cur(cells, size);
  if (!FoldedSteps<Mode>(d, codeIndex, cur, text, n, [](size_t, bool) { return true; })) return -1;
  if (cur.AtRoot()) return -1;  // only skipped white space after a space: no character read
  return cur.EndsWordAtTextEnd() ? cur.Value() : -1;
}

// MatchLongest over the links (modes 0 and 1), up to the text's NUL.
template <int Mode>
int32_t FastLongest(const PDATLinks& links, const PDATCell* cells, const int32_t* codeIndex, int64_t size,
                    const unsigned char* t, int32_t* pId, uint8_t* pFolded) {
  const int64_t* byteIndex = links.ByteIndex();
  LinkCursor cur(links, cells, size);
  if (pFolded) *pFolded = 0;
  int32_t id = -1;
  size_t best = 0, p = 0, whiteEnd = SIZE_MAX;
  bool folded = false;
  while (t[p] != 0) {
    const unsigned b = t[p];
    int64_t index;
    if (Mode == CPDAT::kDoubleByte && chars::IsLeadByte(b) && t[p + 1] != 0) {
      index = codeIndex[chars::PairCode(t + p)];
      p += 2;
    } else {
      ++p;
      index = byteIndex[b];
      if (IsWhiteSpace(static_cast<int32_t>(b))) {  // the byte table has stops there
        const bool inRun = whiteEnd == p - 1;
        whiteEnd = p;
        if (inRun) continue;
        folded = true;
        index = codeIndex[32];
      }
    }
    if (!cur.Step(index)) break;
    if (cur.EndsWordInPrefix()) {
      id = cur.Value();
      best = p;
      if (folded && pFolded) *pFolded = 1;
      if (cur.IsLeafWord()) break;
    }
  }
  if (pId) *pId = id;
  return static_cast<int32_t>(best);
}

// The walk of MatchLongest and of the prefix listing over text[0..n) in any
// mode: found(end, id, folded) at every word end met, shortest first, with
// folded set once white space has been read.
template <int Mode, class Found>
void PrefixWalk(const CPDAT& d, const PDATCell* cells, const int32_t* codeIndex, int64_t size, const char* text,
                size_t n, Found found) {
  if (!cells) return;
  CellCursor cur(cells, size);
  FoldedSteps<Mode>(d, codeIndex, cur, text, n, [&](size_t end, bool folded) {
    if (!cur.EndsWordInPrefix()) return true;
    found(end, cur.Value(), folded);
    return !cur.IsLeafWord();
  });
}

template <class Found>
void PrefixWalkInMode(const CPDAT& d, const PDATCell* cells, const int32_t* codeIndex, int64_t size,
                      const char* text, size_t n, Found found) {
  switch (d.GetMode()) {
    case CPDAT::kByte: PrefixWalk<CPDAT::kByte>(d, cells, codeIndex, size, text, n, found); break;
    case CPDAT::kDoubleByte: PrefixWalk<CPDAT::kDoubleByte>(d, cells, codeIndex, size, text, n, found); break;
    default: PrefixWalk<CPDAT::kNormalising>(d, cells, codeIndex, size, text, n, found); break;
  }
}

// SearchN in full: a leading byte-order mark and enclosing quotes dropped,
// then the fast walk or, where it cannot decide, the general one. Kept out
// of SearchN's common case so that that one needs no frame.
__attribute__((noinline)) int32_t SearchKey(const CPDAT& d, const char* text, size_t n) {
  if (n >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    text += 3;
    n -= 3;
  }
  if (n >= 2 && text[0] == '"' && text[n - 1] == '"') {
    ++text;
    n -= 2;
  }
  const PDATCell* cells = d.Cells();
  if (n == 0 || !cells) return -1;
  const int32_t* index = d.CodeIndex();
  const int64_t size = d.GetSize();
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const PDATLinks& links = d.Links();
  if (links.Ready()) {
    const int64_t id = d.GetMode() == CPDAT::kByte
                           ? FastSearch<CPDAT::kByte>(links, cells, index, size, t, SizedText{t + n})
                           : FastSearch<CPDAT::kDoubleByte>(links, cells, index, size, t, SizedText{t + n});
    if (id != kAskGeneralWalk) return static_cast<int32_t>(id);
  }
  switch (d.GetMode()) {
    case CPDAT::kByte: return SearchWalk<CPDAT::kByte>(d, cells, index, size, text, n);
    case CPDAT::kDoubleByte: return SearchWalk<CPDAT::kDoubleByte>(d, cells, index, size, text, n);
    default: return SearchWalk<CPDAT::kNormalising>(d, cells, index, size, text, n);
  }
}

}  // namespace

int32_t CPDAT::SearchN(const char* text, uint32_t length) const {
  // Most keys begin with neither a mark (EF) nor a quote: in a dictionary
  // with the links view they are walked right here.
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  if (length != 0 && t[0] != 0xEF && t[0] != '"' && !m_pCells->empty() && m_pLinks->Ready()) {
    const int32_t* index = m_CodeIndex.data();
    const int64_t id =
        m_nMode == kByte ? FastSearch<kByte>(*m_pLinks, m_pCells->data(), index, m_nSize, t, SizedText{t + length})
                         : FastSearch<kDoubleByte>(*m_pLinks, m_pCells->data(), index, m_nSize, t, SizedText{t + length});
    if (id != kAskGeneralWalk) return static_cast<int32_t>(id);
  }
  return SearchKey(*this, text, length);
}

int32_t CPDAT::Search(const char* text) const {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  if (m_pLinks->Ready()) {
    // Without a surrounding quote to strip, the text's length is never
    // needed: the walk stops at its NUL.
    const size_t skip = (t[0] == 0xEF && t[1] == 0xBB && t[2] == 0xBF) ? 3 : 0;
    if (t[skip] == 0) return -1;
    if (t[skip] != '"') {
      const int32_t* index = m_CodeIndex.data();
      const int64_t id =
          m_nMode == kByte ? FastSearch<kByte>(*m_pLinks, m_pCells->data(), index, m_nSize, t + skip, TerminatedText{})
                           : FastSearch<kDoubleByte>(*m_pLinks, m_pCells->data(), index, m_nSize, t + skip, TerminatedText{});
      if (id != kAskGeneralWalk) return static_cast<int32_t>(id);
    }
  }
  return SearchN(text, static_cast<uint32_t>(std::strlen(text)));
}

int32_t CPDAT::MatchLongest(const char* text, int32_t* pId, uint8_t* pFolded) const {
  const PDATCell* cells = Cells();
  const int32_t* index = m_CodeIndex.data();
  if (m_pLinks->Ready()) {
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
    if (m_nMode == kByte) return FastLongest<kByte>(*m_pLinks, cells, index, m_nSize, t, pId, pFolded);
    return FastLongest<kDoubleByte>(*m_pLinks, cells, index, m_nSize, t, pId, pFolded);
  }
  if (pFolded) *pFolded = 0;
  int32_t id = -1;
  size_t best = 0;
  PrefixWalkInMode(*this, cells, index, m_nSize, text, std::strlen(text), [&](size_t end, int32_t value, bool folded) {
    id = value;
    best = end;
    if (folded && pFolded) *pFolded = 1;
  });
  if (pId) *pId = id;
  return static_cast<int32_t>(best);
}

std::vector<std::pair<size_t, int32_t>> CPDAT::CommonPrefixes(const char* text, size_t n) const {
  std::vector<std::pair<size_t, int32_t>> found;
  const PDATCell* cells = Cells();
  PrefixWalkInMode(*this, cells, m_CodeIndex.data(), m_nSize, text, n, [&](size_t end, int32_t value, bool) {
    if (value >= 0) found.emplace_back(end, value);
  });
  return found;
}
