// A saved .pdat file garbled as a hostile file may be: the tests of every
// reader of the trie (the walks, the translator) feed it to the real loader.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "test_util.h"

namespace testutil {

// A saved .pdat file's bytes with `changes` fields of its cells and of the
// code entries of single bytes set to what a hostile file may hold and the
// loader lets through: bases and checks anywhere, also far beyond the cells,
// word ids of the header's count, byte codes -1 or cell offsets.
inline std::string GarblePdat(std::mt19937& rng, std::string bytes, int changes) {
  const size_t cellsAt = 262152;
  const int32_t n = static_cast<int32_t>((bytes.size() - cellsAt - 4) / 12) - 1;
  int32_t count;
  std::memcpy(&count, bytes.data() + cellsAt - 4, 4);
  for (int i = 0; i < changes; ++i) {
    const int field = static_cast<int>(rng() % 4);  // 3: a byte's code index
    const int r = static_cast<int>(rng() % 5);
    int32_t v = r == 0 ? INT32_MIN : r == 1 ? INT32_MAX : static_cast<int32_t>(rng() % (2 * n + 8)) - n - 4;
    if (field == 2) v = static_cast<int32_t>(rng() % (static_cast<uint32_t>(count) + 1)) - 1;
    if (field == 3) v = static_cast<int32_t>(rng() % (n + 3)) - 1;
    const size_t at = field == 3 ? 4 * (rng() % 256) : cellsAt + 12 * (rng() % (n + 1)) + 4 * field;
    bytes.replace(at, 4, testutil::Le32(v));
  }
  return bytes;
}

}  // namespace testutil
