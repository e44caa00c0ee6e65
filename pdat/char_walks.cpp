/*
 * Narrows a dictionary's prefix matches to those that end between whole characters of an encoding.
 */
#include "char_walks.h"

#include "segment_walk.h"

bool CanSegmentEncoded(const CPDAT& dict, TextEncoding encoding) {
  return PDATWalkAccess::CanReadEncoded(dict, encoding);
}

std::vector<std::pair<size_t, int32_t>> CommonPrefixesEncoded(const CPDAT& dict, TextEncoding encoding,
                                                              const char* text, size_t n) {
  std::vector<std::pair<size_t, int32_t>> all = dict.CommonPrefixes(text, n);
  if (encoding == TextEncoding::kBytes) return all;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  std::vector<std::pair<size_t, int32_t>> kept;
  // It never moves back, so matches must come by rising length. With two-byte characters, lengths
  // 2, 3 and 4 keep 2 and 4: at 3 it has already moved to 4.
  size_t boundary = 0;  // the first character boundary at or behind the last one looked at
  for (const auto& prefix : all) {
    while (boundary < prefix.first) boundary += EncodedCharLength(encoding, t, boundary, n, true);
    if (boundary == prefix.first) kept.push_back(prefix);
  }
  return kept;
}
