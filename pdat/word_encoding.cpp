/*
 * Sorts words into plain ASCII, well-formed UTF-8 and neither, keeping running counts from which a
 * whole word list is judged against a chosen encoding.
 */
#include "word_encoding.h"

bool IsWellFormedUtf8(const char* text, size_t n) {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  for (size_t p = 0; p < n;) {
    const size_t len = EncodedCharLength(TextEncoding::kUTF8, t, p, n, true);
    // Only ASCII may stand as a character of one byte, so a lone byte from 0x80 up ends the check.
    if (len == 1 && t[p] >= 0x80) return false;
    p += len;
  }
  return true;
}

void WordEncodingEvidence::Add(const char* word, size_t n) {
  ++words_;
  bool ascii = true;
  for (size_t k = 0; k < n && ascii; ++k) ascii = static_cast<unsigned char>(word[k]) < 0x80;
  if (ascii) return;
  ++nonAscii_;
  if (IsWellFormedUtf8(word, n)) ++utf8_;
}

std::string WordEncodingEvidence::Mismatch(TextEncoding chosen) const {
  const std::string counts = " (" + std::to_string(chosen == TextEncoding::kGBK ? utf8_ : nonAscii_ - utf8_) + " of " +
                             std::to_string(nonAscii_) + " words with non-ASCII bytes)";
  // A strict majority, in integers: of 4 non-ASCII words, 2 in UTF-8 give no message and 3 do.
  if (chosen == TextEncoding::kGBK && utf8_ * 2 > nonAscii_)
    return "most words are well-formed UTF-8" + counts + ": they look UTF-8, not gbk";
  if (chosen == TextEncoding::kUTF8 && (nonAscii_ - utf8_) * 2 > nonAscii_)
    return "most words are not well-formed UTF-8" + counts + ": they look gbk, not utf-8";
  return "";
}
