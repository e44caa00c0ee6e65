// The seeded random texts of the test suites: `count` pieces drawn
// uniformly from an alphabet of pieces and joined. Each suite brings the
// alphabet that reaches its corners (characters of an encoding, broken
// sequences, delimiters, markers); the same seed gives the same text.
#pragma once

#include <cstddef>
#include <iterator>
#include <random>
#include <string>

namespace testutil {

template <class Pieces>
std::string RandomText(std::mt19937& rng, const Pieces& pieces, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += pieces[rng() % std::size(pieces)];
  return text;
}

}  // namespace testutil
