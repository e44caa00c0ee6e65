// Floors of the base search per pattern of child distances. Cells are only
// ever taken, never freed, so once no lead cell below f fits a pattern,
// none ever will: the next node with the same distances starts its scan at
// f instead of crossing the same crowded cells again. Nodes with few
// children repeat their distances very often (three children above all, whose
// dense indices are the most frequent codes); larger sets hardly ever
// repeat and are not kept (a map of them would only cost memory).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base_scan.h"

class PDATBaseFloors {
 public:
  // Patterns of at most this many distances are kept.
  static constexpr size_t kMaxDistances = 3;

  // ScanBases(job) with the scan starting at or past `minLead` (a limit of
  // this node, not of its distances). `job.start` must be a lower bound for
  // the lead cell that holds for the distances alone from now on (every
  // lower cell taken, or no fit of a subset of them below it). The caller
  // takes the cells of the base returned before the next call.
  int64_t Scan(BaseScan job, uint64_t minLead) {
    if (job.count > kMaxDistances) {
      job.start = std::max(job.start, minLead);
      return ScanBases(job);
    }
    key_.assign(job.dist, job.dist + job.count);
    std::sort(key_.begin(), key_.end());
    auto it = floors_.find(key_);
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
    if (it == floors_.end()) floors_.emplace(key_, floor);
    else it->second = std::max(it->second, floor);
    return base;
  }

 private:
  std::u16string key_;  // distances < 65536, sorted
  std::unordered_map<std::u16string, uint64_t> floors_;
};
