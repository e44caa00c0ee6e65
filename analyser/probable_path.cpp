/*
 * Finds the segmentation of greatest summed log weight by dynamic programming. The constructor
 * turns frequencies into log weights once. Each Cut gathers the words starting at every character,
 * works from the last character back to the first, storing the best first token of each remainder,
 * and then follows those choices forward to list the tokens.
 */
#include "probable_path.h"

#include <cmath>
#include <limits>

#include "prefix_walks.h"

namespace {

// The weight of an id that is no candidate.
constexpr double kNoCandidate = std::numeric_limits<double>::infinity();

}  // namespace

ProbablePath::ProbablePath(const CPDAT& dict, const std::vector<int32_t>& freq, int64_t total, TextEncoding encoding)
    : dict_(dict), encoding_(encoding) {
  const double logTotal = std::log(static_cast<double>(total));
  // Ids whose frequency is 0 or below keep this mark, which no real log weight can equal.
  logWeight_.assign(freq.size(), kNoCandidate);
  for (size_t id = 0; id < freq.size(); ++id)
    if (freq[id] > 0) logWeight_[id] = std::log(static_cast<double>(freq[id])) - logTotal;
  single_ = std::log(1.0) - logTotal;
}

void ProbablePath::Cut(const char* text, size_t n, std::vector<size_t>& ends, std::vector<int32_t>* ids,
                       Scratch& s) const {
  ends.clear();
  if (ids) ids->clear();
  WordsAtEveryCharacter(dict_, encoding_, text, n, s.starts, s.first, s.words);
  if (n == 0) return;
  // Only character boundaries are ever read: every word ends on one.
  s.weight.resize(n + 1);
  s.next.resize(n + 1);
  s.id.resize(n + 1);
  s.weight[n] = 0.0;
  const size_t idCount = logWeight_.size();
  // Right to left, because a candidate needs the weight of the text after it, s.weight[end], to be
  // final already.
  for (size_t k = s.starts.size() - 1; k-- > 0;) {
    const size_t p = s.starts[k], charEnd = s.starts[k + 1];
    double best = -std::numeric_limits<double>::infinity();
    size_t bestEnd = 0;
    int32_t bestId = -1, charId = -1;
    for (size_t w = s.first[k]; w < s.first[k + 1]; ++w) {
      const size_t end = s.words[w].first;
      const int32_t id = s.words[w].second;
      // Noted before the frequency tests, so a one-character word of frequency 0 still gives its
      // id to the fallback below.
      if (end == charEnd) charId = id;
      if (id < 0 || static_cast<size_t>(id) >= idCount) continue;
      const double lw = logWeight_[static_cast<size_t>(id)];
      if (lw == kNoCandidate) continue;
      const double x = lw + s.weight[end];
      // Shortest first: an equal weight later is a longer token.
      if (x >= best) best = x, bestEnd = end, bestId = id;
    }
    // A word ends past its start, so 0 can only mean that no candidate was found.
    if (bestEnd == 0) best = single_ + s.weight[charEnd], bestEnd = charEnd, bestId = charId;
    s.weight[p] = best;
    s.next[p] = bestEnd;
    s.id[p] = bestId;
  }
  // Each next lies beyond p, so the walk moves forward until it reaches n.
  for (size_t p = 0; p < n; p = s.next[p]) {
    ends.push_back(s.next[p]);
    if (ids) ids->push_back(s.id[p]);
  }
}

void ProbablePath::Cut(const char* text, size_t n, std::vector<size_t>& ends, std::vector<int32_t>* ids) const {
  Scratch scratch;
  Cut(text, n, ends, ids, scratch);
}
