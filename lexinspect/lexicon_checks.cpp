/*
 * Checks unigram and part-of-speech files in two stages. The layout functions work on raw bytes
 * and return false when sizes or ranges would lead outside the file; they test the length before
 * reading a header and the header before computing with it. The functions ending in Against take
 * the loaded tables and compare their sizes and ids with a dictionary, so they belong after a
 * successful layout check and load. Findings go to the caller's ProblemList, and a finding that
 * does not endanger reading leaves the result true.
 */
#include "lexicon_checks.h"

#include <cstdint>

#include "dict_words.h"
#include "pdat.h"
#include "pos.h"
#include "problem_list.h"
#include "resource_files.h"
#include "unigram.h"

namespace inspect {

using std::to_string;

bool CheckUnigramLayout(const RawFile& f, ProblemList& problems) {
  if (f.size() < CUnigram::ExpectedFileBytes(0)) {
    problems.Add("file", "length " + to_string(f.size()) + " is below the " + to_string(CUnigram::ExpectedFileBytes(0)) +
                             " bytes of a table with one id");
    return false;
  }
  const int64_t count = f.Int32At(0), m = f.Int32At(CUnigram::kFileMaxIdAt);
  if (m < 0) {
    problems.Add(BytePosition("highest id", CUnigram::kFileMaxIdAt), "is negative: " + to_string(m));
    return false;
  }
  // The length must match exactly, and `m` is known not to be negative by now, so the expected
  // size is computed from a valid id.
  if (f.size() != CUnigram::ExpectedFileBytes(m)) {
    problems.Add("file", "length " + to_string(f.size()) + " does not match highest id " + to_string(m) + " (" +
                             to_string(CUnigram::ExpectedFileBytes(m)) + " bytes)");
    return false;
  }
  // The count takes no part in the size of the table, so a negative one is reported without
  // failing the layout.
  if (count < 0) problems.Add(BytePosition("count", 0), "is negative: " + to_string(count));
  return true;
}

void CheckUnigramAgainst(const CUnigram& unigram, const CPDAT& dict, const DictWords& words,
                         const std::string& dictName, ProblemList& problems) {
  if (unigram.GetMaxID() != dict.GetSize())
    problems.Add(BytePosition("highest id", CUnigram::kFileMaxIdAt),
                 to_string(unigram.GetMaxID()) + " is not the size of " + dictName + " (" + to_string(dict.GetSize()) +
                     "): built with another dictionary?");
  const std::vector<int32_t>& table = unigram.GetTable();
  for (const WordCell& w : words.Words())
    if (static_cast<size_t>(w.id) >= table.size()) {
      problems.Add("id " + to_string(w.id), "a word of " + dictName + " beyond the table");
      // One message stands for all words beyond the table; a dictionary much larger than the table
      // would otherwise fill the report.
      break;
    }
  // The opposite direction: a frequency other than 0 must belong to an id that the dictionary uses
  // for a word. Zeros at unused ids are normal gaps.
  for (size_t id = 0; id < table.size(); ++id)
    if (table[id] != 0 && !words.HasId(static_cast<int32_t>(id)))
      problems.Add(BytePosition("frequency", CUnigram::FileFreqAt(static_cast<int64_t>(id))),
                   "id " + to_string(id) + " has frequency " + to_string(table[id]) + " but is no word of " + dictName);
}

bool CheckPosLayout(const RawFile& f, ProblemList& problems) {
  if (f.size() < CPOS::ExpectedFileBytes(0, 0)) {
    problems.Add("file", "length " + to_string(f.size()) + " is below the 8-byte header");
    return false;
  }
  const int64_t e = f.Int32At(0), n = f.Int32At(CPOS::kFileIndexSizeAt);
  bool ok = true;
  // Both header fields are examined before returning, so a file with two negative sizes gets both
  // messages.
  if (e < 0) problems.Add(BytePosition("entry count", 0), "is negative: " + to_string(e)), ok = false;
  if (n < 0) problems.Add(BytePosition("index size", CPOS::kFileIndexSizeAt), "is negative: " + to_string(n)), ok = false;
  if (!ok) return false;
  // The entry array may be longer than `e`, so the length is only held to a minimum. The header
  // and each range take 8 bytes, hence the multiple of 8.
  if (f.size() < CPOS::ExpectedFileBytes(e, n) || f.size() % 8 != 0) {
    problems.Add("file", "length " + to_string(f.size()) + " leaves no whole array of " + to_string(e) +
                             " or more entries before an index of " + to_string(n) + " ranges (" +
                             to_string(CPOS::ExpectedFileBytes(e, n)) + " bytes or more, a multiple of 8)");
    return false;
  }
  // The ranges are located from the file's length and `n`, not from `e`, because unused entries
  // may lie between the last accepted entry and the index.
  const int64_t rangesAt = CPOS::FileRangesAt(f.size(), n);
  int64_t nextFirst = 0;  // the builder lays the groups out by ascending id, without gaps
  for (int64_t id = 0; id < n; ++id) {
    const int64_t at = rangesAt + 8 * id;
    const int64_t first = f.Int32At(at), count = f.Int32At(at + 4);
    // The pair -1 -1 is the regular mark of an id without tags; it leaves `nextFirst` as it was.
    if (first == -1 && count == -1) continue;
    if (first < 0 || count <= 0 || first + count > e) {
      problems.Add(BytePosition(("range of id " + to_string(id)).c_str(), at),
                   "(" + to_string(first) + ", " + to_string(count) + ") is neither -1 -1 nor inside the " +
                       to_string(e) + " entries");
      // An empty range inside the entries, such as (5, 0), is reported but covers no entry, so it
      // does not fail the layout. Negative values and ranges running past `e` do.
      if (first < 0 || count < 0 || first + count > e) ok = false;
      continue;
    }
    if (first != nextFirst)
      problems.Add(BytePosition(("range of id " + to_string(id)).c_str(), at),
                   "starts at entry " + to_string(first) + ", the entries before end at " + to_string(nextFirst));
    // Continues from where this range really ends, not from where it should have ended, so a
    // single gap is reported once and not again for each later id. After (0, 3) the next range
    // must start at 3.
    nextFirst = first + count;
    // Tags within one id must rise strictly: 2, 5, 5 reports the third entry. They are compared as
    // unsigned bytes, so 200 comes after 100.
    for (int64_t k = first + 1; k < first + count; ++k) {
      const unsigned prev = static_cast<unsigned char>(f.bytes[static_cast<size_t>(CPOS::FileEntryAt(k - 1))]);
      const unsigned tag = static_cast<unsigned char>(f.bytes[static_cast<size_t>(CPOS::FileEntryAt(k))]);
      if (tag <= prev)
        problems.Add(BytePosition(("entry " + to_string(k)).c_str(), CPOS::FileEntryAt(k)),
                     "tag " + to_string(tag) + " of id " + to_string(id) + " does not follow tag " + to_string(prev));
    }
  }
  return ok;
}

void CheckPosAgainst(const CPOS& pos, const CPDAT& dict, const DictWords& words, const std::string& dictName,
                     ProblemList& problems) {
  const int64_t n = pos.GetIndexSize(), size = dict.GetSize();
  // For a dictionary of size 1000 an index of 1000 or 1001 passes, and one of 999 is reported.
  if (n != size && n != size + 1)
    problems.Add(BytePosition("index size", CPOS::kFileIndexSizeAt),
                 to_string(n) + " is not the size of " + dictName + " (" + to_string(size) +
                     "): built with another dictionary?");
  const std::vector<POSRange>& index = pos.GetIndex();
  for (size_t id = 0; id < index.size(); ++id)
    if (index[id].count > 0 && !words.HasId(static_cast<int32_t>(id)))
      problems.Add("id " + to_string(id), "has tags but is no word of " + dictName);
}

}  // namespace inspect
