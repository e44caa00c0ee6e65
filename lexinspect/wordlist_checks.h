// The checks verify makes on a .wordlist file: the layout the loader relies
// on, then each id's word against the dictionary the list belongs to.
#pragma once

#include <string>

class CPDAT;
class CWordList;
class DictWords;

namespace inspect {

struct RawFile;
class ProblemList;

// Layout checks on the raw bytes, reading the string block with `scrambleText`
// when it is not empty. True when the loader accepts the file.
bool CheckWordListLayout(const RawFile& file, const std::string& scrambleText, ProblemList& problems);

// Every id of the list must be a dictionary id whose word the list holds:
// the list's word must look up to that id.
void CheckWordListAgainst(const CWordList& list, const CPDAT& dict, const DictWords& words,
                          const std::string& dictName, ProblemList& problems);

}  // namespace inspect
