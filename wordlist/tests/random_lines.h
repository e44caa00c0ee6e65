// Seeded random import texts for the literal models: lines of "word [num
// [num]]" that reach the quirks of the line imports (blank and white-space
// lines, byte-order marks on any line, repeats with conflicting numbers,
// zero, negative, over-wide and non-numeric fields, unknown words, lines
// longer than one 1023-byte read, NUL bytes, CR LF, no final line end).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace randomlines {

inline std::string Word(std::mt19937& rng) {
  static const char* kChars[] = {"a", "b", "c", "Z", "\xB0\xA1", "\xD6\xD0", "\xB9\xFA"};
  std::string w;
  for (int i = 0, n = 1 + static_cast<int>(rng() % 3); i < n; ++i) w += kChars[rng() % 7];
  return w;
}

// A distinct vocabulary for the trie.
inline std::vector<std::string> Vocabulary(std::mt19937& rng, size_t n) {
  std::vector<std::string> v;
  while (v.size() < n) {
    std::string w = Word(rng);
    bool seen = false;
    for (const auto& x : v) seen = seen || x == w;
    if (!seen) v.push_back(w);
  }
  return v;
}

// A number field as a text: small values that collide, zero, large and
// negative ones, values beyond 32 bits (within 64), and non-numbers.
inline std::string Number(std::mt19937& rng) {
  switch (rng() % 12) {
    case 0: return "0";
    case 1: return std::to_string(-static_cast<int64_t>(rng() % 1000));
    case 2: return std::to_string(static_cast<int64_t>(rng() % 2000000000u) + 200000000);
    case 3: return std::to_string((static_cast<int64_t>(rng()) << 20) * ((rng() % 2) ? 1 : -1));
    case 4: return (rng() % 2) ? "x" : "-";
    case 5: return "+" + std::to_string(rng() % 9) + ((rng() % 2) ? "q" : "");
    case 6: return std::to_string(250 + rng() % 20);
    default: return std::to_string(1 + rng() % 6);
  }
}

inline std::string Text(std::mt19937& rng, const std::vector<std::string>& vocab, int lines) {
  std::string out;
  for (int i = 0; i < lines; ++i) {
    int r = static_cast<int>(rng() % 100);
    if (r < 8) {
      static const char* kBlank[] = {"\n", " \t\n", "\r\n", "   \r\n"};
      out += kBlank[rng() % 4];
      continue;
    }
    std::string line;
    if (r < 10) {
      // Longer than one read: the next read starts inside it.
      while (line.size() < 1100 + rng() % 1500) line += vocab[rng() % vocab.size()] + " " + Number(rng) + " ";
    } else {
      if (rng() % 5 == 0) line += (rng() % 2) ? " " : "\t ";
      if (rng() % 12 == 0) line += "\xEF\xBB\xBF";
      if (rng() % 40 == 0) line += "\xEF\xBB\xBF";
      line += (rng() % 5 == 0) ? Word(rng) : vocab[rng() % vocab.size()];
      for (int k = 0, n = static_cast<int>(rng() % 4); k < n; ++k) line += ((rng() % 3) ? " " : "\t") + Number(rng);
      if (rng() % 10 == 0) line += " tail";
      if (rng() % 50 == 0) line += std::string(1, '\0') + "after nul";
    }
    out += line + ((rng() % 4) ? "\n" : "\r\n");
  }
  if (rng() % 2) out += vocab[rng() % vocab.size()];
  return out;
}

// The pieces that successive 1024-byte fgets calls return.
inline std::vector<std::string> Reads(const std::string& bytes) {
  std::vector<std::string> reads;
  size_t p = 0;
  while (p < bytes.size()) {
    size_t n = 0;
    while (p + n < bytes.size() && n < 1023) {
      if (bytes[p + n++] == '\n') break;
    }
    reads.push_back(bytes.substr(p, n));
    p += n;
  }
  return reads;
}

}  // namespace randomlines
