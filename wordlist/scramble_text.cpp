/*
 * Picks the 136-byte text for scrambling and xor-s data with it. GetScrambleText fills a string
 * from the built-in constant or a named file, and ScrambleBytes takes that string for writing and
 * reading alike. ScrambleBytes indexes the text without looking at its size, so a caller must
 * first make sure that it holds 136 bytes.
 */
#include "scramble_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// "词表文件的字符串块在保存时与这段文字逐字节异或，读取时再做一次便得回原文；
//  它不是密钥，只让词条不能一眼读出。换了文字，写和读两端须一致。" in GBK.
const char kBuiltInScrambleText[kScrambleTextSize + 1] =
    "\xB4\xCA\xB1\xED\xCE\xC4\xBC\xFE\xB5\xC4\xD7\xD6\xB7\xFB\xB4\xAE\xBF\xE9\xD4\xDA\xB1\xA3\xB4\xE6"
    "\xCA\xB1\xD3\xEB\xD5\xE2\xB6\xCE\xCE\xC4\xD7\xD6\xD6\xF0\xD7\xD6\xBD\xDA\xD2\xEC\xBB\xF2\xA3\xAC"
    "\xB6\xC1\xC8\xA1\xCA\xB1\xD4\xD9\xD7\xF6\xD2\xBB\xB4\xCE\xB1\xE3\xB5\xC3\xBB\xD8\xD4\xAD\xCE\xC4"
    "\xA3\xBB\xCB\xFC\xB2\xBB\xCA\xC7\xC3\xDC\xD4\xBF\xA3\xAC\xD6\xBB\xC8\xC3\xB4\xCA\xCC\xF5\xB2\xBB"
    "\xC4\xDC\xD2\xBB\xD1\xDB\xB6\xC1\xB3\xF6\xA1\xA3\xBB\xBB\xC1\xCB\xCE\xC4\xD7\xD6\xA3\xAC\xD0\xB4"
    "\xBA\xCD\xB6\xC1\xC1\xBD\xB6\xCB\xD0\xEB\xD2\xBB\xD6\xC2\xA1\xA3";

const char kScrambleFileVariable[] = "LEXFORGE_SCRAMBLE_FILE";

bool GetScrambleText(std::string& text, std::string& error) {
  const char* path = std::getenv(kScrambleFileVariable);
  if (!path || !*path) {
    text.assign(kBuiltInScrambleText, kScrambleTextSize);
    return true;
  }
  std::string prefix = std::string(kScrambleFileVariable) + "=" + path + ": ";
  std::FILE* fp = std::fopen(path, "rb");
  if (!fp) {
    error = prefix + "cannot open the scramble text file";
    return false;
  }
  // One byte more than needed tells a longer file apart.
  char buf[kScrambleTextSize + 1];
  size_t n = std::fread(buf, 1, sizeof buf, fp);
  std::fclose(fp);
  if (n != kScrambleTextSize) {
    error = prefix + "the scramble text must be exactly 136 bytes";
    return false;
  }
  // A zero byte would leave its data byte unchanged, while CWordList::Load counts on a block's
  // final zero changing when the settings differ.
  if (std::memchr(buf, 0, n)) {
    error = prefix + "the scramble text must not contain a zero byte";
    return false;
  }
  text.assign(buf, n);
  return true;
}

void ScrambleBytes(char* data, size_t n, size_t start, const std::string& text) {
  // Block position, not buffer position, selects the text byte: a chunk starting at 65536 begins
  // with text byte 65536 % 136 = 120.
  size_t k = start % kScrambleTextSize;
  for (size_t i = 0; i < n; ++i) {
    data[i] ^= text[k];
    if (++k == kScrambleTextSize) k = 0;
  }
}
