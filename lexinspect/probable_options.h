// segment --unigram [--pos P [--tag-names F] [--all-tags]]: the most probable
// path's cut from the command line.
#pragma once

#include <memory>

#include "probable_cut.h"

class CPDAT;

namespace inspect {

struct Options;

// The cut the options name; null, with the reason on standard error, when a
// file is refused or the options do not fit together.
std::unique_ptr<ProbableCut> LoadProbableCut(const CPDAT& dict, const Options& options);

}  // namespace inspect
