// The fields of the text files the importers read: lines, words as scanf's
// "%s" takes them, numbers as "%d" reads them (without its undefined
// behaviour out of range), and the UTF-8 byte-order mark. Each importer keeps
// its own line buffer size where its lines are read in pieces.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "input_file.h"

namespace text_fields {

// White space as "%s" sees it: space, tab, LF, VT, FF, CR.
inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The UTF-8 byte-order mark.
constexpr char kBom[] = "\xEF\xBB\xBF";

// `s` (NUL-terminated) without a leading byte-order mark.
inline const char* SkipBom(const char* s) { return std::strncmp(s, kBom, 3) == 0 ? s + 3 : s; }

// Drops a leading byte-order mark from `line`.
inline void StripBom(std::string& line) {
  if (line.compare(0, 3, kBom) == 0) line.erase(0, 3);
}

// Reads the next line (with its line feed, if any) into `line`, whatever its
// length; the bytes of a line after a NUL are dropped. False at the end of
// the file.
bool ReadLine(std::FILE* fp, std::string& line);
// The same through an InputFile: false also after a failed read, which
// in.Failed() then tells from the end of the file.
bool ReadLine(InputFile& in, std::string& line);

// The next word of the NUL-terminated text at `p`: `word` views it and `p`
// moves past it. False, `p` at the end, when no word is left.
inline bool NextWord(const char*& p, std::string_view& word) {
  while (*p && IsSpace(*p)) ++p;
  if (!*p) return false;
  const char* begin = p;
  while (*p && !IsSpace(*p)) ++p;
  word = std::string_view(begin, static_cast<size_t>(p - begin));
  return true;
}

// NextWord copied into `out` with a terminating zero; `out` must hold the
// rest of the text plus one byte. Without a word `out` stays as it was.
inline bool NextWord(const char*& p, char* out) {
  std::string_view word;
  if (!NextWord(p, word)) return false;
  std::memcpy(out, word.data(), word.size());
  out[word.size()] = '\0';
  return true;
}

// NextWord over line[pos, size()), NULs included: `pos` moves past the word
// into `word`. False when no word is left.
inline bool NextWord(const std::string& line, size_t& pos, std::string& word) {
  const size_t n = line.size();
  while (pos < n && IsSpace(line[pos])) ++pos;
  if (pos >= n) return false;
  const size_t start = pos;
  while (pos < n && !IsSpace(line[pos])) ++pos;
  word.assign(line, start, pos - start);
  return true;
}

// "%d": skips white space, reads an optional sign and decimal digits and
// moves `p` past them. The value kept is the low 32 bits of the number read
// (two's complement), so any digit string gives a defined result. Without a
// digit, `value` and `p` stay as they were and the result is false.
inline bool NextInt(const char*& p, int32_t& value) {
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

}  // namespace text_fields
