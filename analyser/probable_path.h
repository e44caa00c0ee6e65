// Segmentation by the most probable path over a dictionary's words, weighed
// by a unigram table. At each character position the candidates are the
// dictionary words beginning there whose frequency is above 0; where there is
// none, the one character there is the only candidate and counts as
// frequency 1 (whatever the table says of it: it is no candidate because its
// frequency is not above 0). A path's weight is the sum over its tokens of
// log(frequency) - log(total), the total being the table's; the path of
// greatest weight is found right to left in double precision, and of equal
// weights the longer token wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "pdat.h"
#include "text_encoding.h"

class CUnigram;

class ProbablePath {
 public:
  // Working space of Cut; one per thread.
  struct Scratch {
    std::vector<double> weight;  // best weight from each byte position to the end
    std::vector<size_t> next;    // end of the best first token from each position
    std::vector<int32_t> id;     // its word id, -1 when none
    std::vector<size_t> starts, first;  // the characters and their words (WordsAtEveryCharacter)
    std::vector<std::pair<size_t, int32_t>> words;
  };

  // freq[id] is the frequency of word id (ids beyond the table: 0); total,
  // above 0, the table's total. `encoding` must be one CanSegmentEncoded
  // accepts for `dict`. The dictionary must outlive this object.
  ProbablePath(const CPDAT& dict, const std::vector<int32_t>& freq, int64_t total, TextEncoding encoding);

  // Cuts text[0..n): ends[k] is the byte position just past token k; ids,
  // when given, the word id of each token (-1 for a character that is no
  // word; a word of frequency 0 taken as its one character keeps its id).
  void Cut(const char* text, size_t n, std::vector<size_t>& ends, std::vector<int32_t>* ids, Scratch& scratch) const;
  void Cut(const char* text, size_t n, std::vector<size_t>& ends, std::vector<int32_t>* ids = nullptr) const;

  TextEncoding Encoding() const { return encoding_; }

 private:
  const CPDAT& dict_;
  TextEncoding encoding_;
  std::vector<double> logWeight_;  // log(freq) - log(total) per id; +infinity: no candidate
  double single_;                  // log(1) - log(total)
};
