// Free cells of the layout as bits (1 = free), with a summary bit per
// non-empty word so that runs of occupied cells are skipped 4096 at a time.
// Cells are only ever taken, never freed. Cells past the end are free; Pad
// keeps real words of ones there so that scans need no bounds checks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class PDATFreeCells {
 public:
  void Occupy(int64_t cell) {
    size_t w = static_cast<size_t>(cell >> 6);
    if (w >= words_.size()) Cover(w + 1);
    words_[w] &= ~(1ull << (cell & 63));
    if (!words_[w]) summary_[w >> 6] &= ~(1ull << (w & 63));
  }

  // Makes words 0 .. words - 1 real.
  void Pad(size_t words) {
    if (words > words_.size()) Cover(words);
  }

  const uint64_t* Words() const { return words_.data(); }

  // The 64 free bits of cells pos .. pos + 63.
  uint64_t Window(int64_t pos) const {
    size_t w = static_cast<size_t>(pos >> 6);
    unsigned s = static_cast<unsigned>(pos & 63);
    uint64_t lo = WordAt(w) >> s;
    if (s) lo |= WordAt(w + 1) << (64 - s);
    return lo;
  }

  // Smallest free cell at or after pos.
  int64_t NextFree(int64_t pos) const {
    size_t w = static_cast<size_t>(pos >> 6);
    if (w >= words_.size()) return pos;
    uint64_t m = words_[w] & (~0ull << (pos & 63));
    if (m) return static_cast<int64_t>(w * 64 + __builtin_ctzll(m));
    const int64_t end = static_cast<int64_t>(words_.size() * 64);
    size_t next = w + 1;
    size_t sw = next >> 6;
    if (sw >= summary_.size()) return end;
    uint64_t sm = summary_[sw] & (~0ull << (next & 63));
    while (!sm) {
      if (++sw >= summary_.size()) return end;
      sm = summary_[sw];
    }
    size_t word = sw * 64 + __builtin_ctzll(sm);
    if (word >= words_.size()) return end;
    return static_cast<int64_t>(word * 64 + __builtin_ctzll(words_[word]));
  }

 private:
  uint64_t WordAt(size_t w) const { return w < words_.size() ? words_[w] : ~0ull; }

  void Cover(size_t words) {
    size_t old = words_.size();
    size_t n = std::max(words, old + old / 2 + 64);
    words_.resize(n, ~0ull);
    summary_.resize((n + 63) / 64, 0);
    for (size_t w = old; w < n; ++w) summary_[w >> 6] |= 1ull << (w & 63);
  }

  std::vector<uint64_t> words_;
  std::vector<uint64_t> summary_;
};
