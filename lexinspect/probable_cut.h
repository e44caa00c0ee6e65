// segment --unigram: cutting by the most probable path instead of forward
// maximum matching, with the tags of a part-of-speech file after each token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pos.h"
#include "pos_tags.h"
#include "probable_path.h"
#include "segment_stream.h"
#include "unigram.h"

class CPDAT;

namespace inspect {

struct Options;

// Working space of one thread.
struct ProbableScratch {
  ProbablePath::Scratch path;
  std::vector<int32_t> ids;
};

// Also the line cut of the segmentation engine (SegmentStream, files).
class ProbableCut : public LineCut {
 public:
  // From --unigram, --pos, --tag-names and --all-tags; null, with the reason
  // on standard error, when a file is refused or the options do not fit.
  static std::unique_ptr<ProbableCut> Load(const CPDAT& dict, const Options& options);

  // Token ends of text[0..n); the ids of the tokens stay in `scratch`.
  void Cut(const char* text, size_t n, std::vector<size_t>& ends, ProbableScratch& scratch) const;
  // Whether tokens are shown with "/TAG".
  bool Tagged() const { return pos_ != nullptr; }
  // The tag text of token k of the last Cut with `scratch`.
  std::string Tag(const ProbableScratch& scratch, size_t k) const;

  std::unique_ptr<Worker> NewWorker() const override;

 private:
  CUnigram unigram_;
  std::unique_ptr<CPOS> pos_;
  std::unique_ptr<TagNames> names_;
  bool allTags_ = false;
  std::unique_ptr<ProbablePath> path_;
};

}  // namespace inspect
