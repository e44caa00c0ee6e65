// Segmentation of a text read from a stream, in windows of bounded size and
// on several threads, with the output of one walk over the whole text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "pdat.h"
#include "text_encoding.h"

struct SegmentStreamOptions {
  size_t window = size_t{16} << 20;     // input bytes read per round
  unsigned threads = 0;                 // 0: one per core
  size_t minPiece = size_t{1} << 20;    // a window is cut into pieces no smaller
  TextEncoding encoding = TextEncoding::kBytes;  // characters as char_walks.h reads them
};

// Segments the text read from `in` (up to its first zero byte or its end)
// with `dict` and writes the tokens, each followed by a tab, then one line
// feed. The output stream comes from openOutput, called once the first
// input byte is read (not at all for an empty input); null from it fails.
// Returns the number of input bytes read (a zero byte stops the reading), 0
// for an empty input, -1 when reading, opening the output, or any write or
// flush to it failed, or when the encoding cannot read the dictionary
// (CanSegmentEncoded; nothing is read then). The
// output stream stays open (the caller closes it and checks the close).
int64_t SegmentStream(const CPDAT& dict, std::FILE* in, const std::function<std::FILE*()>& openOutput,
                      const SegmentStreamOptions& options = SegmentStreamOptions());
