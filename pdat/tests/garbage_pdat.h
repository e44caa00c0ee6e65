// Well-sized .pdat files of random cells and code tables: every field may
// point anywhere, so the lookups and walks must stay inside the arrays.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "literal_model.h"
#include "test_util.h"

namespace garbage {

// The bytes of such a file in `mode`; `model`, when given, gets the same
// cells and code table. With `plainTable` every code index is -1 or a cell
// offset (the fast walks take those), else some are any 32-bit value.
inline std::string PdatBytes(std::mt19937& rng, int32_t mode, bool plainTable, model::LiteralPdat* model = nullptr) {
  const int32_t n = static_cast<int32_t>(rng() % 300);
  if (model) {
    model->size = n;
    model->cells.clear();
  }
  std::string bytes;
  for (int c = 0; c < 65536; ++c) {
    const int r = static_cast<int>(rng() % 4);
    const int32_t v = r < 2 ? -1 : r == 2 || plainTable ? static_cast<int32_t>(rng() % (n + 5))
                                                        : static_cast<int32_t>(rng());
    if (model) model->codeIndex[c] = v;
    bytes += testutil::Le32(v);
  }
  // Ids and the count stay as garbage as the loader lets through: a count
  // up to the cells, ids -1 .. count - 1.
  const int32_t count = static_cast<int32_t>(rng() % (n + 2));
  bytes += testutil::Le32({n, count});
  for (int32_t i = 0; i <= n; ++i) {
    int32_t f[3];
    for (int32_t& v : f) {
      const int r = static_cast<int>(rng() % 6);
      v = r == 0 ? INT32_MIN : r == 1 ? INT32_MAX : r == 2 ? -static_cast<int32_t>(rng() % (n + 2))
                                                           : static_cast<int32_t>(rng() % (n + 2)) - 2;
    }
    f[2] = static_cast<int32_t>(rng() % (static_cast<uint32_t>(count) + 1)) - 1;
    if (model) model->cells.push_back({f[0], f[1], f[2]});
    bytes += testutil::Le32({f[0], f[1], f[2]});
  }
  return bytes + testutil::Le32(mode);
}

}  // namespace garbage
