// A slow, literal model of the scanning rules, written straight from their
// description, to compare the automaton against.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace termsift_test {

enum class Scheme { kGbk, kUtf8, kBig5 };

struct LiteralHit {
  std::size_t offset;
  std::string term;
  bool operator==(const LiteralHit& o) const { return offset == o.offset && term == o.term; }
};

// Positions 0..size where a character starts (size counts as one).
std::vector<bool> CharStarts(const std::string& text, Scheme scheme);

// Leftmost-longest, non-overlapping occurrences that start and end where
// characters start.
std::vector<LiteralHit> LiteralScan(const std::string& text, const std::vector<std::string>& terms, Scheme scheme);

}  // namespace termsift_test
