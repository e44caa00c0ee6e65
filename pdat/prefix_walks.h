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

// The words of text[0..n) at every character: starts receives the
// characters' first bytes, ascending, then n; the words beginning at
// starts[k] are words[first[k] .. first[k + 1]) as (end position, id),
// shortest first: every word of the dictionary that begins there and ends
// on a character boundary. A character is one of `encoding`, or under bytes
// the one the dictionary's mode reads (NextChar). False, all cleared, when
// !CanSegmentEncoded.
bool WordsAtEveryCharacter(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n,
                           std::vector<size_t>& starts, std::vector<size_t>& first,
                           std::vector<std::pair<size_t, int32_t>>& words);
