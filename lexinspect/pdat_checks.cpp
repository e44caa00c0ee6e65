/*
 * Verifies a .pdat dictionary in two stages. CheckPdatLayout reads the raw bytes and returns at
 * the first wrong length, count or mode, because the later offsets are computed from the earlier
 * values; only bad ids are gathered in full. CheckPdatTrie works on the loaded dictionary and the
 * DictWords that belongs to it, with one pass each over the code table, the cells and the word
 * ids. The passes return nothing and leave their findings in the shared ProblemList.
 */
#include "pdat_checks.h"

#include <string>
#include <vector>

#include "dict_words.h"
#include "pdat.h"
#include "problem_list.h"
#include "resource_files.h"

namespace inspect {

namespace {

using std::to_string;

// With c characters in the table, the dense indices have to be exactly 0..c-1. Being in range and
// distinct is enough for that, so no separate search for gaps is made: indices 0, 1 and 3 make c =
// 3, and 3 is reported as beyond the characters.
void CheckCodeTable(const CPDAT& dict, ProblemList& problems) {
  const int32_t* index = dict.CodeIndex();
  int32_t characters = 0;
  for (int32_t code = 0; code < 65536; ++code)
    if (index[code] >= 0) ++characters;
  std::vector<int32_t> owner(static_cast<size_t>(characters), -1);
  for (int32_t code = 0; code < 65536; ++code) {
    const int32_t i = index[code];
    if (i == -1) continue;
    const std::string at = "code " + Hex(code) + " (byte " + to_string(4 * code) + ")";
    if (i < 0) {
      problems.Add(at, "dense index " + to_string(i) + " is negative");
      continue;
    }
    if (i >= characters) {
      problems.Add(at, "dense index " + to_string(i) + " is beyond the " + to_string(characters) + " characters");
      continue;
    }
    // The first code keeps the index, so if three codes share one, both later ones name the first.
    if (owner[i] != -1) problems.Add(at, "shares dense index " + to_string(i) + " with code " + Hex(owner[i]));
    else owner[i] = code;
    if (!DictWords::ModeCanProduce(dict.GetMode(), code))
      problems.Add(at, "mode " + to_string(dict.GetMode()) + " never reads this character");
  }
}

void CheckCells(const CPDAT& dict, const DictWords& words, ProblemList& problems) {
  const PDATCell* cells = dict.Cells();
  const int32_t n = dict.GetSize();
  // Filled in a loop of its own because a child may lie before its parent. One extra slot, as the
  // cells run from 0 to n inclusive.
  std::vector<uint8_t> hasChild(static_cast<size_t>(n) + 1, 0);
  for (int32_t k = 0; k <= n; ++k)
    if (cells[k].check >= 0 && cells[k].check <= n) hasChild[cells[k].check] = 1;

  for (int32_t k = 0; k <= n; ++k) {
    const PDATCell& c = cells[k];
    const std::string at = CellPosition(k);
    if (c.IsFree()) {
      if (c.base != -1 || c.value != -1)
        problems.Add(at, "free cell holds base " + to_string(c.base) + ", value " + to_string(c.value));
      continue;
    }
    // A check of -2 is a link from the root and 0..n names the parent cell. Other values have to
    // leave the loop here, since the lines below use check as an index.
    if (c.check < -2 || c.check > n) {
      problems.Add(at, "check " + to_string(c.check) + " is outside the cells 0.." + to_string(n));
      continue;
    }
    // The first link test that fails hides the later ones, so a cell gets at most one message from
    // this chain.
    if (c.check >= 0 && cells[c.check].IsFree()) {
      problems.Add(at, "parent cell " + to_string(c.check) + " is free");
    } else if (!words.LinkValid(k)) {
      problems.Add(at, "no character has dense index " + to_string(words.LinkIndex(k)) + " (the link from " +
                           (c.check == -2 ? std::string("the root") : "cell " + to_string(c.check)) + ")");
    } else if (c.check >= 0 && cells[c.check].IsLeafAt(c.check)) {
      problems.Add(at, "parent cell " + to_string(c.check) + " is marked as having no children");
    }

    // A positive base means that the cell ends no word, so its value has to be -1. Otherwise
    // ClaimsChildrenAt separates a word with children, which needs an id of 0 or more, from the
    // remaining cells, where -1 passes as well. Cell 0 may hold base 0 and is then judged by the
    // later branches.
    if (c.base == 0 && k != 0) {
      problems.Add(at, "base 0 outside cell 0");
    } else if (c.base > 0) {
      if (c.value != -1) problems.Add(at, "ends no word but holds id " + to_string(c.value));
    } else if (c.ClaimsChildrenAt(k)) {
      if (c.value < 0) problems.Add(at, "ends a word with children but holds no id");
    } else if (c.value < -1) {
      problems.Add(at, "holds id " + to_string(c.value));
    }
    if (c.ClaimsChildrenAt(k) && !hasChild[k]) problems.Add(at, "base " + to_string(c.base) + " promises children, none link here");
  }
  // Each link of a cycle can look right by itself, so the loop above does not find one.
  for (int32_t k : words.CycleCells()) problems.Add(CellPosition(k), "check links form a cycle");
  // n = 0 is exempt: a dictionary with the single cell 0 may have it free.
  if (n > 0 && cells[n].IsFree()) problems.Add(CellPosition(n), "the highest cell is free");
}

// Compares each id only with the one before it, which relies on Words() being in ascending id
// order. With count 6 and ids 0, 1, 1, 4 the second 1 is a duplicate, 4 arrives when 2 is expected
// and gives "ids 2..3", and the end gives "ids 5..5".
void CheckIds(const CPDAT& dict, const DictWords& words, ProblemList& problems) {
  const int64_t count = dict.GetWordCount();
  if (count < 0) problems.Add(BytePosition("word count", CPDAT::kFileWordCountAt), "is negative: " + to_string(count));
  int64_t expected = 0;  // the next id that should have a word
  int32_t last = -1;
  for (const WordCell& w : words.Words()) {
    const std::string at = CellPosition(w.cell);
    if (w.id == last) {
      problems.Add(at, "id " + to_string(w.id) + " ends a second word");
      continue;
    }
    if (w.id >= count) problems.Add(at, "id " + to_string(w.id) + " is not below the word count " + to_string(count));
    else if (w.id > expected)
      problems.Add("ids " + to_string(expected) + ".." + to_string(w.id - 1), "no word has these ids");
    last = w.id;
    // Widened before adding, since the largest 32-bit id plus one would overflow.
    expected = static_cast<int64_t>(w.id) + 1;
  }
  if (expected < count) problems.Add("ids " + to_string(expected) + ".." + to_string(count - 1), "no word has these ids");
}

}  // namespace

bool CheckPdatLayout(const RawFile& f, ProblemList& problems) {
  // Has to come first: it ensures that the counts read below lie inside the file.
  if (f.size() < CPDAT::ExpectedFileBytes(0)) {
    problems.Add("file", "length " + to_string(f.size()) + " is below the " + to_string(CPDAT::ExpectedFileBytes(0)) +
                             " bytes of the smallest dictionary");
    return false;
  }
  const int64_t n = f.Int32At(CPDAT::kFileHighestCellAt);
  if (n < 0) {
    problems.Add(BytePosition("highest cell index", CPDAT::kFileHighestCellAt), "is negative: " + to_string(n));
    return false;
  }
  const int64_t expected = CPDAT::ExpectedFileBytes(n);
  if (f.size() != expected) {
    problems.Add("file", "length " + to_string(f.size()) + " does not match highest cell index " + to_string(n) +
                             " (" + to_string(expected) + " bytes)");
    return false;
  }
  // The mode is the last four bytes, located from the length just confirmed.
  const int32_t mode = f.Int32At(f.size() - 4);
  if (!CPDAT::IsMode(mode)) {
    problems.Add(BytePosition("mode", f.size() - 4), "is " + to_string(mode) + ", not 0, 1 or 2");
    return false;
  }
  // What the loader checks before readers size tables from ids: one cell
  // per word at least, and every id -1 or below the count.
  const int64_t count = f.Int32At(CPDAT::kFileWordCountAt);
  // Cells 0..n are n + 1 cells, so n = 9 allows at most 10 words.
  if (count < 0 || count > n + 1) {
    problems.Add(BytePosition("word count", CPDAT::kFileWordCountAt),
                 "is " + to_string(count) + ", not 0.." + to_string(n + 1) + " (a cell for every word)");
    return false;
  }
  // This loop goes on after a failure, so one run counts all the bad ids.
  bool idsHold = true;
  for (int64_t k = 0; k <= n; ++k) {
    const int32_t id = f.Int32At(CPDAT::FileCellAt(k) + 8);
    if (id >= -1 && id < count) continue;
    problems.Add(CellPosition(static_cast<int32_t>(k)),
                 id < -1 ? "holds id " + to_string(id) : "id " + to_string(id) + " is not below the word count " + to_string(count));
    idsHold = false;
  }
  return idsHold;
}

void CheckPdatTrie(const CPDAT& dict, const DictWords& words, ProblemList& problems) {
  CheckCodeTable(dict, problems);
  CheckCells(dict, words, problems);
  CheckIds(dict, words, problems);
}

}  // namespace inspect
