/*
 * Assembles a line cutter from a dictionary, its unigram table and optional tag files, and writes
 * the joined tokens of each line. Load checks every file before the object is handed out. Cutting
 * leaves the shared object const, while each worker owns the scratch space and token ends that
 * change from line to line.
 */
#include "probable_cut.h"

#include "lexicon_files.h"
#include "pdat.h"

std::unique_ptr<ProbableCut> ProbableCut::Load(const CPDAT& dict, const ProbableCutFiles& files,
                                               TextEncoding encoding, std::string& error) {
  auto cut = std::make_unique<ProbableCut>();
  if (!LoadUnigramFor(dict, files.unigram, cut->unigram_, error)) return nullptr;
  if (!files.pos.empty()) {
    cut->pos_ = std::make_unique<CPOS>();
    if (!LoadPosFor(dict, files.pos, *cut->pos_, error)) return nullptr;
  }
  if (!files.tagNames.empty()) {
    cut->names_ = std::make_unique<TagNames>();
    if (!cut->names_->Load(files.tagNames, error)) return nullptr;
  }
  cut->allTags_ = files.allTags;
  // Must follow the unigram load: the path is built from the loaded table, and its total has by
  // then been checked to be above 0.
  cut->path_ = std::make_unique<ProbablePath>(dict, cut->unigram_.GetTable(), cut->unigram_.GetTotalFreq(), encoding);
  return cut;
}

void ProbableCut::Cut(const char* text, size_t n, std::vector<size_t>& ends, ProbableScratch& scratch) const {
  // Word ids are collected only when tags will be shown; without a part-of-speech file scratch.ids
  // is not filled.
  path_->Cut(text, n, ends, pos_ ? &scratch.ids : nullptr, scratch.path);
}

namespace {

// Tokens joined by the separator, each with "/TAG" when tagged.
class ProbableWorker : public LineCut::Worker {
 public:
  explicit ProbableWorker(const ProbableCut& cut) : cut_(cut) {}
  size_t Cut(const char* text, size_t n, const std::string& separator, std::string& joined) override {
    cut_.Cut(text, n, ends_, scratch_);
    size_t prev = 0;
    for (size_t k = 0; k < ends_.size(); ++k) {
      if (k > 0) joined += separator;
      // Ends are positions in the whole line, so ends 2 and 3 over "abc" append "ab" and then "c".
      joined.append(text + prev, ends_[k] - prev);
      prev = ends_[k];
      // Reads the ids the Cut above left in scratch_, so no other cut may use it before this loop
      // ends.
      if (cut_.Tagged()) joined += '/' + cut_.Tag(scratch_, k);
    }
    return ends_.size();
  }

 private:
  const ProbableCut& cut_;
  ProbableScratch scratch_;
  std::vector<size_t> ends_;
};

}  // namespace

std::unique_ptr<LineCut::Worker> ProbableCut::NewWorker() const { return std::make_unique<ProbableWorker>(*this); }

std::string ProbableCut::Tag(const ProbableScratch& scratch, size_t k) const {
  // Needs Tagged() to be true, since pos_ is dereferenced; a null names_ gives numbers.
  return TagText(*pos_, scratch.ids[k], allTags_, names_.get());
}
