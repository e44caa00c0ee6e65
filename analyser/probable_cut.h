// The most probable path as a line cut of the segmentation engine
// (SegmentStream, files): each line's tokens by the path, with the tags of a
// part-of-speech file after each when one is given.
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
#include "text_encoding.h"
#include "unigram.h"

class CPDAT;

// The files of a cut, by path.
struct ProbableCutFiles {
  std::string unigram;   // the unigram table (lexforge 3) of the dictionary
  std::string pos;       // empty, or its part-of-speech file: tokens get "/TAG"
  std::string tagNames;  // empty, or tag names for the numbers (with pos)
  bool allTags = false;  // with pos: every tag of a word, not the first
};

// Working space of one thread.
struct ProbableScratch {
  ProbablePath::Scratch path;
  std::vector<int32_t> ids;
};

class ProbableCut : public LineCut {
 public:
  // Loads the files for `dict`, texts read under `encoding`. Null, with
  // `error` naming the file and what is wrong, when one is refused.
  static std::unique_ptr<ProbableCut> Load(const CPDAT& dict, const ProbableCutFiles& files, TextEncoding encoding,
                                           std::string& error);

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
