// Field scanning of text-import lines as the "%s" and "%d" conversions read
// them, without their undefined behaviour on numbers out of range.
#pragma once

#include <cstdint>
#include <cstring>

namespace line_scan {

inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// "%s": copies the next white-space-delimited token of `p` (NUL-terminated)
// into `out` with a terminating zero and moves `p` past it. A text with no
// token leaves `out` as it was and returns false. `out` must hold the whole
// remaining text plus one byte.
inline bool Token(const char*& p, char* out) {
  while (*p && IsSpace(*p)) ++p;
  if (!*p) return false;
  const char* b = p;
  while (*p && !IsSpace(*p)) ++p;
  std::memcpy(out, b, static_cast<size_t>(p - b));
  out[p - b] = '\0';
  return true;
}

// "%d": skips white space, reads an optional sign and decimal digits and
// moves `p` past them. The value kept is the low 32 bits of the number read
// (two's complement), so any digit string gives a defined result. Without a
// digit, `value` and `p` stay as they were and the result is false.
inline bool Int(const char*& p, int32_t& value) {
  const char* q = p;
  while (*q && IsSpace(*q)) ++q;
  bool negative = false;
  if (*q == '+' || *q == '-') negative = *q++ == '-';
  if (*q < '0' || *q > '9') return false;
  uint32_t v = 0;
  while (*q >= '0' && *q <= '9') v = v * 10u + static_cast<uint32_t>(*q++ - '0');
  if (negative) v = 0u - v;
  value = static_cast<int32_t>(v);
  p = q;
  return true;
}

}  // namespace line_scan
