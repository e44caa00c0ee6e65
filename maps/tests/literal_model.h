// Literal, slow models of the id map build and of the word conversion,
// written step by step from the text of the algorithms (the map's quicksort
// with its bad-split counter and exchange-sort fallback; the conversion's
// work buffer cut with NULs). The real code must match them byte for byte.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CPDAT;

namespace model {

// The .map file bytes after importing `pairs` (source, target) in this order,
// each already accepted.
std::string BuildMapFile(const std::vector<std::pair<int32_t, int32_t>>& pairs);

// The conversion of `text` with dictionary `dict` (real trie: segmentation
// and lookup are not what is modelled), the map as source id -> targets in
// the order added, and the target word list as id -> word.
std::string Convert(const char* text, const CPDAT& dict, const std::map<int32_t, std::vector<int32_t>>& map,
                    const std::map<int32_t, std::string>& words);

}  // namespace model
