/*
 * Checks a word list in two stages. The first works on the raw bytes and trusts no size field
 * until the file is known to be long enough for it; its result tells whether the file can be
 * loaded. The second takes the loaded list and looks each word up in the dictionary, expecting the
 * word's own id back. Both add their findings to the caller's ProblemList.
 */
#include "wordlist_checks.h"

#include <vector>

#include "dict_words.h"
#include "pdat.h"
#include "problem_list.h"
#include "resource_files.h"
#include "scramble_text.h"
#include "word_list.h"

namespace inspect {

using std::to_string;

bool CheckWordListLayout(const RawFile& f, const std::string& scrambleText, ProblemList& problems) {
  if (f.size() < CWordList::ExpectedFileBytes(0, 0)) {
    problems.Add("file", "length " + to_string(f.size()) + " is below the " +
                             to_string(CWordList::ExpectedFileBytes(0, 0)) + " bytes of an empty word list");
    return false;
  }
  const int64_t items = static_cast<uint32_t>(f.Int32At(0));
  const int64_t n = f.Int32At(CWordList::kFileIndexSizeAt);
  if (n < 0) {
    problems.Add(BytePosition("index size", CWordList::kFileIndexSizeAt), "is negative: " + to_string(n));
    return false;
  }
  // The data size field lies behind the index, so its position depends on n. This check has to
  // come first, or the read below could run past the end of the file.
  if (f.size() < CWordList::ExpectedFileBytes(n, 0)) {
    problems.Add("file", "length " + to_string(f.size()) + " cannot hold an index of " + to_string(n) + " ids");
    return false;
  }
  const int64_t dataAt = CWordList::FileDataSizeAt(n);
  const int64_t d = f.Int32At(dataAt);
  if (d < 0) {
    problems.Add(BytePosition("data size", dataAt), "is negative: " + to_string(d));
    return false;
  }
  if (f.size() != CWordList::ExpectedFileBytes(n, d)) {
    problems.Add("file", "length " + to_string(f.size()) + " does not match index size " + to_string(n) +
                             " and data size " + to_string(d) + " (" + to_string(CWordList::ExpectedFileBytes(n, d)) + " bytes)");
    return false;
  }
  // From here on the sizes agree with the file length, so the remaining checks can go on after a
  // problem and report all they find.
  bool ok = true;
  if (items > d) {
    problems.Add(BytePosition("item count", 0), to_string(items) + " items exceed the " + to_string(d) + " string bytes");
    ok = false;
  }
  std::string block = f.bytes.substr(static_cast<size_t>(dataAt + 4));
  if (!scrambleText.empty()) ScrambleBytes(block.data(), block.size(), 0, scrambleText);
  bool terminated = block.empty() || block.back() == '\0';
  if (!terminated) {
    // A plain block ends in a zero byte and a scrambled one never does.
    problems.Add(BytePosition("string block", dataAt + 4),
                 std::string("does not end in a zero byte") +
                     (scrambleText.empty() ? " (it reads as scrambled: try --scrambled)"
                                           : " (it reads as plain: try without --scrambled)"));
    ok = false;
  }
  for (int64_t id = 0; id < n; ++id) {
    const int64_t off = f.Int32At(CWordList::FileOffsetAt(id));
    const std::string at = "index entry of id " + to_string(id) + " (byte " + to_string(CWordList::FileOffsetAt(id)) + ")";
    if (off < 0 || off >= d) {
      problems.Add(at, "offset " + to_string(off) + " is outside the " + to_string(d) + "-byte string block");
      ok = false;
    } else if (terminated && off > 0 && block[static_cast<size_t>(off - 1)] != '\0') {
      problems.Add(at, "offset " + to_string(off) + " points inside a word");
    }
  }
  return ok;
}

void CheckWordListAgainst(const CWordList& list, const CPDAT& dict, const DictWords& words,
                          const std::string& dictName, ProblemList& problems) {
  const int32_t n = list.GetIndexSize();
  for (int32_t id = 0; id < n; ++id) {
    const std::string word = list.GetWord(id);
    const std::string at = "id " + to_string(id) + " (index byte " + to_string(CWordList::FileOffsetAt(id)) + ")";
    if (!words.HasId(id)) {
      problems.Add(at, "not an id of " + dictName + " (word \"" + word + "\")");
      continue;
    }
    const int32_t found = dict.Search(word.c_str());
    if (found == id) continue;
    if (found < 0) problems.Add(at, "word \"" + word + "\" is not in " + dictName);
    else problems.Add(at, "word \"" + word + "\" is id " + to_string(found) + " in " + dictName);
  }
  // List ids run from 0 to n - 1, so dictionary ids from n up have no entry: a list of 4 against 6
  // ids leaves 2. This is a note and does not count as a problem.
  int32_t uncovered = 0;
  for (const WordCell& w : words.Words())
    if (w.id >= n) ++uncovered;
  if (uncovered > 0) problems.AddNote(to_string(uncovered) + " ids of " + dictName + " have no word in the list");
}

}  // namespace inspect
