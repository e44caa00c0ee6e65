// The segmentation and prefix walks of a CPDAT, reading a text as whole
// characters of an encoding (text_encoding.h): a walk starts only at a
// character boundary, steps over a whole character at a time (each of the
// dictionary's units inside it one step), and a word counts only when it
// ends on a character boundary. The token rules of MaxMatchSegment stay as
// they are with "character" read as a whole encoded character; a character
// is unknown when one of its units has no dense index. Under
// TextEncoding::kBytes every function gives what its CPDAT counterpart gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "pdat.h"
#include "text_encoding.h"

// Whether the walks can read `dict` under `encoding`: any dictionary for
// bytes; for gbk and utf-8 one in mode 0 or 1 (mode 2 folds runs of
// delimiters across character boundaries).
bool CanSegmentEncoded(const CPDAT& dict, TextEncoding encoding);

// CPDAT::MaxMatchSegment over text[0..n) under `encoding`: the same output,
// token ends and ids (segment.cpp). False, nothing written, when !CanSegmentEncoded.
bool MaxMatchSegmentEncoded(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n,
                            std::vector<char>& out, std::vector<size_t>* tokenEnds = nullptr,
                            std::vector<int32_t>* tokenIds = nullptr);

// Only the token ends of MaxMatchSegmentEncoded (no output is written), as
// 64-bit text positions appended to `ends`. False when !CanSegmentEncoded.
bool SegmentEndsEncoded(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n,
                        std::vector<uint64_t>& ends);

// The same ends written to ends[0..count): no token is empty, so room for n
// of them always does. False, count 0, when !CanSegmentEncoded.
bool SegmentEndsEncoded(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n, uint64_t* ends,
                        size_t& count);

// CPDAT::CommonPrefixes, keeping only the words that end on a character
// boundary of `encoding`.
std::vector<std::pair<size_t, int32_t>> CommonPrefixesEncoded(const CPDAT& dict, TextEncoding encoding,
                                                              const char* text, size_t n);
