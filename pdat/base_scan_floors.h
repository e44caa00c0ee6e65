// Floors of the base search per pattern of child distances. Cells are only
// ever taken, never freed, so once no lead cell below f fits a pattern,
// none ever will: the next node with the same distances starts its scan at
// f instead of crossing the same crowded cells again. Nodes with few
// children repeat their distances very often (three children above all, whose
// dense indices are the most frequent codes); larger sets hardly ever
// repeat and are not kept (a map of them would only cost memory), but they
// contain smaller ones that do, and start past those floors.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "base_scan.h"

class PDATBaseFloors {
 public:
  // Patterns of at most this many distances are kept.
  static constexpr size_t kMaxDistances = 3;
  // A larger pattern starts past the floors of the pairs and triples among
  // its smallest this many distances: whatever fits it fits them.
  static constexpr size_t kSubsetFrom = 4;

  // ScanBases(job) with the scan starting at or past `minLead` (a limit of
  // this node, not of its distances). `job.start` must be a lower bound for
  // the lead cell that holds for the distances alone from now on (every
  // lower cell taken, or no fit of a subset of them below it). The caller
  // takes the cells of the base returned before the next call.
  int64_t Scan(BaseScan job, uint64_t minLead) {
    if (job.count > kMaxDistances) {
      job.start = std::max({job.start, minLead, FloorOfSubsets(job)});
      return ScanBases(job);
    }
    uint32_t sorted[kMaxDistances] = {};
    // At most three: an insertion by hand, which the compiler also sees
    // stays inside the array (std::sort's unrolled prefix it does not).
    for (size_t i = 0; i < job.count; ++i) {
      size_t j = i;
      for (; j > 0 && sorted[j - 1] > job.dist[i]; --j) sorted[j] = sorted[j - 1];
      sorted[j] = job.dist[i];
    }
    const uint64_t key = Key(sorted, job.count);
    auto it = floors_.find(key);
    const uint64_t known = it == floors_.end() ? job.start : std::max(job.start, it->second);
    job.start = std::max(known, minLead);
    const int64_t base = ScanBases(job);
    if (job.start != known) return base;  // cells from `known` up to minLead were not tried
    // Every lead cell from `known` up to the one found failed, but for the
    // one whose base was not allowed here: it may fit another node.
    const uint64_t lead = static_cast<uint64_t>(base + job.leadIndex);
    uint64_t floor = lead + 1;  // the lead cell found is taken now
    if (job.own >= 0) {
      const uint64_t ownLead = static_cast<uint64_t>(job.own + job.leadIndex);
      if (ownLead >= known && ownLead < lead) floor = ownLead;
    }
    if (it == floors_.end()) floors_.emplace(key, floor);
    else it->second = std::max(it->second, floor);
    return base;
  }

 private:
  // Sorted distances (each below 65536, none 0) packed 16 bits apiece.
  static uint64_t Key(const uint32_t* sorted, size_t n) {
    uint64_t key = 0;
    for (size_t k = 0; k < n; ++k) key |= static_cast<uint64_t>(sorted[k]) << (16 * k);
    return key;
  }

  uint64_t Known(const uint32_t* sorted, size_t n) const {
    auto it = floors_.find(Key(sorted, n));
    return it == floors_.end() ? 0 : it->second;
  }

  uint64_t FloorOfSubsets(const BaseScan& job) const {
    uint32_t d[kSubsetFrom];
    std::partial_sort_copy(job.dist, job.dist + job.count, d, d + kSubsetFrom);
    uint64_t floor = 0;
    for (size_t i = 0; i < kSubsetFrom; ++i) {
      for (size_t j = i + 1; j < kSubsetFrom; ++j) {
        const uint32_t pair[2] = {d[i], d[j]};
        floor = std::max(floor, Known(pair, 2));
        for (size_t k = j + 1; k < kSubsetFrom; ++k) {
          const uint32_t triple[3] = {d[i], d[j], d[k]};
          floor = std::max(floor, Known(triple, 3));
        }
      }
    }
    return floor;
  }

  std::unordered_map<uint64_t, uint64_t> floors_;  // by Key
};
