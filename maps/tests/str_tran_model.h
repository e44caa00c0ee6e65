// Literal, slow model of the string transformation, written step by step
// from the text of the algorithm: a work copy cut with NULs, strchr searches
// from the cursor on every pass. The real code must match it byte for byte.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CPDAT;

namespace strtran_model {

struct Result {
  bool returned = false;  // a text was returned (something was replaced)
  std::string text;       // the output string afterwards
  bool operator==(const Result& o) const { return returned == o.returned && text == o.text; }
};

// The transformation of `text` with dictionary `dict` (real trie: the
// segmentation and lookup are not what is modelled), the map as source id ->
// targets (any order; the smallest is used) and the target list as id -> word.
Result Convert(const char* text, const CPDAT& dict, const std::map<int32_t, std::vector<int32_t>>& map,
               const std::map<int32_t, std::string>& words);

}  // namespace strtran_model
