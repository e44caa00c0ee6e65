/*
 * Marks where characters start, then repeatedly takes the leftmost, longest term whose two ends
 * both fall on such marks. The search resumes at the end of each hit, so hits come out in text
 * order and never overlap.
 */
#include "literal_scan.h"

#include <set>

namespace termsift_test {

namespace {
bool Lead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool Trail(unsigned char b, Scheme s) {
  if (s == Scheme::kBig5) return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}
}  // namespace

std::vector<bool> CharStarts(const std::string& text, Scheme scheme) {
  // The extra entry lets a term that ends with the text pass the end check.
  std::vector<bool> starts(text.size() + 1, false);
  starts[text.size()] = true;
  if (scheme == Scheme::kUtf8) {
    for (std::size_t i = 0; i < text.size(); ++i) starts[i] = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return starts;
  }
  // Double-byte: decode from the left; a lead with a trail is one character.
  std::size_t i = 0;
  // A byte such as D0 can be lead or trail, so only the walk from the left tells: D6 D0 B9 FA has
  // starts at 0 and 2, not 1.
  while (i < text.size()) {
    starts[i] = true;
    if (Lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
        Trail(static_cast<unsigned char>(text[i + 1]), scheme))
      i += 2;
    else
      i += 1;
  }
  return starts;
}

std::vector<LiteralHit> LiteralScan(const std::string& text, const std::vector<std::string>& terms, Scheme scheme) {
  std::set<std::string> set;
  std::size_t longest = 0;
  for (const auto& t : terms) {
    if (t.empty()) continue;
    set.insert(t);
    if (t.size() > longest) longest = t.size();
  }
  std::vector<bool> starts = CharStarts(text, scheme);
  std::vector<LiteralHit> hits;
  std::size_t cursor = 0;
  for (;;) {
    bool found = false;
    for (std::size_t p = cursor; p < text.size() && !found; ++p) {
      if (!starts[p]) continue;
      // Longest first, so abc beats ab at the same start; without terms, longest is 0 and the loop
      // body never runs.
      for (std::size_t len = std::min(longest, text.size() - p); len >= 1; --len) {
        if (starts[p + len] && set.count(text.substr(p, len))) {
          hits.push_back({p, text.substr(p, len)});
          cursor = p + len;
          found = true;
          break;
        }
      }
    }
    if (!found) return hits;
  }
}

}  // namespace termsift_test
