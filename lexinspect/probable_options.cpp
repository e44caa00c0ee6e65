/*
 * Builds the cut for segment --unigram from the parsed options, refusing tag options without --pos
 * before anything is loaded, and reports a failed load on standard error with a null result.
 */
#include "probable_options.h"

#include <string>

#include "options.h"
#include "output.h"

namespace inspect {

std::unique_ptr<ProbableCut> LoadProbableCut(const CPDAT& dict, const Options& options) {
  if (options.pos.empty() && (!options.tagNames.empty() || options.allTags)) {
    Fail(kBadUsage, "--tag-names and --all-tags name the tags of --pos");
    return nullptr;
  }
  std::string error;
  auto cut = ProbableCut::Load(dict, {options.unigram, options.pos, options.tagNames, options.allTags},
                               options.encoding, error);
  if (!cut) Fail(kBadUsage, error);
  return cut;
}

}  // namespace inspect
