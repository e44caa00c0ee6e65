// The checks verify makes on a .pdat file: first what the loader relies on
// (length against the highest cell index, the mode), then the trie itself:
// the code table, every cell's state and link, and the word ids.
#pragma once

class CPDAT;
class DictWords;

namespace inspect {

struct RawFile;
class ProblemList;

// The loader's checks on the raw bytes; true when the file can be loaded.
bool CheckPdatLayout(const RawFile& file, ProblemList& problems);

// The trie checks on a loaded dictionary and its rebuilt words.
void CheckPdatTrie(const CPDAT& dict, const DictWords& words, ProblemList& problems);

}  // namespace inspect
