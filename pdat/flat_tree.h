// The build tree in the form the layout reads it: nodes numbered level by
// level (node 0 is the root), the children of each node contiguous and in the
// order in which they were first added. Filled front to back by one of the
// tree builders, then read and released by the layout.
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
    code_.push_back(code);
    wordId_.push_back(-1);
    return NodeCount() - 1;
  }

  void SetWordId(int32_t v, int32_t id) { wordId_[v] = id; }

  // Closes the lists that were never opened (the nodes without children)
  // once every node is added.
  void Finish() {
    while (first_.size() <= code_.size()) first_.push_back(NodeCount());
  }

  int32_t NodeCount() const { return static_cast<int32_t>(code_.size()); }
  uint16_t Code(int32_t v) const { return code_[v]; }
  int32_t WordId(int32_t v) const { return wordId_[v]; }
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
    wordId_.reserve(nodes);
    first_.reserve(nodes + 1);
  }

 private:
  template <class T>
  using Array = std::vector<T, UninitAllocator<T>>;
  Array<uint16_t> code_;
  Array<int32_t> wordId_;
  Array<int32_t> first_;
};
