// Where characters begin in the byte encodings the library scans. The rules
// are local enough for a left-to-right scanner: whether a byte starts a
// character depends only on it and on whether the byte before it opened a
// double-byte character that is still waiting for its trail.
#pragma once

#include <cstdint>

namespace termsift {

enum class CharScheme : std::uint8_t { kGbk, kUtf8, kBig5 };

// Scheme of an encoding number (0 GBK, 1 UTF-8, 2 BIG5, 3 GBK with
// traditional characters); false for any other number.
bool SchemeOfEncoding(int encoding, CharScheme& scheme);

// Tracks character boundaries byte by byte.
class CCharCursor {
 public:
  explicit CCharCursor(CharScheme scheme) : m_scheme(scheme) {}

  // Feeds the next byte; true when it starts a character.
  bool Feed(std::uint8_t b) {
    if (m_scheme == CharScheme::kUtf8) return (b & 0xC0) != 0x80;
    if (m_bPendingLead && IsTrail(b)) {
      m_bPendingLead = false;
      return false;
    }
    m_bPendingLead = b >= 0x81 && b <= 0xFE;
    return true;
  }

  // True when a byte b coming next would start a character; no state change.
  bool WouldStart(std::uint8_t b) const {
    if (m_scheme == CharScheme::kUtf8) return (b & 0xC0) != 0x80;
    return !(m_bPendingLead && IsTrail(b));
  }

  // Back to a character boundary.
  void Reset() { m_bPendingLead = false; }

  // Whether the last byte fed opened a double-byte character.
  bool Pending() const { return m_bPendingLead; }
  void SetPending(bool pending) { m_bPendingLead = pending; }

 private:
  bool IsTrail(std::uint8_t b) const {
    if (m_scheme == CharScheme::kBig5) return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
  }

  CharScheme m_scheme;
  bool m_bPendingLead = false;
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
