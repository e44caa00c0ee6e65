// The tree of words that AddWord fills and Build lays out. Nodes live in
// flat arrays (node 0 is the root); a child is found through a hash table on
// (parent, code). Children of a node are the nodes that name it as parent,
// in creation order, which is the order in which they were first added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PDATBuildTree {
 public:
  PDATBuildTree() { Reset(); }

  void Reset();

  // Room for about `nodes` nodes without regrowing (a hint only).
  void Reserve(size_t nodes);

  // The child of `parent` for `code`, created if it does not exist yet.
  int32_t Child(int32_t parent, int32_t code);

  // The child of `parent` for `code`, which must not exist yet.
  int32_t NewChild(int32_t parent, int32_t code);

  // Drops the lookup table once no more words come.
  void EndInsertion();

  int32_t NodeCount() const { return static_cast<int32_t>(m_Parent.size()); }

  std::vector<int32_t> m_Parent;
  std::vector<uint16_t> m_Code;
  std::vector<int32_t> m_WordId;

  // The path of the previous word, step by step (codes and the nodes they
  // lead to): a word that shares its start with the previous one, as in a
  // sorted list, walks that part without lookups.
  std::vector<uint16_t> m_PathCodes;
  std::vector<int32_t> m_PathNodes;

 private:
  void Grow();
  void Insert(uint64_t hash, int32_t node);
  static uint64_t Hash(int32_t parent, int32_t code) {
    uint64_t k = (static_cast<uint64_t>(static_cast<uint32_t>(parent)) << 16) | static_cast<uint32_t>(code);
    k *= 0x9E3779B97F4A7C15ull;
    return k ^ (k >> 29);
  }

  // Slot: high 32 bits of the key's hash, then node index + 1 (0 = empty),
  // so that most probes need no look at the node arrays.
  std::vector<uint64_t> m_Slots;
  uint64_t m_nMask = 0;
};
