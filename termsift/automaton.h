// Multi-pattern search over bytes: a double-array trie of the terms with
// failure links (Aho-Corasick). Failure links only drop whole characters
// from the front of a path, and a path only starts where a character starts,
// so no match begins inside a character; a match is taken only when the
// text's next character starts right after it. Cost per byte does not grow
// with the number of terms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "char_scheme.h"

namespace termsift {

class CTermAutomaton {
 public:
  CTermAutomaton() = default;
  virtual ~CTermAutomaton() = default;

  // Builds the automaton of terms (non-empty, distinct byte strings); a
  // term's id is its index in the vector. Empty terms are ignored.
  void Build(const std::vector<std::string>& terms, CharScheme scheme);

  // Calls onHit(offset, term id) for each leftmost-longest, non-overlapping
  // occurrence in data[0, size), in order.
  template <class F>
  void Scan(const char* data, std::size_t size, F&& onHit) const;

  // Length in bytes of the term with this id.
  std::size_t TermLength(std::int32_t id) const { return m_termLength[static_cast<std::size_t>(id)]; }

 private:
  // Everything one step of the scan reads sits in one 16-byte cell.
  struct Cell {
    std::int32_t base = 0;
    std::int32_t check = -1;  // parent cell, -1 when free
    std::int32_t fail = 0;
    std::int32_t out = -1;    // longest term ending here whose start is a character start
  };

  // Goto, then failure links; root takes b only when b starts a character.
  std::int32_t Next(std::int32_t s, std::uint8_t b, bool starts) const {
    for (;;) {
      if (s == 0) return starts ? m_rootNext[b] : 0;
      // Cells are padded so that base + 255 is always inside the array.
      std::int32_t t = m_cells[static_cast<std::size_t>(s)].base + b;
      if (m_cells[static_cast<std::size_t>(t)].check == s) return t;
      s = m_cells[static_cast<std::size_t>(s)].fail;
    }
  }

  CharScheme m_scheme = CharScheme::kGbk;
  std::vector<Cell> m_cells = std::vector<Cell>(256);  // root at cell 0
  std::vector<std::int32_t> m_depth = std::vector<std::int32_t>(256, 0);
  std::int32_t m_rootNext[256] = {};  // goto of the root, 0 when none
  std::vector<std::size_t> m_termLength;
};

template <class F>
void CTermAutomaton::Scan(const char* data, std::size_t size, F&& onHit) const {
  const auto* d = reinterpret_cast<const std::uint8_t*>(data);
  std::size_t pos = 0;
  CCharCursor cursor(m_scheme);
  while (pos < size) {
    cursor.Reset();
    std::int32_t s = 0;
    std::int32_t best = -1;
    std::size_t bestStart = 0, bestLen = 0;
    for (std::size_t j = pos; j < size; ++j) {
      bool starts = cursor.Feed(d[j]);
      s = Next(s, d[j], starts);
      const Cell& st = m_cells[static_cast<std::size_t>(s)];
      // Once the path starts after the best start, nothing later can beat it.
      if (best >= 0 && j + 1 - static_cast<std::size_t>(m_depth[static_cast<std::size_t>(s)]) > bestStart) break;
      if (st.out < 0) continue;
      if (j + 1 < size && !cursor.WouldStart(d[j + 1])) continue;
      std::size_t len = m_termLength[static_cast<std::size_t>(st.out)];
      std::size_t start = j + 1 - len;
      if (best < 0 || start < bestStart || (start == bestStart && len > bestLen)) {
        best = st.out;
        bestStart = start;
        bestLen = len;
      }
    }
    if (best < 0) return;
    onHit(bestStart, best);
    pos = bestStart + bestLen;
  }
}

}  // namespace termsift
