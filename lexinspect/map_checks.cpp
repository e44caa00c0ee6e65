/*
 * Checks a map file, first as raw bytes and then against the two dictionaries whose ids it links.
 * CheckMapLayout proves that the header fits the length and that each range lies inside the data;
 * only then does CheckOrder read the targets through those ranges. Problems of order are reported
 * without changing the layout's result, so a caller that needs a well-ordered map has to look at
 * the problem list too. CheckMapAgainst works on the loaded map and looks up each source and
 * target id.
 */
#include "map_checks.h"

#include <algorithm>

#include "dict_words.h"
#include "id_maps.h"
#include "problem_list.h"
#include "resource_files.h"

namespace inspect {

using std::to_string;

namespace {

// Needs ranges that CheckMapLayout has accepted, since it reads data positions without testing
// them. It walks the source ids once, with `next` as the first position no group has claimed so
// far.
void CheckOrder(const RawFile& f, int64_t n, int64_t m, ProblemList& problems) {
  auto dataAt = CIDMaps::FileTargetAt;
  int64_t next = 0;  // where the next group must start
  int64_t lastWithTargets = -1;
  for (int64_t s = 0; s < m; ++s) {
    const int64_t at = CIDMaps::FileRangeAt(n, s);
    const int64_t first = f.Int32At(at), last = f.Int32At(at + 4);
    if (first == -1) continue;
    lastWithTargets = s;
    const std::string pos = "range of source id " + to_string(s) + " (byte " + to_string(at) + ")";
    if (first != next)
      problems.Add(pos, "starts at position " + to_string(first) + ", the groups leave it at " + to_string(next));
    // Positions before `next` were read already; skipping them keeps this linear.
    for (int64_t k = std::max(first, next); k <= last; ++k) {
      const int64_t t = f.Int32At(dataAt(k));
      const std::string tpos = "position " + to_string(k) + " (byte " + to_string(dataAt(k)) + ")";
      // -1 is the lowest value allowed and stands for an unknown target.
      if (t < -1) problems.Add(tpos, "target id " + to_string(t) + " is below -1");
      else if (k > first && t <= f.Int32At(dataAt(k - 1)))
        problems.Add(tpos, "targets of source id " + to_string(s) + " are not distinct and ascending");
    }
    // Moves forward only: after the range (0, 4), a range (2, 3) leaves `next` at 5, so no
    // position is read twice as a group's member.
    if (last + 1 > next) next = last + 1;
  }
  // The groups may fill fewer than the `n` positions, and the rest must hold -1.
  for (int64_t k = next; k < n; ++k) {
    const int64_t t = f.Int32At(dataAt(k));
    if (t != -1)
      problems.Add("position " + to_string(k) + " (byte " + to_string(dataAt(k)) + ")",
                   "behind the last group but holds " + to_string(t) + ", not -1");
  }
  // The index should end with a source id that has targets. With 10 source ids and the last
  // targets at 7, the message names 8..9; with no targets at all it starts from 0.
  if (m > 0 && lastWithTargets != m - 1)
    problems.Add("index", "source ids " + to_string(lastWithTargets + 1) + ".." + to_string(m - 1) +
                              " at its end have no targets");
}

}  // namespace

bool CheckMapLayout(const RawFile& f, ProblemList& problems) {
  if (f.size() < CIDMaps::ExpectedFileBytes(0, 0)) {
    problems.Add("file", "length " + to_string(f.size()) + " is below the " +
                             to_string(CIDMaps::ExpectedFileBytes(0, 0)) + " bytes of an empty map");
    return false;
  }
  const int64_t n = f.Int32At(0), m = f.Int32At(CIDMaps::kFileIndexSizeAt);
  bool ok = true;
  if (n < 0) {
    problems.Add(BytePosition("data size", 0), "is negative: " + to_string(n));
    ok = false;
  }
  if (m < 0) {
    problems.Add(BytePosition("index size", CIDMaps::kFileIndexSizeAt), "is negative: " + to_string(m));
    ok = false;
  }
  if (!ok) return false;
  if (f.size() != CIDMaps::ExpectedFileBytes(n, m)) {
    problems.Add("file", "length " + to_string(f.size()) + " does not match data size " + to_string(n) +
                             " and index size " + to_string(m) + " (" + to_string(CIDMaps::ExpectedFileBytes(n, m)) + " bytes)");
    return false;
  }
  for (int64_t s = 0; s < m; ++s) {
    const int64_t at = CIDMaps::FileRangeAt(n, s);
    const int64_t first = f.Int32At(at), last = f.Int32At(at + 4);
    if (first == -1 && last == -1) continue;
    // `last` is inclusive: with 5 data positions (3, 4) is a valid range and (3, 5) is not. The
    // loop goes on after a bad range, so all of them are reported together.
    if (first < 0 || first > last || last >= n) {
      problems.Add("range of source id " + to_string(s) + " (byte " + to_string(at) + ")",
                   "(" + to_string(first) + ", " + to_string(last) + ") is not a range of the " + to_string(n) +
                       " data positions");
      ok = false;
    }
  }
  if (ok) CheckOrder(f, n, m, problems);
  return ok;
}

void CheckMapAgainst(const CIDMaps& map, const DictWords& source, const std::string& sourceName,
                     const DictWords& target, const std::string& targetName, ProblemList& problems) {
  int64_t unknownTargets = 0;
  for (int32_t s = 0; s < map.GetIndexSize(); ++s) {
    const int32_t* targets = nullptr;
    const int32_t count = map.GetTargets(s, &targets);
    // A source id without targets is just a gap in the index and need not be an id of the source
    // dictionary.
    if (count == 0) continue;
    if (!source.HasId(s)) problems.Add("source id " + to_string(s), "not an id of " + sourceName);
    for (int32_t k = 0; k < count; ++k) {
      if (targets[k] == -1) ++unknownTargets;
      else if (!target.HasId(targets[k]))
        problems.Add("source id " + to_string(s),
                     "target id " + to_string(targets[k]) + " is not an id of " + targetName);
    }
  }
  // Unknown targets are summed into one note instead of being listed as problems pair by pair.
  if (unknownTargets > 0)
    problems.AddNote(to_string(unknownTargets) + " pairs have no target word (target id -1)");
}

}  // namespace inspect
