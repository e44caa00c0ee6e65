// The checks verify makes on unigram and part-of-speech files: the layout
// the loaders rely on, the order the builder leaves, and the sizes and ids
// against the dictionary the file was built with.
#pragma once

#include <string>

class CPDAT;
class CPOS;
class CUnigram;
class DictWords;

namespace inspect {

struct RawFile;
class ProblemList;

// Layout checks on the raw bytes; true when the loader accepts the file.
bool CheckUnigramLayout(const RawFile& file, ProblemList& problems);
bool CheckPosLayout(const RawFile& file, ProblemList& problems);

// The table covers ids 0 .. GetSize of the dictionary (what the builder
// sizes it by), and no id that is no word has a frequency.
void CheckUnigramAgainst(const CUnigram& unigram, const CPDAT& dict, const DictWords& words,
                         const std::string& dictName, ProblemList& problems);

// The index covers the dictionary's GetSize ids (one more when the builder
// lengthened it), and only word ids have tags.
void CheckPosAgainst(const CPOS& pos, const CPDAT& dict, const DictWords& words, const std::string& dictName,
                     ProblemList& problems);

}  // namespace inspect
