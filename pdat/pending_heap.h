// The layout's list of pending nodes (placed, children not yet placed) as a
// binary min-heap: the top is the node whose children come next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Key bits 44-63: 131071 minus the node's child count (at most 65536
// children, one per code, so this never goes below 65535 and fits the 20
// bits), so that more children sort first. Bits 0-43: the node's place in
// the pending list, counted as nodes join it (an heir keeps the place of the
// node it replaces), so that ties go to the earlier place. Places stay
// below 2^44: every node joins at most once and node numbers are 32-bit.
struct PDATPending {
  uint64_t key;
  int32_t node;
  int32_t cell;  // where the node itself was placed

  static uint64_t Key(int32_t childCount, int64_t place) {
    return (static_cast<uint64_t>(131071 - childCount) << 44) | static_cast<uint64_t>(place);
  }
  int64_t Place() const { return static_cast<int64_t>(key & ((1ull << 44) - 1)); }
};

class PDATPendingHeap {
 public:
  bool Empty() const { return items_.empty(); }
  const PDATPending& Top() const { return items_[0]; }

  void Push(const PDATPending& x) {
    size_t i = items_.size();
    items_.push_back(x);
    while (i > 0) {
      size_t up = (i - 1) / 2;
      if (items_[up].key <= x.key) break;
      items_[i] = items_[up];
      i = up;
    }
    items_[i] = x;
  }

  void Pop() {
    PDATPending last = items_.back();
    items_.pop_back();
    if (!items_.empty()) SiftDown(last);
  }

  // Replacing the top costs one sift.
  void ReplaceTop(const PDATPending& x) { SiftDown(x); }

 private:
  void SiftDown(const PDATPending& x) {
    const size_t n = items_.size();
    size_t i = 0;
    while (true) {
      size_t c = 2 * i + 1;
      if (c >= n) break;
      if (c + 1 < n && items_[c + 1].key < items_[c].key) ++c;
      if (x.key <= items_[c].key) break;
      items_[i] = items_[c];
      i = c;
    }
    items_[i] = x;
  }

  std::vector<PDATPending> items_;
};
