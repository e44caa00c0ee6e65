// The anchor's forward maximum matching over commonPrefixSearch, shared by
// the benchmark and the probe so both time the same loop. Out of line, so
// that callgrind can count it apart: --toggle-collect='*DartsFmm*'.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wregister"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <darts.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstring>
#include <string>

// Writes each token's bytes, then a tab, and a closing NUL into out (room
// for 2 * text.size() + 1); returns the bytes written before the NUL.
__attribute__((noinline)) inline long long DartsFmm(const Darts::DoubleArray& da, const std::string& text,
                                                    char* out) {
  Darts::DoubleArray::result_pair_type hits[64];
  const char* t = text.data();
  const size_t n = text.size();
  char* o = out;
  for (size_t p = 0; p < n;) {
    size_t found = da.commonPrefixSearch(t + p, hits, 64, n - p);
    size_t len = 0;
    for (size_t j = 0; j < found && j < 64; ++j) len = std::max(len, hits[j].length);
    // No word: one character, two bytes for a lead byte.
    if (len == 0) len = (static_cast<unsigned char>(t[p]) >= 0x80 && p + 1 < n) ? 2 : 1;
    std::memcpy(o, t + p, len);
    o += len;
    *o++ = '\t';
    p += len;
  }
  *o = '\0';
  return o - out;
}
