#include "probable_path.h"

#include <cmath>
#include <limits>

#include "prefix_walks.h"

ProbablePath::ProbablePath(const CPDAT& dict, const std::vector<int32_t>& freq, int64_t total, TextEncoding encoding)
    : dict_(dict), encoding_(encoding) {
  const double logTotal = std::log(static_cast<double>(total));
  logWeight_.assign(freq.size(), 0.0);
  candidate_.assign(freq.size(), 0);
  for (size_t id = 0; id < freq.size(); ++id) {
    if (freq[id] <= 0) continue;
    logWeight_[id] = std::log(static_cast<double>(freq[id])) - logTotal;
    candidate_[id] = 1;
  }
  single_ = std::log(1.0) - logTotal;
}

void ProbablePath::Cut(const char* text, size_t n, std::vector<size_t>& ends, std::vector<int32_t>* ids,
                       Scratch& s) const {
  ends.clear();
  if (ids) ids->clear();
  if (n == 0) return;
  s.starts.clear();
  for (size_t p = 0; p < n; p += CharacterLength(dict_, encoding_, text, p, n)) s.starts.push_back(p);
  // Only boundaries are ever read: every word the walk gives ends on one,
  // and so does every character.
  s.weight.resize(n + 1);
  s.next.resize(n + 1);
  s.id.resize(n + 1);
  s.weight[n] = 0.0;
  for (size_t k = s.starts.size(); k-- > 0;) {
    const size_t p = s.starts[k];
    const size_t charEnd = k + 1 < s.starts.size() ? s.starts[k + 1] : n;
    WordsStartingHere(dict_, encoding_, text + p, n - p, s.words);
    double best = -std::numeric_limits<double>::infinity();
    size_t bestEnd = 0;
    int32_t bestId = -1, charId = -1;
    for (const auto& w : s.words) {
      const size_t end = p + w.first;
      const size_t id = static_cast<size_t>(w.second);
      if (end == charEnd) charId = w.second;
      if (w.second < 0 || id >= candidate_.size() || !candidate_[id]) continue;
      const double x = logWeight_[id] + s.weight[end];
      // Shortest first: an equal weight later is a longer token.
      if (x >= best) best = x, bestEnd = end, bestId = w.second;
    }
    if (bestEnd == 0) best = single_ + s.weight[charEnd], bestEnd = charEnd, bestId = charId;
    s.weight[p] = best;
    s.next[p] = bestEnd;
    s.id[p] = bestId;
  }
  for (size_t p = 0; p < n; p = s.next[p]) {
    ends.push_back(s.next[p]);
    if (ids) ids->push_back(s.id[p]);
  }
}

void ProbablePath::Cut(const char* text, size_t n, std::vector<size_t>& ends, std::vector<int32_t>* ids) const {
  Scratch scratch;
  Cut(text, n, ends, ids, scratch);
}
