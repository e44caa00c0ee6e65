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

// A key being read: its next byte, the step past bytes, its end. A key of
// known length is read at negative offsets from its end, so that the end
// test is the offset's own zero; a NUL-terminated one ends at its NUL.
class SizedText {
 public:
  SizedText(const unsigned char* t, size_t n) : end_(t + n), at_(-static_cast<int64_t>(n)) {}
  unsigned Byte(int k = 0) const { return end_[at_ + k]; }
  const unsigned char* Here() const { return end_ + at_; }
  void Skip(int k) { at_ += k; }
  bool End() const { return at_ == 0; }
  bool Last() const { return at_ == -1; }
  size_t LengthFrom(const unsigned char* start) const { return static_cast<size_t>(end_ - start); }

 private:
  const unsigned char* end_;
  int64_t at_;
};
class TerminatedText {
 public:
  explicit TerminatedText(const unsigned char* t) : q_(t) {}
  unsigned Byte(int k = 0) const { return q_[k]; }
  const unsigned char* Here() const { return q_; }
  void Skip(int k) { q_ += k; }
  bool End() const { return *q_ == 0; }
  bool Last() const { return q_[1] == 0; }
  size_t LengthFrom(const unsigned char* start) const { return std::strlen(reinterpret_cast<const char*>(start)); }

 private:
  const unsigned char* q_;
};

int32_t GeneralSearch(const CPDAT& d, const char* text, size_t n);

// What the fast walk reads of a dictionary whose links are ready.
struct KeyTables {
  const PDATLinks& links;
  const PDATCell* cells;
  const int32_t* codeIndex;
  int64_t size;
};

// The id of a key (at least one byte, no mark or quotes to drop) in mode 0
// or 1 over the links: a single byte's index comes from the byte table,
// where white space and unknown bytes are stops. White space inside a key
// is rare: the general walk then reads the key, from its start `key`.
template <int Mode, class Text>
PDATWALK_INLINE int32_t FastSearch(const CPDAT& d, const KeyTables& k, const unsigned char* key, Text text) {
  const int64_t* byteIndex = k.links.ByteIndex();
  LinkCursor cur(k.links, k.cells, k.size);
  do {
    if (Mode == CPDAT::kDoubleByte && chars::IsLeadByte(text.Byte()) && !text.Last()) {
      const int32_t index = k.codeIndex[chars::PairCode(text.Here())];
      text.Skip(2);
      if (!cur.StepIndex(index)) return -1;
    } else {
      text.Skip(1);
      if (!cur.StepByte(byteIndex[text.Byte(-1)])) {
        if (!IsWhiteSpace(static_cast<int32_t>(text.Byte(-1)))) return -1;
        return GeneralSearch(d, reinterpret_cast<const char*>(key), text.LengthFrom(key));
      }
    }
  } while (!text.End());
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

// The general walk of a key (at least one byte, no mark or quotes to drop).
__attribute__((noinline)) int32_t GeneralSearch(const CPDAT& d, const char* text, size_t n) {
  const PDATCell* cells = d.Cells();
  const int32_t* index = d.CodeIndex();
  const int64_t size = d.GetSize();
  switch (d.GetMode()) {
    case CPDAT::kByte: return SearchWalk<CPDAT::kByte>(d, cells, index, size, text, n);
    case CPDAT::kDoubleByte: return SearchWalk<CPDAT::kDoubleByte>(d, cells, index, size, text, n);
    default: return SearchWalk<CPDAT::kNormalising>(d, cells, index, size, text, n);
  }
}

// A key in the dictionary's mode: the fast walk where the links serve,
// else the general one.
template <class Text>
PDATWALK_INLINE int32_t KeyId(const CPDAT& d, const KeyTables& k, bool fast, const unsigned char* key, Text text) {
  if (fast)
    return d.GetMode() == CPDAT::kByte ? FastSearch<CPDAT::kByte>(d, k, key, text)
                                       : FastSearch<CPDAT::kDoubleByte>(d, k, key, text);
  return GeneralSearch(d, reinterpret_cast<const char*>(key), text.LengthFrom(key));
}

// SearchN in full: a leading byte-order mark and enclosing quotes dropped,
// then the key's walk. Kept out of SearchN's common case so that that one
// needs no frame.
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
  const PDATLinks& links = d.Links();
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  return KeyId(d, KeyTables{links, cells, d.CodeIndex(), d.GetSize()}, links.Ready(), t, SizedText(t, n));
}

}  // namespace

int32_t CPDAT::SearchN(const char* text, uint32_t length) const {
  // Most keys begin with neither a mark (EF) nor a quote: in a dictionary
  // with the links view (which has cells) they are walked right here.
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  if (length != 0 && t[0] != 0xEF && t[0] != '"' && m_pLinks->Ready())
    return KeyId(*this, KeyTables{*m_pLinks, m_pCells->data(), m_CodeIndex.data(), m_nSize}, true, t,
                 SizedText(t, length));
  return SearchKey(*this, text, length);
}

int32_t CPDAT::Search(const char* text) const {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  if (m_pLinks->Ready()) {
    // Without a surrounding quote to strip, the text's length is never
    // needed: the walk stops at its NUL.
    const size_t skip = (t[0] == 0xEF && t[1] == 0xBB && t[2] == 0xBF) ? 3 : 0;
    if (t[skip] == 0) return -1;
    if (t[skip] != '"')
      return KeyId(*this, KeyTables{*m_pLinks, m_pCells->data(), m_CodeIndex.data(), m_nSize}, true, t + skip,
                   TerminatedText(t + skip));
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
