// The seeded random texts of the test suites: `count` pieces drawn
// uniformly from an alphabet of pieces and joined, or drawn from several
// alphabets each chosen by its weight. Each suite brings the alphabets that
// reach its corners (characters of an encoding, broken sequences,
// delimiters, markers, words of its dictionary); the same seed gives the
// same text.
#pragma once

#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace testutil {

template <class Pieces>
std::string RandomText(std::mt19937& rng, const Pieces& pieces, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += pieces[rng() % std::size(pieces)];
  return text;
}

// An alphabet drawn from `weight` times out of the sum of the weights.
struct Alphabet {
  unsigned weight;
  std::vector<std::string> pieces;
};
using Alphabets = std::vector<Alphabet>;

// One piece: an alphabet by weight (empty alphabets are never drawn), then
// a piece of it uniformly.
inline const std::string& RandomPiece(std::mt19937& rng, const Alphabets& alphabets) {
  unsigned total = 0;
  for (const Alphabet& a : alphabets) total += a.pieces.empty() ? 0 : a.weight;
  unsigned r = static_cast<unsigned>(rng() % total);
  for (const Alphabet& a : alphabets) {
    if (a.pieces.empty()) continue;
    if (r < a.weight) return a.pieces[rng() % a.pieces.size()];
    r -= a.weight;
  }
  return alphabets.back().pieces.back();  // not reached
}

inline std::string RandomText(std::mt19937& rng, const Alphabets& alphabets, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += RandomPiece(rng, alphabets);
  return text;
}

}  // namespace testutil
