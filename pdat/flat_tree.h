// The build tree in the form the layout reads it: nodes numbered level by
// level (node 0 is the root), the children of each node contiguous and in the
// order in which they were first added. Filled front to back by one of the
// tree builders, then read and released by the layout. Word ids are kept
// only for the nodes that have one (a bit per node, the ids in node order):
// most nodes end no word, and the layout holds the tree at its peak.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "uninit_allocator.h"

class PDATFlatTree {
 public:
  PDATFlatTree() { AddNode(0); }

  // Opens the child list of the next node in number order: the nodes added
  // from now until the next call are its children. Every node's list is
  // opened in turn, the root's first.
  void StartChildren() { first_.push_back(NodeCount()); }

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
    while (first_.size() <= code_.size()) first_.push_back(NodeCount());
    idsBefore_.resize(hasId_.size());
    uint32_t before = 0;
    for (size_t w = 0; w < hasId_.size(); ++w) {
      idsBefore_[w] = before;
      before += static_cast<uint32_t>(__builtin_popcountll(hasId_[w]));
    }
  }

  int32_t NodeCount() const { return static_cast<int32_t>(code_.size()); }
  uint16_t Code(int32_t v) const { return code_[v]; }
  // After Finish.
  int32_t WordId(int32_t v) const {
    const size_t w = static_cast<size_t>(v) >> 6;
    const uint64_t below = (uint64_t{1} << (v & 63)) - 1, bits = hasId_[w];
    if (!((bits >> (v & 63)) & 1)) return -1;
    return ids_[idsBefore_[w] + static_cast<uint32_t>(__builtin_popcountll(bits & below))];
  }
  // Children of v: FirstChild(v) .. FirstChild(v + 1) - 1 (after Finish).
  int32_t FirstChild(int32_t v) const { return first_[v]; }
  int32_t ChildCount(int32_t v) const { return first_[v + 1] - first_[v]; }

  // Replaces each code by table[code] (the layout's dense indices).
  void MapCodes(const int32_t* table) {
    for (uint16_t& c : code_) c = static_cast<uint16_t>(table[c]);
  }

  // Room for `nodes` nodes without regrowing (a hint only).
  void Reserve(size_t nodes) {
    code_.reserve(nodes);
    hasId_.reserve(nodes / 64 + 1);
    ids_.reserve(nodes);  // untouched room costs no memory
    first_.reserve(nodes + 1);
  }

 private:
  template <class T>
  using Array = std::vector<T, UninitAllocator<T>>;
  Array<uint16_t> code_;
  Array<uint64_t> hasId_;      // bit v: node v has a word id
  Array<int32_t> ids_;         // the ids, in node order
  Array<uint32_t> idsBefore_;  // ids in the words of hasId_ before each (after Finish)
  Array<int32_t> first_;
};
