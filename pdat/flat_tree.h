// The build tree in the form the layout reads it: nodes numbered level by
// level (node 0 is the root), the children of each node contiguous and in the
// order in which they were first added. Filled front to back by one of the
// tree builders, then read and released by the layout. The layout holds the
// tree beside the cells at its peak, so it is kept small: word ids only for
// the nodes that have one (a bit per node, the ids in node order), and
// child counts in a byte per node with the first child of every 16th node
// (the others are found by adding up the counts before them).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "uninit_allocator.h"

class PDATFlatTree {
 public:
  PDATFlatTree() { AddNode(0); }

  // Opens the child list of the next node in number order: the nodes added
  // from now until the next call are its children. Every node's list is
  // opened in turn, the root's first.
  void StartChildren() {
    const int32_t next = NodeCount();
    if (opened_ > 0) SetCount(opened_ - 1, next - lastFirst_);
    if (opened_ % kSample == 0) blockFirst_.push_back(next);
    lastFirst_ = next;
    ++opened_;
  }

  // Appends a node with `code` and no word; returns its number.
  int32_t AddNode(uint16_t code) {
    if (code_.size() % 64 == 0) hasId_.push_back(0);
    code_.push_back(code);
    return NodeCount() - 1;
  }

  // Gives node v the word `id` (-1: none, ignored). Before Finish only,
  // each node at most once, in increasing node order.
  void SetWordId(int32_t v, int32_t id) {
    if (id < 0) return;
    hasId_[static_cast<size_t>(v) >> 6] |= uint64_t{1} << (v & 63);
    ids_.push_back(id);
  }

  // Calls f(id) with a reference to each word id, in node order.
  template <class F>
  void EachWordId(F f) {
    for (int32_t& id : ids_) f(id);
  }

  // Closes the lists that were never opened (the nodes without children)
  // once every node is added.
  void Finish() {
    while (opened_ <= NodeCount()) StartChildren();
    count_.resize(count_.size() + 16, 0);
    idsBefore_.resize(hasId_.size());
    uint32_t before = 0;
    for (size_t w = 0; w < hasId_.size(); ++w) {
      idsBefore_[w] = before;
      before += CountBits(hasId_[w]);
    }
  }

  // Set bits, inline: without a popcount instruction in the target the
  // builtin is a library call for every word id the layout reads.
  static uint32_t CountBits(uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<uint32_t>((x * 0x0101010101010101ull) >> 56);
  }

  int32_t NodeCount() const { return static_cast<int32_t>(code_.size()); }
  uint16_t Code(int32_t v) const { return code_[v]; }
  // After Finish.
  int32_t WordId(int32_t v) const {
    const size_t w = static_cast<size_t>(v) >> 6;
    const uint64_t below = (uint64_t{1} << (v & 63)) - 1, bits = hasId_[w];
    if (!((bits >> (v & 63)) & 1)) return -1;
    return ids_[idsBefore_[w] + CountBits(bits & below)];
  }
  // Children of v: FirstChild(v) .. FirstChild(v + 1) - 1 (after Finish).
  int32_t FirstChild(int32_t v) const {
    const size_t block = static_cast<size_t>(v) / kSample;
    const int32_t before = CountsBefore(block * kSample, static_cast<size_t>(v));
    return blockFirst_[block] + before;
  }
  int32_t ChildCount(int32_t v) const {
    const uint8_t c = count_[static_cast<size_t>(v)];
    return c < kEscape ? c : BigCount(v);
  }

  // Replaces each code by table[code] (the layout's dense indices).
  void MapCodes(const int32_t* table) {
    for (uint16_t& c : code_) c = static_cast<uint16_t>(table[c]);
  }

  // Room for `nodes` nodes without regrowing (a hint only).
  void Reserve(size_t nodes) {
    code_.reserve(nodes);
    hasId_.reserve(nodes / 64 + 1);
    ids_.reserve(nodes);  // untouched room costs no memory
    count_.reserve(nodes + 16);
    blockFirst_.reserve(nodes / kSample + 2);
  }

 private:
  template <class T>
  using Array = std::vector<T, UninitAllocator<T>>;
  Array<uint16_t> code_;
  Array<uint64_t> hasId_;      // bit v: node v has a word id
  Array<int32_t> ids_;         // the ids, in node order
  Array<uint32_t> idsBefore_;  // ids in the words of hasId_ before each (after Finish)
  // A count of kEscape or more is kept in bigCounts_ (node, count), in node
  // order; byte-mode nodes never have that many children.
  static constexpr uint8_t kEscape = 255;
  // The first child is kept for every kSample-th node.
  static constexpr size_t kSample = 16;

  void SetCount(int32_t v, int32_t count) {
    if (count >= kEscape) bigCounts_.emplace_back(v, count);
    count_.push_back(static_cast<uint8_t>(count < kEscape ? count : kEscape));
  }

  int32_t BigCount(int32_t v) const {
    auto it = std::lower_bound(bigCounts_.begin(), bigCounts_.end(), std::make_pair(v, 0));
    return it->second;
  }

  // Sum of the children of nodes from .. to - 1, all in one sample block
  // (Finish pads the counts so that 16 bytes can be read from any block).
  int32_t CountsBefore(size_t from, size_t to) const {
    const size_t n = to - from;
    uint64_t w[2];
    std::memcpy(w, count_.data() + from, sizeof w);
    w[0] &= n >= 8 ? ~0ull : (uint64_t{1} << (8 * n)) - 1;
    w[1] &= n <= 8 ? 0 : (uint64_t{1} << (8 * (n - 8))) - 1;
    // Pairs of bytes into 16-bit lanes (each at most 4 * 255), then the lanes.
    const uint64_t lanes = (w[0] & 0x00FF00FF00FF00FFull) + ((w[0] >> 8) & 0x00FF00FF00FF00FFull) +
                           (w[1] & 0x00FF00FF00FF00FFull) + ((w[1] >> 8) & 0x00FF00FF00FF00FFull);
    int32_t sum = static_cast<int32_t>((lanes * 0x0001000100010001ull) >> 48);
    if (!bigCounts_.empty()) {
      auto it = std::lower_bound(bigCounts_.begin(), bigCounts_.end(), std::make_pair(static_cast<int32_t>(from), 0));
      for (; it != bigCounts_.end() && static_cast<size_t>(it->first) < to; ++it) sum += it->second - kEscape;
    }
    return sum;
  }

  Array<uint8_t> count_;        // children of each node (kEscape: see bigCounts_)
  Array<int32_t> blockFirst_;   // first child of nodes 0, kSample, 2 * kSample, ...
  std::vector<std::pair<int32_t, int32_t>> bigCounts_;
  int32_t opened_ = 0;          // child lists opened so far
  int32_t lastFirst_ = 0;       // where the last one opened begins
};
