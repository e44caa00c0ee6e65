// Seeded random word lists and texts that reach the corners of the import
// and the character modes.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "random_text.h"

namespace testwords {

// The "characters" of the words: ASCII letters in both cases, GBK
// double-byte characters and, with `specials`, the normalising mode's
// special units (full-width delimiters, brackets, quotes, digits and
// letters, ASCII delimiters, a lone lead byte).
inline const testutil::Alphabets& CharAlphabets(bool specials) {
  static const std::vector<std::string> kAscii = {"a", "b", "c", "d", "e", "A", "B", "C", "D", "E"};
  static const std::vector<std::string> kGbk = {"\xB0\xA1", "\xB0\xA2", "\xB0\xA3", "\xD6\xD0", "\xB9\xFA", "\xC8\xCB"};
  static const testutil::Alphabets kPlain = {{35, kAscii}, {65, kGbk}};
  static const testutil::Alphabets kSpecial = {
      {35, kAscii},
      {45, kGbk},
      {20, {"\xA3\xAC", "\xA1\xA3", "\xA3\xA8", "\xA3\xA9", "\xA1\xB0", "\xA3\xB1", "\xA3\xC1", "\xA3\xE1",
            "\xAA\xA4", ",", "/", "_", " ", "\"", "\xA3"}},
  };
  return specials ? kSpecial : kPlain;
}

inline std::string RandomChar(std::mt19937& rng, bool specials) {
  return testutil::RandomPiece(rng, CharAlphabets(specials));
}

inline std::string RandomWord(std::mt19937& rng, bool specials) {
  return testutil::RandomText(rng, CharAlphabets(specials), 1 + rng() % 5);
}

// Every prefix of every word, the empty one included: pieces of words that
// walks go into and must leave.
inline std::vector<std::string> Prefixes(const std::vector<std::string>& words) {
  std::vector<std::string> prefixes;
  for (const std::string& w : words)
    for (size_t k = 0; k <= w.size(); ++k) prefixes.push_back(w.substr(0, k));
  return prefixes;
}

// A word-list file: words (with repeats), blank lines, byte-order marks,
// trailing fields, tabs inside lines, CR LF and over-long lines.
inline std::string RandomWordList(std::mt19937& rng, int lines, bool specials) {
  std::vector<std::string> used;
  std::string out;
  for (int i = 0; i < lines; ++i) {
    int r = static_cast<int>(rng() % 100);
    std::string word;
    if (!used.empty() && r < 20) word = used[rng() % used.size()];
    else word = RandomWord(rng, specials);
    used.push_back(word);
    if (r >= 20 && r < 25) { out += (rng() % 2) ? "\n" : "  \t\r\n"; continue; }
    if (r >= 25 && r < 30) word = "\xEF\xBB\xBF" + word;
    if (r >= 30 && r < 33) word = "\xEF\xBB\xBF\xEF\xBB\xBF" + word;
    if (r >= 33 && r < 35) word = std::string(3100 + rng() % 200, 'x') + word;
    std::string line = ((rng() % 4) == 0 ? " \t" : "") + word;
    if (rng() % 3 == 0) line += " 123 n";
    if (rng() % 10 == 0) line += "\t";
    out += line + ((rng() % 4) == 0 ? "\r\n" : "\n");
  }
  if (rng() % 2) out += RandomWord(rng, specials);  // no final line end
  return out;
}

}  // namespace testwords
