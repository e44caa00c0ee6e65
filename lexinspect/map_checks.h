// The checks verify makes on a .map file: the layout the loader relies on,
// the order the map builder leaves (groups by ascending source id without
// gaps, ascending distinct targets, -1 behind the last group), and the ids
// against the source and target dictionaries.
#pragma once

#include <string>

class CIDMaps;
class DictWords;

namespace inspect {

struct RawFile;
class ProblemList;

// Layout and order checks on the raw bytes; true when the loader accepts it.
bool CheckMapLayout(const RawFile& file, ProblemList& problems);

// Every source id with targets is a source dictionary id, every target id
// other than -1 a target dictionary id.
void CheckMapAgainst(const CIDMaps& map, const DictWords& source, const std::string& sourceName,
                     const DictWords& target, const std::string& targetName, ProblemList& problems);

}  // namespace inspect
