// The layout of the build tree in the double array: pending nodes are taken
// by descending child count (ties: earliest in the pending list) and each
// node's children get the smallest base b >= 1 whose cells are all free
// (and, for a node that ends a word, b is not its own cell). Done literally
// that is quadratic; here queues by child count replace the list scan and a free-cell
// bitmap tests 64 bases at a time, giving the same cells.
#pragma once

#include <cstdint>
#include <vector>

#include "flat_tree.h"
#include "pdat.h"
#include "uninit_allocator.h"

struct PDATLayoutResult {
  std::vector<PDATCell, UninitAllocator<PDATCell>> cells;  // cells 0 .. size
  int32_t size = 0;  // highest cell index written
};

class PDATBuildMeter;

// Lays out `tree` (its codes replaced by dense indices already) and
// releases it, telling `meter` (if any) how far it is. Never fails but by
// running out of memory.
PDATLayoutResult LayOutTree(PDATFlatTree tree, PDATBuildMeter* meter = nullptr);
