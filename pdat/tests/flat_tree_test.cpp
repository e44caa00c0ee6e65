#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "flat_tree.h"

namespace {

// Child counts as tries have them, with runs of leaves and now and then a
// node with more children than a byte holds (the escape), or none at all.
int32_t RandomCount(std::mt19937& rng, int mix) {
  const uint32_t r = rng() % 100;
  if (r < 40) return 0;
  if (r < 70) return 1;
  if (r < 90) return 2 + static_cast<int32_t>(rng() % 6);
  if (r < 97 || mix == 0) return static_cast<int32_t>(rng() % 255);
  return 250 + static_cast<int32_t>(rng() % (mix == 1 ? 10 : 3000));
}

// The tree's first children and counts against plain offsets kept beside
// it, on seeded random level-by-level trees: every node's list is opened in
// turn, some of the last ones left to Finish; word ids on some nodes.
TEST(FlatTreeTest, FirstChildAndCountMatchPlainOffsets) {
  for (int seed = 1; seed <= 120; ++seed) {
    std::mt19937 rng(seed);
    const int mix = seed % 3;
    PDATFlatTree tree;
    std::vector<int32_t> first, ids(1, -1);
    const int32_t target = 1 + static_cast<int32_t>(rng() % 5000);
    int32_t opened = 0;
    for (; opened < tree.NodeCount() && tree.NodeCount() < target; ++opened) {
      first.push_back(tree.NodeCount());
      tree.StartChildren();
      const int32_t id = rng() % 3 == 0 ? static_cast<int32_t>(rng() % 1000000) : -1;
      tree.SetWordId(opened, id);
      ids[static_cast<size_t>(opened)] = id;
      for (int32_t k = RandomCount(rng, mix) + (opened == 0); k > 0; --k) {
        tree.AddNode(static_cast<uint16_t>(rng()));
        ids.push_back(-1);
      }
    }
    // The rest end no word except now and then (ids in node order).
    for (int32_t v = opened; v < tree.NodeCount(); ++v) {
      if (rng() % 4 == 0) {
        ids[static_cast<size_t>(v)] = static_cast<int32_t>(v);
        tree.SetWordId(v, v);
      }
    }
    while (static_cast<int32_t>(first.size()) <= tree.NodeCount()) first.push_back(tree.NodeCount());
    tree.Finish();
    for (int32_t v = 0; v < tree.NodeCount(); ++v) {
      ASSERT_EQ(tree.FirstChild(v), first[static_cast<size_t>(v)]) << "seed " << seed << " node " << v;
      ASSERT_EQ(tree.ChildCount(v), first[static_cast<size_t>(v) + 1] - first[static_cast<size_t>(v)])
          << "seed " << seed << " node " << v;
      ASSERT_EQ(tree.WordId(v), ids[static_cast<size_t>(v)]) << "seed " << seed << " node " << v;
    }
    ASSERT_EQ(tree.FirstChild(tree.NodeCount()), tree.NodeCount()) << "seed " << seed;
  }
}

}  // namespace
