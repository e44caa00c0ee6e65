// The tree that AddWord fills one word at a time. Nodes live in flat arrays
// in creation order (node 0 is the root); a child is found through a hash
// table on (parent, code). The children of a node are the nodes that name it
// as parent, in creation order, which is the order in which they were first
// added. Large byte-mode lists take the sorting path (word_batch.h) instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "flat_tree.h"

class PDATBuildTree {
 public:
  PDATBuildTree() { Reset(); }

  // Back to the root alone.
  void Reset();

  // Walks `codes` (n codes) from the root, creating missing nodes, and marks
  // the last node with `id` unless it has an id already or `endsWord` is
  // false. Returns the last node's id (-1 when it has none); n must be > 0.
  int32_t Insert(const uint16_t* codes, size_t n, bool endsWord, int32_t id, bool& added);

  int32_t NodeCount() const { return static_cast<int32_t>(parent_.size()); }

  // Scratch room for the codes of the word being added.
  std::vector<uint16_t>& WordCodes() { return wordCodes_; }

  // The tree renumbered level by level for the layout; empties this one.
  PDATFlatTree TakeFlat();

 private:
  int32_t Child(int32_t parent, int32_t code);
  int32_t NewChild(int32_t parent, int32_t code);
  void Grow();
  void Place(uint64_t hash, int32_t node);
  static uint64_t Hash(int32_t parent, int32_t code) {
    uint64_t k = (static_cast<uint64_t>(static_cast<uint32_t>(parent)) << 16) | static_cast<uint32_t>(code);
    k *= 0x9E3779B97F4A7C15ull;
    return k ^ (k >> 29);
  }

  std::vector<int32_t> parent_;
  std::vector<uint16_t> code_;
  std::vector<int32_t> wordId_;

  // The path of the previous word, step by step (codes and the nodes they
  // lead to): a word that shares its start with the previous one walks that
  // part without lookups.
  std::vector<uint16_t> pathCodes_;
  std::vector<int32_t> pathNodes_;
  std::vector<uint16_t> wordCodes_;

  // Slot: high 32 bits of the key's hash, then node index + 1 (0 = empty),
  // so that most probes need no look at the node arrays.
  std::vector<uint64_t> slots_;
  uint64_t mask_ = 0;
};
