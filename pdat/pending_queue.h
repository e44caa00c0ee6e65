// The layout's list of pending nodes (placed, children not yet placed): the
// next one taken has the most children, and among those the earliest place
// in the list. One queue per child count, in place order: a node joining
// at the end of the list has the latest place of all, and an heir (which
// keeps the place of the node it replaces) most often the earliest of its
// count, so nearly every step touches only the two ends of one queue, in
// the order the nodes were made. The rare heir that falls inside its
// queue waits in a small heap beside it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// The node's child count is not kept: its queue is the count. Millions of
// these wait at once in a large build, beside the tree and the cells; they
// carry what placing the children needs, so that the tree is read there
// only at the children themselves.
struct PDATPending {
  uint32_t place;    // counted as nodes join the list (each at most once); an heir keeps its forerunner's
  int32_t first;     // the node's first child
  uint32_t cellEnd;  // where the node itself was placed, times 2, plus 1 when it ends a word

  int32_t Cell() const { return static_cast<int32_t>(cellEnd >> 1); }
  bool EndsWord() const { return cellEnd & 1; }
  static uint32_t CellEnd(int64_t cell, bool endsWord) { return static_cast<uint32_t>(cell) << 1 | (endsWord ? 1 : 0); }
};

class PDATPendingQueue {
 public:
  bool Empty() const { return size_ == 0; }

  // The next node; the list must not be empty.
  PDATPending Top() const {
    const Bucket& b = *buckets_[static_cast<size_t>(top_)];
    if (b.inside.empty()) return b.ends.front();
    if (b.ends.empty() || b.inside.front().place < b.ends.front().place) return b.inside.front();
    return b.ends.front();
  }

  // The child count of Top().
  int32_t TopCount() const { return top_; }

  // Adds x, a node with `count` children (1 .. 65536).
  void Push(const PDATPending& x, int32_t count) {
    Bucket* b = static_cast<size_t>(count) < buckets_.size() ? buckets_[static_cast<size_t>(count)].get() : nullptr;
    if (!b) b = &At(count);
    if (b->ends.empty() || x.place > b->ends.back().place) b->ends.push_back(x);
    else if (x.place < b->ends.front().place) b->ends.push_front(x);  // an heir, most often
    else PushInside(*b, x);
    ++size_;
    if (count > top_) top_ = count;
  }

  void Pop() {
    Bucket& b = *buckets_[static_cast<size_t>(top_)];
    if (!b.inside.empty() && (b.ends.empty() || b.inside.front().place < b.ends.front().place)) {
      std::pop_heap(b.inside.begin(), b.inside.end(), Later);
      b.inside.pop_back();
    } else {
      b.ends.pop_front();
    }
    --size_;
    while (top_ > 0 && Empty(top_)) --top_;
  }

  // Takes the top off and puts x in, an heir: x has the top's place.
  void ReplaceTop(const PDATPending& x, int32_t count) {
    if (count == top_) {
      // Places are unique, so a front with x's place is the top, and an
      // heir of the same count would go back to that front.
      Bucket& b = *buckets_[static_cast<size_t>(top_)];
      if (!b.ends.empty() && b.ends.front().place == x.place) {
        b.ends.front() = x;
        return;
      }
    }
    Pop();
    Push(x, count);
  }

 private:
  struct Bucket {
    std::deque<PDATPending> ends;      // ascending places
    std::vector<PDATPending> inside;   // min-heap by place
  };
  static bool Later(const PDATPending& a, const PDATPending& b) { return a.place > b.place; }

  // The rare heir that falls inside its queue, and a new count's bucket:
  // kept out of Push's common path.
  __attribute__((noinline)) static void PushInside(Bucket& b, const PDATPending& x) {
    b.inside.push_back(x);
    std::push_heap(b.inside.begin(), b.inside.end(), Later);
  }

  __attribute__((noinline)) Bucket& At(int32_t count) {
    if (static_cast<size_t>(count) >= buckets_.size()) buckets_.resize(static_cast<size_t>(count) + 1);
    std::unique_ptr<Bucket>& b = buckets_[static_cast<size_t>(count)];
    if (!b) b = std::make_unique<Bucket>();
    return *b;
  }
  bool Empty(int32_t count) const {
    const std::unique_ptr<Bucket>& b = buckets_[static_cast<size_t>(count)];
    return !b || (b->ends.empty() && b->inside.empty());
  }

  std::vector<std::unique_ptr<Bucket>> buckets_;
  size_t size_ = 0;
  int32_t top_ = 0;  // the highest count with a node, 0 when none
};
