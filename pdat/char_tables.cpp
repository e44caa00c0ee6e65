/*
 * Tells whether a byte or a two-byte GBK character belongs to one of a few fixed sets. The
 * two-byte sets share one pairwise search; the ASCII delimiters go through memchr.
 */
#include "char_tables.h"

#include <cstring>

namespace pdat_tables {
namespace {

// Byte strings of two-byte GBK entries, back to back.
const unsigned char kFullWidthDelimiters[] = {0xA3, 0xDC, 0xA3, 0xFC, 0xA3, 0xAC, 0xA3, 0xAE, 0xA1,
                                              0xA3, 0xA1, 0xA2, 0xA3, 0xAD, 0xA1, 0xAA, 0xAA, 0xA4};
const unsigned char kOpeningBrackets[] = {0xA3, 0xA8, 0xA1, 0xBE};
const unsigned char kClosingBrackets[] = {0xA3, 0xA9, 0xA1, 0xBF};
const unsigned char kQuotationMarks[] = {0xA1, 0xB0, 0xA1, 0xB1, 0xA1, 0xAE, 0xA3, 0xA7};

template <size_t N>
bool InTable(const unsigned char (&table)[N], const unsigned char* u, int k) {
  // Stepping by two keeps the second byte of one entry from pairing with the first of the next.
  // With k == 1, u[1] is not read, so a single byte is enough.
  for (size_t i = 0; i + 1 < N; i += 2) {
    if (table[i] != u[0]) continue;
    if (k == 1 || table[i + 1] == u[1]) return true;
  }
  return false;
}

}  // namespace

bool IsAsciiDelimiter(unsigned char b) {
  // The length 7 leaves out the literal's terminating zero.
  return b != 0 && std::memchr(" \t\r\n,/_", b, 7) != nullptr;
}
bool InFullWidthDelimiters(const unsigned char* u, int k) { return InTable(kFullWidthDelimiters, u, k); }
bool InOpeningBrackets(const unsigned char* u, int k) { return InTable(kOpeningBrackets, u, k); }
bool InClosingBrackets(const unsigned char* u, int k) { return InTable(kClosingBrackets, u, k); }
bool InQuotationMarks(const unsigned char* u, int k) { return InTable(kQuotationMarks, u, k); }

}  // namespace pdat_tables
