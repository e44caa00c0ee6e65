// The words that begin a text, read the way the segmentation walks read it
// (char_walks.h): whole characters of an encoding, each as the dictionary's
// own reader finds it, white space as it stands. The analysers that weigh
// every word at a position (rather than the longest) start from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "pdat.h"
#include "text_encoding.h"

// Every word that begins text[0..n) and ends on a character boundary of
// `encoding`, shortest first, as (byte length, id), into `found` (cleared
// first). False, nothing found, when !CanSegmentEncoded.
bool WordsStartingHere(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n,
                       std::vector<std::pair<size_t, int32_t>>& found);

// Bytes of the character at text[p] (p < n): a whole character of `encoding`,
// or under bytes the character the dictionary's mode reads (NextChar).
size_t CharacterLength(const CPDAT& dict, TextEncoding encoding, const char* text, size_t p, size_t n);
