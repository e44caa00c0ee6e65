// Which text encoding a set of words is in, judged from the words alone: a
// dictionary whose every word is well-formed UTF-8 (plain ASCII included) is
// UTF-8, any other is GBK, the resources' usual encoding. A GBK word of
// Chinese characters is almost never well-formed UTF-8, while UTF-8 words
// often pass as GBK byte pairs, so the rule looks at UTF-8 only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text_encoding.h"

class WordEncodingEvidence {
 public:
  // Counts one word's bytes.
  void Add(const char* word, size_t n);

  // kUTF8 when every word added is well-formed UTF-8 (or none was added),
  // else kGBK.
  TextEncoding Detected() const { return nonAscii_ > utf8_ ? TextEncoding::kGBK : TextEncoding::kUTF8; }

  // Empty when the words fit `chosen`; otherwise why they seem to be in
  // another encoding: most words that are not plain ASCII are well-formed
  // UTF-8 while `chosen` is gbk, or are not while it is utf-8.
  std::string Mismatch(TextEncoding chosen) const;

  int64_t Words() const { return words_; }
  // Words with a byte 0x80 or above, and those of them that are well-formed
  // UTF-8.
  int64_t NonAscii() const { return nonAscii_; }
  int64_t WellFormedUtf8() const { return utf8_; }

 private:
  int64_t words_ = 0, nonAscii_ = 0, utf8_ = 0;
};

// Whether text[0..n) is well-formed UTF-8.
bool IsWellFormedUtf8(const char* text, size_t n);
