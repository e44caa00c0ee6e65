// The character rules of the system, each stated once: what white space is
// and how the lookups fold it, how the double-byte and byte modes read a
// character, and the delimiter set of segmentation. The tables of the
// normalising mode are in char_tables.h; the encodings that the
// character-aware walks read (lengths of GBK and UTF-8 characters, their
// names) in text_encoding.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "char_tables.h"
#include "text_encoding.h"

namespace chars {

// Tab, line feed, carriage return and space: white space to the lookups,
// and what the converters skip between segments.
constexpr bool IsWhiteSpace(int32_t code) { return code == 9 || code == 10 || code == 13 || code == 32; }

// The lookups read each run of white space as one space: Fold turns a
// white-space code into 32 and answers false for one that follows a space
// (it is skipped), setting `folded` when it read white space.
struct WhiteSpaceFold {
  int32_t last = 0;
  bool Fold(int32_t& code, bool& folded) {
    if (IsWhiteSpace(code)) {
      if (last == 32) return false;
      code = 32;
      folded = true;
    }
    last = code;
    return true;
  }
};

// In the double-byte and normalising modes a byte 0x80 or above that is not
// the text's last byte begins a two-byte code: lead * 256 + the next byte.
constexpr bool IsLeadByte(unsigned b) { return b >= 0x80; }
inline int32_t PairCode(const unsigned char* t) { return t[0] * 256 + t[1]; }

// The unit at t[p] of text[0..n) (p < n) as those modes read it, before any
// folding; its length through `consumed`.
inline int32_t DoubleByteUnit(const unsigned char* t, size_t p, size_t n, int32_t& consumed) {
  if (IsLeadByte(t[p]) && p + 1 != n) {
    consumed = 2;
    return PairCode(t + p);
  }
  consumed = 1;
  return t[p];
}

// The double-byte mode reads ASCII capitals as small letters.
constexpr int32_t FoldCapital(int32_t code) { return code >= 'A' && code <= 'Z' ? code + 0x20 : code; }

// " \t-_,.:/~#%^*()": the bytes that end an ASCII run that segmentation
// joins to a character beginning no word.
struct SegDelimiters {
  bool is[256];
  constexpr SegDelimiters() : is() {
    for (const char* p = " \t-_,.:/~#%^*()"; *p; ++p) is[static_cast<unsigned char>(*p)] = true;
  }
};
constexpr SegDelimiters kSegDelimiters;
inline bool IsSegDelimiter(unsigned char b) { return kSegDelimiters.is[b]; }

}  // namespace chars
