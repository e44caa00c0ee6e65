// Multi-term search: an Aho-Corasick automaton whose alphabet is the
// characters of the terms rather than their bytes. A text is read one
// character at a time (the encoding's rules say where each one ends), each
// character is turned into a small code by dense tables, and one step of the
// automaton is one double-array transition on that code. Matches can then
// only start and end on character boundaries, and cost per character does
// not grow with the number of terms. While no term is in progress, the scan
// skips characters whose first byte starts no term.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "char_scheme.h"

namespace termsift {

class CTermAutomaton {
 public:
  CTermAutomaton() = default;
  virtual ~CTermAutomaton() = default;

  // Builds the automaton of terms (distinct byte strings); a term's id is its
  // index in the vector. Empty terms, and terms that cannot start on a
  // character boundary, never match. Memory stays proportional to the bytes
  // of the terms.
  void Build(const std::vector<std::string_view>& terms, CharScheme scheme);
  void Build(const std::vector<std::string>& terms, CharScheme scheme);

  // Calls onHit(offset, term id) for each leftmost-longest, non-overlapping
  // occurrence in data[0, size), in order. Reads only; safe to call from
  // several threads at once.
  template <class F>
  void Scan(const char* data, std::size_t size, F&& onHit) const;

  // The best start while there is no best hit: after every start. Below
  // 2^63, so that a step without an output can be given a start above it
  // (kNoOutput) and lose the comparison with the best without a branch.
  static constexpr std::size_t kNoStart = std::size_t{1} << 62;
  static constexpr std::size_t kNoOutput = std::size_t{1} << 63;

  // Where a scan over a text handed over in pieces stands, in offsets of
  // the current piece.
  struct Cursor {
    std::size_t j = 0;  // next byte to read
    std::int32_t s = 0;
    std::int32_t best = -1;
    std::size_t bestStart = kNoStart;  // kNoStart while best < 0
  };

  // Scans data[cursor.j, size), a piece of a text whose earlier bytes were
  // scanned with the same cursor. When `last`, the text ends at size and the
  // scan completes. Otherwise it stops where a byte after size could change
  // what follows and returns the first byte it still needs: the caller hands
  // data[that, size) back at the front of the next piece, with more bytes
  // behind it, after moving the cursor back by that much (Rebase). The
  // hits are those Scan gives for the whole text, offsets in this piece.
  template <class F>
  std::size_t ScanPiece(const char* data, std::size_t size, bool last, Cursor& cursor, F&& onHit) const;

  static void Rebase(Cursor& cursor, std::size_t by) {
    cursor.j -= by;
    if (cursor.best >= 0) cursor.bestStart -= by;
  }

  // Length in bytes of the term with this id (of one that can match).
  std::size_t TermLength(std::int32_t id) const { return termLength_[static_cast<std::size_t>(id) + 1]; }

  // Bytes of memory the automaton holds.
  std::size_t MemoryBytes() const;

 private:
  // Everything one step of the scan reads sits in one 16-byte cell.
  struct Cell {
    std::int32_t base = 0;
    std::int32_t check = -1;  // parent cell, -1 when free
    std::int32_t fail = 0;
    std::int32_t out = -1;    // longest term that is a suffix of the path
  };

  // Code of the character data[j, j + len); 0 when no term holds it.
  std::uint32_t CodeOf(const std::uint8_t* p, std::size_t len) const {
    return scheme_ == CharScheme::kUtf8 ? CodeIn<true>(p, len) : CodeIn<false>(p, len);
  }
  template <bool kUtf8>
  std::uint32_t CodeIn(const std::uint8_t* p, std::size_t len) const;
  // Code of a three-byte UTF-8 character by its code point: the half-size
  // table stays in the caches; codes that do not fit it are in code3_.
  std::uint32_t Code3(std::uint32_t point) const {
    std::uint32_t c = code3Short_[point];
    return c != kWideCode ? c : code3_[point];
  }
  static constexpr std::uint16_t kWideCode = 0xFFFF;
  std::uint32_t RareCode(const std::uint8_t* p, std::size_t len) const;
  std::uint32_t AddCode(const std::uint8_t* p, std::size_t len);
  void RenumberByUse(const std::vector<std::uint32_t>& uses);
  // True when some term starts with byte a followed by byte b.
  bool PairStarts(std::uint8_t a, std::uint8_t b) const {
    std::size_t i = static_cast<std::size_t>(a) << 8 | b;
    return (startPair_[i >> 6] >> (i & 63)) & 1;
  }

  // Goto, then failure links.
  std::int32_t Next(std::int32_t s, std::uint32_t code) const {
    for (;;) {
      if (s == 0) return rootNext_[code];
      // The array is padded so that base + any code is inside it.
      std::int32_t t = cells_[static_cast<std::size_t>(s)].base + static_cast<std::int32_t>(code);
      if (cells_[static_cast<std::size_t>(t)].check == s) return t;
      s = cells_[static_cast<std::size_t>(s)].fail;
    }
  }

  // An unaligned little-endian word of the text (32 or 64 bits).
  template <class Word>
  static Word LoadLittle(const std::uint8_t* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    if constexpr (sizeof w == 8) w = __builtin_bswap64(w);
    else w = __builtin_bswap32(w);
#endif
    return w;
  }

  // First byte at or after j in d[0, size) that starts a term, or size
  // (UTF-8 only: continuation bytes start no term).
  std::size_t SkipToStart(const std::uint8_t* d, std::size_t size, std::size_t j) const {
    // Eight bytes at a time: a byte can start a term only when it is a lead
    // byte (0xC0 and up) or in the range of the ASCII bytes that start
    // terms; the table then says for the first such byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = kOnes * 0x80;
    while (j + 8 <= size) {
      const std::uint64_t x = LoadLittle<std::uint64_t>(d + j);
      // Per byte, bit 7: lead byte; or ASCII between the bounds (exact per
      // byte: no carry or borrow crosses a byte).
      const std::uint64_t low = x & (kOnes * 0x7F);
      const std::uint64_t ascii = (asciiBelow_ - low) & ~x & (low + asciiAbove_);
      const std::uint64_t maybe = ((x & x << 1) | ascii) & kHigh;
      if (maybe == 0) {
        j += 8;
        continue;
      }
      j += CountTrailingZeros(maybe) / 8;
      if (startByte_[d[j]]) return j;
      ++j;
    }
    while (j < size && !startByte_[d[j]]) ++j;
    return j;
  }

  // The bounds of SkipToStart's ASCII test, from the ASCII start bytes.
  void SetSkipBounds();

  template <bool kUtf8, class F>
  std::size_t ScanIn(const std::uint8_t* d, std::size_t size, bool last, Cursor& cursor, F& onHit) const;

  CharScheme scheme_ = CharScheme::kGbk;
  CCharTable chars_{CharScheme::kGbk};
  std::vector<Cell> cells_ = std::vector<Cell>(1);  // root at cell 0
  std::vector<std::int32_t> depth_ = std::vector<std::int32_t>(1, 0);  // path length in bytes
  std::vector<std::int32_t> rootNext_ = std::vector<std::int32_t>(1, 0);  // per code, 0 when none
  bool startByte_[256] = {};  // first bytes of the terms
  // SkipToStart's ASCII test, per byte: 127 + the byte above the ASCII
  // start bytes, and 127 - the byte below them (both 127 when there are
  // none: then no ASCII byte passes).
  std::uint64_t asciiBelow_ = 0x0101010101010101ull * 127, asciiAbove_ = 0x0101010101010101ull * 127;
  std::uint64_t startPair_[1024] = {};  // first two bytes, as bits (any second byte for one-byte terms)
  // Codes of characters: one byte; two bytes (by the code point in UTF-8,
  // by both bytes in GBK and BIG5); UTF-8 three bytes by the code point;
  // any other shape in the map.
  std::vector<std::uint32_t> code1_ = std::vector<std::uint32_t>(256, 0);
  std::vector<std::uint32_t> code2_, code3_;  // code3_ emptied unless a code needs 32 bits
  std::vector<std::uint16_t> code3Short_;

  std::map<std::string, std::uint32_t, std::less<>> rareCodes_;
  std::uint32_t codeCount_ = 0;
  // By id + 1, with 0 first for "no term"; a longer term never matches.
  std::vector<std::uint32_t> termLength_ = std::vector<std::uint32_t>(1, 0);
};

template <bool kUtf8>
inline std::uint32_t CTermAutomaton::CodeIn(const std::uint8_t* p, std::size_t len) const {
  if (kUtf8 && len == 3 && (p[0] & 0xF0) == 0xE0)  // most characters of Chinese text
    return Code3(static_cast<std::uint32_t>(p[0] & 0x0F) << 12 | static_cast<std::uint32_t>(p[1] & 0x3F) << 6 |
                 (p[2] & 0x3Fu));
  if (len == 1) return code1_[p[0]];
  if (!kUtf8) return len == 2 ? code2_[static_cast<std::size_t>(p[0]) << 8 | p[1]] : 0;
  if (len == 2 && (p[0] & 0xE0) == 0xC0) return code2_[static_cast<std::size_t>(p[0] & 0x1F) << 6 | (p[1] & 0x3F)];
  return RareCode(p, len);
}

template <class F>
void CTermAutomaton::Scan(const char* data, std::size_t size, F&& onHit) const {
  Cursor cursor;
  ScanPiece(data, size, true, cursor, onHit);
}

template <class F>
std::size_t CTermAutomaton::ScanPiece(const char* data, std::size_t size, bool last, Cursor& cursor,
                                      F&& onHit) const {
  const auto* d = reinterpret_cast<const std::uint8_t*>(data);
  if (scheme_ == CharScheme::kUtf8) return ScanIn<true>(d, size, last, cursor, onHit);
  return ScanIn<false>(d, size, last, cursor, onHit);
}

template <bool kUtf8, class F>
std::size_t CTermAutomaton::ScanIn(const std::uint8_t* d, std::size_t size, bool last, Cursor& cursor,
                                   F& onHit) const {
  // Characters starting before `limit` are whole in this piece: in UTF-8
  // those before the last byte that is no continuation, in GBK and BIG5
  // those with their second byte here.
  std::size_t limit = size;
  if (!last) {
    if (kUtf8) {
      while (limit > 0 && CCharTable::IsContinuation(d[limit - 1])) --limit;
      limit = limit > 0 ? limit - 1 : 0;
    } else {
      limit = size > 0 ? size - 1 : 0;
    }
  }
  std::size_t j = cursor.j;
  std::int32_t s = cursor.s;
  std::int32_t best = cursor.best;
  std::size_t bestStart = cursor.bestStart;
  // Where the path of s starts: a goto keeps it, only a root step or a
  // failure moves it.
  std::size_t start = j - static_cast<std::size_t>(depth_[static_cast<std::size_t>(s)]);
  for (;;) {
    bool decided = false;
    while (j < limit) {
      if (s == 0) {
        // Nothing in progress: skip characters no term starts with. In UTF-8
        // every byte outside 0x80-0xBF starts a character, and no term
        // starts with one of those (so a character cut by the piece's end
        // can be skipped too); GBK and BIG5 must be decoded in order.
        if (kUtf8) {
          j = SkipToStart(d, size, j);
        } else {
          while (j < limit && !startByte_[d[j]]) j += chars_.Length<false>(d, size, j);
        }
        if (j >= limit) break;
        if (j + 1 < size && !PairStarts(d[j], d[j + 1])) {
          // In UTF-8 the next byte starts nothing when it continues this
          // character, so both can be passed.
          j += kUtf8 ? 1 + CCharTable::IsContinuation(d[j + 1]) : chars_.Length<false>(d, size, j);
          continue;
        }
      }
      std::size_t len;
      std::uint32_t code;
      if (kUtf8 && j + 4 <= size) {
        // Most characters of Chinese text have three bytes: lead, two
        // continuations, then no continuation. Length and code from one word.
        const std::uint32_t w = LoadLittle<std::uint32_t>(d + j);
        if ((w & 0xC0C0F0u) == 0x8080E0u && (w & 0xC0000000u) != 0x80000000u) {
          len = 3;
          code = Code3((w & 0x0Fu) << 12 | (w >> 2 & 0xFC0u) | (w >> 16 & 0x3Fu));
        } else {
          len = chars_.Length<kUtf8>(d, size, j);
          code = CodeIn<kUtf8>(d + j, len);
        }
      } else {
        len = chars_.Length<kUtf8>(d, size, j);
        code = CodeIn<kUtf8>(d + j, len);
      }
      const std::size_t at = j;
      j += len;
      if (s != 0) {
        const Cell& from = cells_[static_cast<std::size_t>(s)];
        const std::int32_t t = from.base + static_cast<std::int32_t>(code);
        if (cells_[static_cast<std::size_t>(t)].check == s) {
          s = t;
        } else if (start >= bestStart) {
          // A failure drops the path's first character: it then starts
          // after the best start, and nothing later can beat the best. The
          // hit most often ends just before this character, which then
          // starts the next path from the root without being read again.
          onHit(bestStart, best);
          const std::size_t end = bestStart + TermLength(best);
          best = -1;
          bestStart = kNoStart;
          if (end != at) {
            j = end;
            s = 0;
            start = j;
            continue;
          }
          s = rootNext_[code];
          start = s != 0 ? at : j;
        } else {
          s = Next(from.fail, code);
          start = j - static_cast<std::size_t>(depth_[static_cast<std::size_t>(s)]);
          if (start > bestStart) {
            decided = true;
            break;
          }
        }
      } else {
        s = rootNext_[code];
        start = s != 0 ? at : j;
        // Once the path starts after the best start, nothing later can beat it.
        if (start > bestStart) {
          decided = true;
          break;
        }
      }
      // The output, if any, becomes the best when it starts earlier or as
      // early and is longer; as the best ended at an earlier step, as early
      // is longer. One comparison and selects, no branch: outputs come and
      // go with the text. No output (-1) starts after kNoStart.
      const std::int32_t out = cells_[static_cast<std::size_t>(s)].out;
      const std::size_t termLen = termLength_[static_cast<std::size_t>(out + 1)];
      const std::size_t termStart =
          (j - termLen) | kNoOutput * (static_cast<std::uint32_t>(out) >> 31);
      const bool better = termStart <= bestStart;
      best = better ? out : best;
      bestStart = better ? termStart : bestStart;
    }
    if (!decided && (!last || best < 0)) break;
    onHit(bestStart, best);
    j = bestStart + TermLength(best);
    s = 0;
    start = j;
    best = -1;
    bestStart = kNoStart;
  }
  cursor = Cursor{j, s, best, bestStart};
  // What a later hit can start at or a restart go back to lies within the
  // path of the current state.
  return start;
}

}  // namespace termsift
