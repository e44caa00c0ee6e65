// What a CPDAT holds only while it is being built: the tree of the words
// added so far, the tree laid out level by level once they are all in, and
// how often each character code occurs (the codes' dense indices follow
// their counts). Build lays it out and lets it go.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "build_tree.h"
#include "flat_tree.h"

struct PDATBuildState {
  PDATBuildTree tree;
  PDATFlatTree flat;                                         // filled just before the layout
  std::vector<int64_t> codeCounts = std::vector<int64_t>(65536, 0);  // occurrences per code
  int32_t minCode = 65536;                                   // range of the codes counted
  int32_t maxCode = 0;

  void Count(int32_t code) {
    ++codeCounts[code];
    if (code < minCode) minCode = code;
    if (code > maxCode) maxCode = code;
  }

  // Dense indices by descending count, among equal counts the lower code
  // first; -1 for codes never counted.
  void AssignCodes(std::vector<int32_t>& codeIndex) const {
    std::fill(codeIndex.begin(), codeIndex.end(), -1);
    std::vector<int32_t> codes;
    for (int32_t c = minCode; c <= maxCode; ++c)
      if (codeCounts[c] > 0) codes.push_back(c);
    std::stable_sort(codes.begin(), codes.end(), [&](int32_t a, int32_t b) { return codeCounts[a] > codeCounts[b]; });
    for (size_t i = 0; i < codes.size(); ++i) codeIndex[codes[i]] = static_cast<int32_t>(i);
  }
};
