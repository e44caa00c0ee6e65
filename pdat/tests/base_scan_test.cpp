#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base_scan.h"
#include "base_scan_floors.h"

namespace {

// The scan's contract read literally: the first lead cell from `start` on
// whose cell and every cell at a distance are free, with a base other than
// `own`.
int64_t FirstFitByHand(const std::vector<uint64_t>& words, const BaseScan& j) {
  auto isFree = [&](uint64_t cell) { return (words[cell >> 6] >> (cell & 63)) & 1; };
  for (uint64_t lead = j.start;; ++lead) {
    bool fits = isFree(lead);
    for (size_t k = 0; fits && k < j.count; ++k) fits = isFree(lead + j.dist[k]);
    int64_t base = static_cast<int64_t>(lead) - j.leadIndex;
    if (fits && base != j.own) return base;
  }
}

// Every kernel this processor runs gives the first fit on random bitmaps
// (dense and sparse, with distances beyond one word and an excluded base).
TEST(BaseScanTest, EveryKernelFindsTheFirstFit) {
  const struct {
    BaseScanKernel kernel;
    const char* name;
  } kKernels[] = {{BaseScanKernel::kPlain, "plain"},
                  {BaseScanKernel::kSse2, "sse2"},
                  {BaseScanKernel::kAvx2, "avx2"},
                  {BaseScanKernel::kAvx512, "avx512"}};
  ASSERT_TRUE(BaseScanKernelAvailable(BaseScanKernel::kPlain));
  for (const auto& k : kKernels) {
    if (!BaseScanKernelAvailable(k.kernel)) {
      std::printf("kernel %s: not run on this processor\n", k.name);
      continue;
    }
    for (int seed = 1; seed <= 2000; ++seed) {
      std::mt19937_64 rng(seed);
      const size_t used = 1 + rng() % 40;  // words that hold taken cells
      const int density = static_cast<int>(rng() % 4);
      std::vector<uint64_t> words(used + 20 + kBaseScanReach, ~0ull);
      for (size_t w = 0; w < used; ++w) {
        uint64_t taken = rng();
        for (int d = 0; d < density; ++d) taken |= rng();
        words[w] = ~taken;
      }
      std::vector<uint32_t> dist(rng() % 9);
      const uint32_t reach = seed % 3 == 0 ? 600 : 70;
      for (uint32_t& d : dist) d = 1 + static_cast<uint32_t>(rng() % reach);
      const int64_t leadIndex = static_cast<int64_t>(rng() % 8);
      // As the builder calls it: bases start at 1.
      BaseScan job{words.data(), leadIndex + 1 + rng() % (used * 64), dist.data(), dist.size(), leadIndex, -1};
      const int64_t expected = FirstFitByHand(words, job);
      // Half the time the first fit is the excluded base.
      if (seed % 2 == 0) job.own = expected;
      const int64_t want = FirstFitByHand(words, job);
      ASSERT_EQ(ScanBasesWith(k.kernel, job), want) << "kernel " << k.name << ", seed " << seed;
    }
  }
}

// A forced kernel is used by ScanBases; names that are unknown or name a
// kernel the processor lacks are refused.
TEST(BaseScanTest, ForcingTakesOnlyKnownAvailableKernels) {
  const struct {
    const char* name;
    BaseScanKernel kernel;
  } kNames[] = {{"avx512", BaseScanKernel::kAvx512},
                {"avx2", BaseScanKernel::kAvx2},
                {"sse2", BaseScanKernel::kSse2},
                {"plain", BaseScanKernel::kPlain}};
  EXPECT_FALSE(ForceBaseScanKernel("avx1024"));
  EXPECT_FALSE(ForceBaseScanKernel(""));
  EXPECT_FALSE(ForceBaseScanKernel(nullptr));
  std::vector<uint64_t> words(4 + kBaseScanReach, ~0ull);
  words[0] = 0;  // cells 0-63 taken
  const uint32_t dist[] = {3};
  for (const auto& n : kNames) {
    ASSERT_EQ(ForceBaseScanKernel(n.name), BaseScanKernelAvailable(n.kernel)) << n.name;
    EXPECT_EQ(ScanBases({words.data(), 0, dist, 1, 2, -1}), 62) << n.name;
  }
  // Back to the widest, as without the setting.
  for (const auto& n : kNames)
    if (ForceBaseScanKernel(n.name)) break;
}

// Floors kept per pattern give the first fit still, as the layout uses
// them: a few patterns (some longer than those kept, some holding others)
// asked again and again by nodes with other lead indices and excluded
// bases, each answer's cells taken, and more cells taken at random between
// the asks.
TEST(BaseScanTest, FloorsPerPatternKeepTheFirstFit) {
  for (int seed = 1; seed <= 300; ++seed) {
    std::mt19937_64 rng(seed);
    const size_t used = 8 + rng() % 24;
    std::vector<uint64_t> words(used + 64 + kBaseScanReach, ~0ull);
    for (size_t w = 0; w < used; ++w) words[w] = ~(rng() & rng());
    auto take = [&](uint64_t cell) { words[cell >> 6] &= ~(1ull << (cell & 63)); };
    auto lowestFree = [&]() {
      uint64_t c = 0;
      while (!((words[c >> 6] >> (c & 63)) & 1)) ++c;
      return c;
    };
    // Distinct distances, as a node's children have; a larger pattern now
    // and then holds a kept one and more, so that it starts past that
    // one's floor.
    std::vector<std::vector<uint32_t>> patterns(1 + rng() % 5);
    for (size_t i = 0; i < patterns.size(); ++i) {
      std::vector<uint32_t>& p = patterns[i];
      const size_t want = 1 + rng() % (PDATBaseFloors::kMaxDistances + 4);
      if (i > 0 && rng() % 2 == 0) p = patterns[rng() % i];
      while (p.size() < want) {
        const uint32_t d = 1 + static_cast<uint32_t>(rng() % 90);
        if (std::find(p.begin(), p.end(), d) == p.end()) p.push_back(d);
      }
    }
    PDATBaseFloors floors;
    for (int ask = 0; ask < 60; ++ask) {
      std::vector<uint32_t> dist = patterns[rng() % patterns.size()];
      std::shuffle(dist.begin(), dist.end(), rng);  // the same set in another child order
      const int64_t leadIndex = static_cast<int64_t>(rng() % 6);
      const uint64_t minLead = static_cast<uint64_t>(leadIndex) + 1 + (ask % 7 == 0 ? rng() % 200 : 0);
      BaseScan job{words.data(), lowestFree(), dist.data(), dist.size(), leadIndex, -1};
      BaseScan literal = job;
      literal.start = std::max(job.start, minLead);
      if (rng() % 3 == 0) {
        job.own = FirstFitByHand(words, literal);
        literal.own = job.own;
      }
      const int64_t want = FirstFitByHand(words, literal);
      const int64_t got = floors.Scan(job, minLead);
      ASSERT_EQ(got, want) << "seed " << seed << ", ask " << ask;
      const uint64_t lead = static_cast<uint64_t>(got + leadIndex);
      take(lead);
      for (uint32_t d : dist) take(lead + d);
      for (int k = static_cast<int>(rng() % 4); k > 0; --k) take(rng() % (used * 64));
      ASSERT_LT(lead + 100, (words.size() - kBaseScanReach) * 64) << "bitmap too small for the test";
    }
  }
}

}  // namespace
