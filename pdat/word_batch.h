// The words of a byte-mode word list, kept until the whole list is read and
// then turned into the build tree at once: the word lines are partitioned by
// their byte at each depth in turn (a stable radix pass per level), which
// yields the nodes level by level with each node's children in the order of
// their first line. No lookup structure is needed, and the tree comes out
// in the form the layout reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "flat_tree.h"
#include "uninit_allocator.h"

class PDATWordBatch {
 public:
  // Keeps one word (bytes without a zero byte, at most 4095 of them). The
  // first `skipped` bytes belong to the line's text but not to the word (a
  // byte-order mark that insertion drops). A word of no bytes is kept as a
  // line that gives no id.
  void Add(const char* text, size_t skipped, size_t n);

  // Room for a list file of `bytes` bytes (a hint only).
  void Reserve(size_t bytes) { reserveBytes_ = bytes; }

  size_t Lines() const { return line_.size(); }

  // Builds the tree of every word kept: ids 0, 1, ... by first line. Calls
  // `progress(count, text, length)` after each line in order with the number
  // of distinct words up to it, as the one-word-at-a-time insertion would
  // have it then, and the line's text. Returns the number of distinct words.
  // The kept words are released.
  using Progress = std::function<void(uint64_t count, const char* text, size_t length)>;
  uint64_t TakeTree(PDATFlatTree& tree, const Progress& progress);

 private:
  // Line entry: bits 13.. the word's offset in text_, bit 12 set when the
  // three bytes before it are part of the line's text, bits 0-11 its length.
  static uint64_t Entry(uint64_t offset, bool skipped, size_t n) {
    return offset << 13 | (skipped ? 1u << 12 : 0u) | n;
  }
  uint64_t Offset(uint32_t line) const { return line_[line] >> 13; }
  size_t Length(uint32_t line) const { return line_[line] & 4095; }
  // Bytes depth .. depth + 7 of a line's word, big-endian, zero past its end.
  uint64_t Chunk(uint32_t line, size_t depth) const;

  std::vector<char, UninitAllocator<char>> text_;
  std::vector<uint64_t, UninitAllocator<uint64_t>> line_;
  size_t reserveBytes_ = 0;
};
