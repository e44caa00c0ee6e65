/*
 * Grows a trie in parallel arrays indexed by node number, then turns it into a flat tree numbered
 * breadth first. Insert follows the previous word's path while it matches, then finds children by
 * hash. TakeFlat consumes the arrays and ends with Reset, so new words can follow.
 */
#include "build_tree.h"

void PDATBuildTree::Reset() {
  parent_.assign(1, -1);
  code_.assign(1, 0);
  wordId_.assign(1, -1);
  pathCodes_.clear();
  pathNodes_.clear();
  // The size must stay a power of two because mask_ stands in for a modulo; Grow keeps it so by
  // doubling.
  slots_.assign(1024, 0);
  mask_ = slots_.size() - 1;
}

int32_t PDATBuildTree::Insert(const uint16_t* codes, size_t n, bool endsWord, int32_t id, bool& added) {
  // Steps shared with the previous word reuse its nodes; once a step creates
  // a node, the steps after it can only create nodes too.
  const size_t shared = pathCodes_.size();
  bool onPath = true, fresh = false;
  int32_t node = 0;
  for (size_t step = 0; step < n; ++step) {
    const uint16_t code = codes[step];
    if (onPath && step < shared && pathCodes_[step] == code) {
      node = pathNodes_[step];
      continue;
    }
    // The words part here: after "abc", "abd" keeps two steps and looks up only the d.
    if (onPath) {
      onPath = false;
      pathCodes_.resize(step);
      pathNodes_.resize(step);
    }
    if (fresh) {
      node = NewChild(node, code);
    } else {
      // A created node is numbered with the old count, so getting that number back means it is
      // new.
      int32_t before = NodeCount();
      node = Child(node, code);
      fresh = node == before;
    }
    pathCodes_.push_back(code);
    pathNodes_.push_back(node);
  }
  added = false;
  if (!endsWord) return -1;
  if (wordId_[node] == -1) {
    wordId_[node] = id;
    added = true;
  }
  return wordId_[node];
}

int32_t PDATBuildTree::Child(int32_t parent, int32_t code) {
  const uint64_t h = Hash(parent, code);
  const uint64_t tag = h >> 32 << 32;
  uint64_t i = h & mask_;
  while (uint64_t s = slots_[i]) {
    // Different keys can share a tag, so the node arrays decide.
    if ((s >> 32 << 32) == tag) {
      int32_t node = static_cast<int32_t>(s) - 1;
      if (parent_[node] == parent && code_[node] == code) return node;
    }
    i = (i + 1) & mask_;
  }
  int32_t node = NodeCount();
  parent_.push_back(parent);
  code_.push_back(static_cast<uint16_t>(code));
  wordId_.push_back(-1);
  slots_[i] = tag | static_cast<uint32_t>(node + 1);
  // At most half the slots fill up, so a probe always reaches an empty one.
  if (static_cast<uint64_t>(NodeCount()) * 2 > slots_.size()) Grow();
  return node;
}

int32_t PDATBuildTree::NewChild(int32_t parent, int32_t code) {
  int32_t node = NodeCount();
  parent_.push_back(parent);
  code_.push_back(static_cast<uint16_t>(code));
  wordId_.push_back(-1);
  Place(Hash(parent, code), node);
  if (static_cast<uint64_t>(NodeCount()) * 2 > slots_.size()) Grow();
  return node;
}

void PDATBuildTree::Place(uint64_t hash, int32_t node) {
  uint64_t i = hash & mask_;
  while (slots_[i]) i = (i + 1) & mask_;
  slots_[i] = (hash >> 32 << 32) | static_cast<uint32_t>(node + 1);
}

void PDATBuildTree::Grow() {
  std::vector<uint64_t> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, 0);
  mask_ = slots_.size() - 1;
  for (uint64_t s : old) {
    if (!s) continue;
    int32_t node = static_cast<int32_t>(s) - 1;
    Place(Hash(parent_[node], code_[node]), node);
  }
}

PDATFlatTree PDATBuildTree::TakeFlat() {
  std::vector<uint64_t>().swap(slots_);
  const int32_t n = NodeCount();
  // Children lists in creation order, as offsets into one array.
  std::vector<int32_t> first(static_cast<size_t>(n) + 1, 0), children(n > 0 ? n - 1 : 0);
  // Counting one place to the right makes the running sum below give each node's range. With
  // parents 0, 0, 1 for nodes 1 to 3, first becomes 0, 2, 3, 3, 3.
  for (int32_t v = 1; v < n; ++v) ++first[parent_[v] + 1];
  for (int32_t v = 0; v < n; ++v) first[v + 1] += first[v];
  {
    std::vector<int32_t> fill(first.begin(), first.end() - 1);
    for (int32_t v = 1; v < n; ++v) children[fill[parent_[v]]++] = v;
  }
  std::vector<int32_t>().swap(parent_);
  // Level by level: the queue of old numbers is the new numbering.
  PDATFlatTree flat;
  flat.Reserve(static_cast<size_t>(n));
  flat.SetWordId(0, wordId_[0]);
  std::vector<int32_t> order(1, 0);
  order.reserve(static_cast<size_t>(n));
  // order grows inside this loop, so it needs an index. Children of one node are appended together
  // and get consecutive new numbers.
  for (size_t k = 0; k < order.size(); ++k) {
    const int32_t v = order[k];
    flat.StartChildren();
    for (int32_t c = first[v]; c < first[v + 1]; ++c) {
      const int32_t child = children[c];
      flat.SetWordId(flat.AddNode(code_[child]), wordId_[child]);
      order.push_back(child);
    }
  }
  flat.Finish();
  Reset();
  return flat;
}
