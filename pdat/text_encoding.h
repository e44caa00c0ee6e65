// The encodings under which the character-aware walks read a text: where a
// character begins and ends. Bytes: every byte is a character (the walks of
// the dictionary's own mode, unchanged). GBK: a byte 0x81-0xFE followed by a
// byte 0x40-0xFE other than 0x7F is one character, every other byte one.
// UTF-8: a well-formed sequence is one character, each byte of an ill-formed
// one a character of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class TextEncoding { kBytes, kGBK, kUTF8 };

// "bytes", "gbk" or "utf-8" (any case; also "utf8"): the encoding through
// `encoding`, true; false for any other name, `encoding` unchanged.
bool ParseTextEncoding(const std::string& name, TextEncoding& encoding);

// "bytes", "gbk" or "utf-8".
const char* TextEncodingName(TextEncoding encoding);

// Length of the character at t[p] (p < n) under `encoding`. When final is
// false, n is a cut that may lie inside the text: 0 when the character might
// read differently with the bytes behind n.
inline size_t EncodedCharLength(TextEncoding encoding, const unsigned char* t, size_t p, size_t n, bool final) {
  const unsigned b = t[p];
  if (encoding == TextEncoding::kGBK) {
    if (b < 0x81 || b == 0xFF) return 1;
    if (p + 1 >= n) return final ? 1 : 0;
    const unsigned c = t[p + 1];
    return c >= 0x40 && c <= 0xFE && c != 0x7F ? 2 : 1;
  }
  if (encoding == TextEncoding::kBytes || b < 0x80) return 1;
  // UTF-8: the lead byte fixes the length and the range of the second byte.
  size_t len;
  unsigned lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) len = 2;
  else if (b >= 0xE0 && b <= 0xEF) len = 3, lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
  else if (b >= 0xF0 && b <= 0xF4) len = 4, lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
  else return 1;
  for (size_t k = 1; k < len; ++k) {
    if (p + k >= n) return final ? 1 : 0;
    const unsigned c = t[p + k];
    if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return 1;
  }
  return len;
}
