// Where characters begin and end in the byte encodings the library scans.
// In UTF-8 a character starts at every byte outside 0x80-0xBF and takes the
// continuation bytes (0x80-0xBF) after it. In GBK and BIG5, read from a
// character start, a lead byte 0x81-0xFE followed by a trail byte is one
// character and any other byte is one; so a character's extent depends only
// on its own bytes, and a string read from a character start splits into the
// same characters wherever it stands, except that its last character may be
// longer in a text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace termsift {

// Zero bits below the lowest set bit of x (x != 0): the byte-at-a-time
// tests of the scanners find their first hit with it.
inline unsigned CountTrailingZeros(std::uint64_t x) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<unsigned>(__builtin_ctzll(x));
#else
  unsigned n = 0;
  for (; (x & 1) == 0; x >>= 1) ++n;
  return n;
#endif
}

enum class CharScheme : std::uint8_t { kGbk, kUtf8, kBig5 };

// Scheme of an encoding number (0 GBK, 1 UTF-8, 2 BIG5, 3 GBK with
// traditional characters); false for any other number.
bool SchemeOfEncoding(int encoding, CharScheme& scheme);

// Length of the character at a character start.
class CCharTable {
 public:
  explicit CCharTable(CharScheme scheme) {
    for (int b = 0; b < 256; ++b) {
      lead_[b] = b >= 0x81 && b <= 0xFE;
      if (scheme == CharScheme::kBig5) trail_[b] = (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
      else trail_[b] = b >= 0x40 && b <= 0xFE && b != 0x7F;
    }
  }

  // Bytes of the character starting at d[j] (j < n) in d[0, n); kUtf8 must
  // match the scheme.
  template <bool kUtf8>
  std::size_t Length(const std::uint8_t* d, std::size_t n, std::size_t j) const {
    if (kUtf8) {
      if (j + 4 < n) {
        // The continuation bytes among the next four at once: a byte of
        // x is zero exactly where d holds one.
        std::uint32_t x = static_cast<std::uint32_t>(d[j + 1]) | static_cast<std::uint32_t>(d[j + 2]) << 8 |
                          static_cast<std::uint32_t>(d[j + 3]) << 16 | static_cast<std::uint32_t>(d[j + 4]) << 24;
        x = (x & 0xC0C0C0C0u) ^ 0x80808080u;
        if (x != 0) return 1 + static_cast<std::size_t>(CountTrailingZeros(x) / 8);
      }
      std::size_t k = j + 1;
      while (k < n && (d[k] & 0xC0) == 0x80) ++k;
      return k - j;
    }
    return lead_[d[j]] && j + 1 < n && trail_[d[j + 1]] ? 2 : 1;
  }


  // True for a UTF-8 continuation byte, which starts no character.
  static bool IsContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

 private:
  bool lead_[256] = {};
  bool trail_[256] = {};
};

inline bool SchemeOfEncoding(int encoding, CharScheme& scheme) {
  switch (encoding) {
    case 0:
    case 3: scheme = CharScheme::kGbk; return true;
    case 1: scheme = CharScheme::kUtf8; return true;
    case 2: scheme = CharScheme::kBig5; return true;
    default: return false;
  }
}

}  // namespace termsift
