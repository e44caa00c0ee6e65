// GBK character tables of the normalising mode (mode 2).
#pragma once

#include <cstddef>

namespace pdat_tables {

// " \t\r\n,/_"
bool IsAsciiDelimiter(unsigned char b);

// Whether the unit of `k` bytes (1 or 2) at `u` starts an entry of a two-byte
// table (entries start at even offsets; a one-byte unit matches an entry's
// first byte).
bool InFullWidthDelimiters(const unsigned char* u, int k);
bool InOpeningBrackets(const unsigned char* u, int k);
bool InClosingBrackets(const unsigned char* u, int k);
bool InQuotationMarks(const unsigned char* u, int k);

}  // namespace pdat_tables
