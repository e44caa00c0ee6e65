// Seeded random word lists and texts that reach the corners of the import
// and the character modes.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace testwords {

// One "character" drawn from a small alphabet: ASCII letters in both cases,
// GBK double-byte characters, and the normalising mode's special units.
inline std::string RandomChar(std::mt19937& rng, bool specials) {
  static const char* kGbk[] = {"\xB0\xA1", "\xB0\xA2", "\xB0\xA3", "\xD6\xD0", "\xB9\xFA", "\xC8\xCB"};
  static const char* kSpecial[] = {"\xA3\xAC", "\xA1\xA3", "\xA3\xA8", "\xA3\xA9", "\xA1\xB0", "\xA3\xB1",
                                   "\xA3\xC1", "\xA3\xE1", "\xAA\xA4", ",", "/", "_", " ", "\"", "\xA3"};
  int r = static_cast<int>(rng() % 100);
  if (r < 35) return std::string(1, "abcdeABCDE"[rng() % 10]);
  if (r < 80 || !specials) return kGbk[rng() % 6];
  return kSpecial[rng() % (sizeof kSpecial / sizeof *kSpecial)];
}

inline std::string RandomWord(std::mt19937& rng, bool specials) {
  std::string w;
  int len = 1 + static_cast<int>(rng() % 5);
  for (int i = 0; i < len; ++i) w += RandomChar(rng, specials);
  return w;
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
