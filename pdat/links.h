// PDATLinks: the part of the cells that the walks of lookup and segmentation
// read at every character, 8 bytes per cell instead of 12, and the code table
// of single bytes folded for the mode. Built by Load and Build from the cells.
#pragma once

#include <cstdint>
#include <vector>

#include "pdat.h"
#include "uninit_allocator.h"

class PDATLinks {
 public:
  // Marks a byte whose index is -1 or which is white space (9, 10, 13, 32):
  // any base plus it is negative, so a walk leaves its fast path on it.
  static constexpr int64_t kStop = -(int64_t{1} << 40);

  // Rebuilds the view of cells[0..size] under the code table and mode. The
  // fast walks apply only to modes 0 and 1 with a table whose entries are -1
  // or not negative (anything Build writes); otherwise Ready() is false.
  void Assign(const PDATCell* cells, int32_t size, const int32_t* codeIndex, int32_t mode);
  void Clear();

  bool Ready() const { return !m_Links.empty(); }
  // Some cell has a base of 0: a word end that Search sees and segmentation
  // does not (only a leaf in cell 0 is built that way).
  bool HasZeroBase() const { return m_bZeroBase; }
  const uint64_t* Data() const { return m_Links.data(); }
  // Dense index of each single-byte character (A-Z folded in mode 0), or kStop.
  const int64_t* ByteIndex() const { return m_ByteIndex; }
  // The same without the white-space stops: the index as the code table has it.
  const int32_t* PlainByteIndex() const { return m_PlainByteIndex; }

  // One entry: check in the low 32 bits; above it |base|, capped at size + 1
  // (a base beyond the cells leads nowhere either way), with bit 63 set when
  // the base is negative.
  static int32_t Check(uint64_t e) { return static_cast<int32_t>(static_cast<uint32_t>(e)); }
  static int64_t Base(uint64_t e) { return static_cast<int64_t>((e >> 32) & 0x7FFFFFFF); }
  static bool Negative(uint64_t e) { return (e >> 63) != 0; }

 private:
  std::vector<uint64_t, UninitAllocator<uint64_t>> m_Links;
  int64_t m_ByteIndex[256] = {};
  int32_t m_PlainByteIndex[256] = {};
  bool m_bZeroBase = false;
};
