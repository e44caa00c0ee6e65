#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "pending_queue.h"

namespace {

// The pending list as the layout's rule states it: a plain list; the next
// node is the one with the most children, the earliest in the list among
// those; its heir takes its position, the other children go to the end.
class LiteralPendingList {
 public:
  struct Item {
    PDATPending node;
    int32_t count;
  };
  bool Empty() const { return items_.empty(); }
  size_t TopIndex() const {
    size_t best = 0;
    for (size_t i = 1; i < items_.size(); ++i)
      if (items_[i].count > items_[best].count) best = i;
    return best;
  }
  PDATPending Top() const { return items_[TopIndex()].node; }
  int32_t TopCount() const { return items_[TopIndex()].count; }
  void Append(const PDATPending& x, int32_t count) { items_.push_back({x, count}); }
  void ReplaceTop(const PDATPending& x, int32_t count) { items_[TopIndex()] = {x, count}; }
  void Pop() { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(TopIndex())); }

 private:
  std::vector<Item> items_;
};

// Child counts as tries have them: mostly one or two, now and then many.
int32_t RandomCount(std::mt19937& rng) {
  const uint32_t r = rng() % 100;
  if (r < 55) return 1;
  if (r < 80) return 2;
  if (r < 95) return 3 + static_cast<int32_t>(rng() % 8);
  return 1 + static_cast<int32_t>(rng() % 65536);
}

// The queue against the literal list on seeded random runs of the layout's
// own pattern of steps, the order of nodes taken compared one by one.
TEST(PendingQueueTest, TakesNodesInTheLiteralListOrder) {
  for (int seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    PDATPendingQueue queue;
    LiteralPendingList list;
    uint32_t place = 0;
    int32_t node = 0;
    const int roots = 1 + static_cast<int>(rng() % 20);
    for (int i = 0; i < roots; ++i) {
      const PDATPending x{place++, node++, 0};
      const int32_t count = RandomCount(rng);
      queue.Push(x, count);
      list.Append(x, count);
    }
    for (int step = 0; step < 600 && !list.Empty(); ++step) {
      const PDATPending want = list.Top();
      const PDATPending got = queue.Top();
      ASSERT_EQ(got.first, want.first) << "seed " << seed << ", step " << step;
      ASSERT_EQ(got.place, want.place);
      ASSERT_EQ(queue.TopCount(), list.TopCount());
      // Lists shrink now and then so that every case of the queue is reached.
      const int children = static_cast<int>(rng() % (step % 50 < 30 ? 3 : 1)) + (step % 50 < 30 ? 1 : 0);
      if (children > 0 && rng() % 2) {
        const PDATPending heir{want.place, node++, static_cast<uint32_t>(step)};
        const int32_t count = RandomCount(rng);
        queue.ReplaceTop(heir, count);
        list.ReplaceTop(heir, count);
      } else {
        queue.Pop();
        list.Pop();
      }
      for (int c = 1; c < children; ++c) {
        const PDATPending x{place++, node++, static_cast<uint32_t>(step)};
        const int32_t count = RandomCount(rng);
        queue.Push(x, count);
        list.Append(x, count);
      }
    }
    while (!list.Empty()) {
      ASSERT_FALSE(queue.Empty());
      ASSERT_EQ(queue.Top().first, list.Top().first) << "seed " << seed << ", draining";
      queue.Pop();
      list.Pop();
    }
    EXPECT_TRUE(queue.Empty());
  }
}

}  // namespace
