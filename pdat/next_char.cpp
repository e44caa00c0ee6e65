// Character decoding under the three modes.
#include "chars.h"
#include "decode.h"
#include "pdat.h"

using namespace pdat_tables;

namespace {

// A mode-2 unit: the byte at q, with the next one when q is a lead byte
// followed by a non-zero byte (the text's length is not consulted).
inline int UnitLength(const unsigned char* t, size_t q) { return (chars::IsLeadByte(t[q]) && t[q + 1] != 0) ? 2 : 1; }

inline bool IsDelimiterUnit(const unsigned char* u, int k) {
  return InFullWidthDelimiters(u, k) || (k == 1 && IsAsciiDelimiter(u[0]));
}

}  // namespace

int32_t CPDAT::NextChar(const char* text, size_t p, size_t n, int32_t& consumed) const {
  if (m_nMode == kByte) return DecodeChar<kByte>(*this, text, p, n, consumed);
  if (m_nMode != kNormalising) return DecodeChar<kDoubleByte>(*this, text, p, n, consumed);
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const int32_t code = chars::DoubleByteUnit(t, p, n, consumed);

  if (t[p] == 0) return code;
  const int k = UnitLength(t, p);
  const unsigned char* u = t + p;
  if (InOpeningBrackets(u, k)) { consumed = k; return '('; }
  if (InClosingBrackets(u, k)) { consumed = k; return ')'; }
  if (InQuotationMarks(u, k)) { consumed = k; return '"'; }
  if (t[p] == 0xA3 && k == 2) {
    unsigned char s = t[p + 1];
    if (s >= 0xB0 && s <= 0xB9) { consumed = k; return s - 0x80; }
    if (s >= 0xC1 && s <= 0xDA) { consumed = k; return s - 0x60; }
    if (s >= 0xE1 && s <= 0xFA) { consumed = k; return s - 0x80; }
  }
  if (IsDelimiterUnit(u, k)) {
    size_t q = p + k;
    while (q < n && t[q] != 0) {
      int kk = UnitLength(t, q);
      // Joining takes a whole two-byte table entry or an ASCII delimiter.
      bool joins = kk == 2 ? InFullWidthDelimiters(t + q, 2) : IsAsciiDelimiter(t[q]);
      if (!joins) break;
      q += kk;
    }
    consumed = static_cast<int32_t>(q - p);
    return 9;
  }
  return chars::FoldCapital(code);
}
