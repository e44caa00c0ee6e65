// Building a dictionary from a list of words: the three builder calls that
// tests, benchmarks and fuzz targets all need. Written against those calls,
// not against CPDAT itself, so that this folder stays below the trie library.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace testutil {

// Resets `dict`, adds `words` in order (a word new to it takes the next id)
// and builds it. Words are C strings or std::strings.
template <class Dict, class Words>
void BuildWords(Dict& dict, const Words& words);
template <class Dict>
void BuildWords(Dict& dict, std::initializer_list<const char*> words);

// A new dictionary in `mode` (byte mode unless given) holding `words`; word
// i gets id i when all are distinct.
template <class Dict>
std::unique_ptr<Dict> MakeDict(const std::vector<std::string>& words, int mode = Dict::kByte);

// ---------------------------------------------------------------------------

namespace detail {
inline const char* WordText(const char* word) { return word; }
inline const char* WordText(const std::string& word) { return word.c_str(); }
}  // namespace detail

template <class Dict, class Words>
void BuildWords(Dict& dict, const Words& words) {
  dict.ResetBuild();
  for (const auto& w : words) dict.AddWord(detail::WordText(w), dict.GetWordCount());
  dict.Build();
}

template <class Dict>
void BuildWords(Dict& dict, std::initializer_list<const char*> words) {
  BuildWords<Dict, std::initializer_list<const char*>>(dict, words);
}

template <class Dict>
std::unique_ptr<Dict> MakeDict(const std::vector<std::string>& words, int mode) {
  auto dict = std::make_unique<Dict>(mode);
  BuildWords(*dict, words);
  return dict;
}

}  // namespace testutil
