/*
 * Turns encoding names into TextEncoding values and back, so that each name written for a listed
 * value parses to that value again.
 */
#include "text_encoding.h"

#include <cctype>

bool ParseTextEncoding(const std::string& name, TextEncoding& encoding) {
  std::string lower;
  // std::tolower is undefined for negative values other than EOF, which a char of 0x80 or above
  // may be.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "bytes") encoding = TextEncoding::kBytes;
  else if (lower == "gbk") encoding = TextEncoding::kGBK;
  else if (lower == "utf-8" || lower == "utf8") encoding = TextEncoding::kUTF8;
  else return false;
  return true;
}

const char* TextEncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kGBK: return "gbk";
    case TextEncoding::kUTF8: return "utf-8";
    // kBytes has no case of its own and ends here.
    default: return "bytes";
  }
}
