// The tree of words that AddWord fills and Build lays out. Nodes live in
// flat arrays (node 0 is the root); a child is found through a hash table on
// (parent, code). Children of a node are the nodes that name it as parent,
// in creation order, which is the order in which they were first added.
#pragma once

#include <cstdint>
#include <vector>

class PDATBuildTree {
 public:
  PDATBuildTree() { Reset(); }

  void Reset();

  // The child of `parent` for `code`, created if it does not exist yet.
  int32_t Child(int32_t parent, int32_t code);

  int32_t NodeCount() const { return static_cast<int32_t>(m_Parent.size()); }

  std::vector<int32_t> m_Parent;
  std::vector<uint16_t> m_Code;
  std::vector<int32_t> m_WordId;

 private:
  void Grow();
  static uint64_t Hash(int32_t parent, int32_t code) {
    uint64_t k = (static_cast<uint64_t>(static_cast<uint32_t>(parent)) << 16) | static_cast<uint32_t>(code);
    k *= 0x9E3779B97F4A7C15ull;
    return k ^ (k >> 29);
  }

  std::vector<int32_t> m_Slots;  // node index + 1, 0 = empty
  uint64_t m_nMask = 0;
};
