// The one step of every trie walk (lookup, longest match, prefix listing,
// segmentation): from a node, the child for a character's dense index is the
// cell base + index, valid only when its check names the node's cell. Two
// cursors take that step, one over the 12-byte cells (any mode, any table)
// and one over the 8-byte links of modes 0 and 1; each names the word-end
// tests its callers need. Cells may come from a hostile file: every step is
// computed in 64 bits and bounds-checked before the cell is read.
#pragma once

#include <cstdint>

#include "links.h"
#include "pdat.h"

// The steps sit in the walks' innermost loops: inlined whole, their tests
// fold into the loop's branches.
#if defined(__GNUC__)
#define PDATWALK_INLINE __attribute__((always_inline)) inline
#else
#define PDATWALK_INLINE inline
#endif

namespace pdatwalk {

// The previous cell of a walk that stands at the root.
constexpr int64_t kRootCell = PDATCell::kUnderRoot;

// The walk over the cells.
class CellCursor {
 public:
  // A cursor at the root of cells[0..size]; cells may be null (no cells:
  // every step fails).
  CellCursor(const PDATCell* cells, int64_t size) : cells_(cells), size_(cells ? size : -1) {}

  // Back to the root.
  void Reset() {
    base_ = 0;
    cell_ = kRootCell;
  }

  // Moves to the child for dense index `index` (-1: no character). False,
  // the cursor unchanged, when the node has no such child.
  bool Step(int64_t index) {
    if (index == -1) return false;
    const int64_t cell = base_ + index;
    if (cell < 0 || cell > size_ || cells_[cell].check != cell_) return false;
    cell_ = cell;
    base_ = cells_[cell].ChildBase();
    return true;
  }
  // Step for an index read from a code table (-1: none).
  bool StepIndex(int32_t index) { return Step(index); }

  // The word-end tests, on the cell reached by the last successful step.
  // Segmentation: a word ends here and its walk may go on (negative base).
  bool EndsWordOnTheWay() const { return cells_[cell_].EndsWordOnTheWay(); }
  // SearchN, at the end of its text: a negative base or a leaf's 0.
  bool EndsWordAtTextEnd() const { return cells_[cell_].EndsWordAtTextEnd(); }
  // MatchLongest and prefix listing: a negative base, or 0 with a value.
  bool EndsWordInPrefix() const { return cells_[cell_].EndsWordInPrefix(); }
  // The node's word has no continuation (its |base| is its own cell).
  bool IsLeafWord() const { return base_ == cell_; }

  int64_t Cell() const { return cell_; }
  bool AtRoot() const { return cell_ == kRootCell; }
  int32_t Value() const { return cells_[cell_].value; }
  int32_t ValueAt(int64_t cell) const { return cells_[cell].value; }

 private:
  const PDATCell* cells_;
  int64_t size_;
  int64_t base_ = 0;
  int64_t cell_ = kRootCell;
};

// The walk over the links (modes 0 and 1 with a plain code table): the same
// steps, reading 8 bytes per cell; the value is read only at a word end.
class LinkCursor {
 public:
  LinkCursor(const PDATLinks& links, const PDATCell* cells, int64_t size)
      : link_(links.Data()), cells_(cells), size_(static_cast<uint64_t>(size)) {}

  void Reset() {
    base_ = 0;
    cell_ = static_cast<uint32_t>(kRootCell);
    entry_ = 0;
  }

  // As CellCursor::Step; any negative index (-1, a byte table's stop) fails.
  bool Step(int64_t index) { return index >= 0 && StepByte(index); }
  // Step for an index read from ByteIndex(): its stop, added to any base,
  // wraps past the size, so the bound test alone refuses it.
  PDATWALK_INLINE bool StepByte(int64_t index) { return StepTo(base_ + static_cast<uint64_t>(index)); }
  // Step for an index read from a code table (-1: none): zero-extended, a
  // negative index lands behind every base (at most size + 1), so the one
  // bound test refuses it too.
  PDATWALK_INLINE bool StepIndex(int32_t index) { return StepTo(base_ + static_cast<uint32_t>(index)); }
  // From any node, to the root's child that a RootStep() entry names (one
  // that is no lone mark): the step without its bound and check tests,
  // which the links made when they made the entry.
  void StepFromRoot(uint64_t rootStep) {
    cell_ = static_cast<uint32_t>(rootStep);
    base_ = static_cast<uint64_t>(PDATLinks::Base(rootStep));
    entry_ = rootStep;
  }

  bool EndsWordOnTheWay() const { return PDATLinks::Negative(entry_); }
  // The links cap |base| at size + 1, so a base of 0 stays 0.
  bool EndsWordAtTextEnd() const { return EndsWordOnTheWay() || base_ == 0; }
  bool EndsWordInPrefix() const { return EndsWordOnTheWay() || (base_ == 0 && cells_[cell_].value >= 0); }
  bool IsLeafWord() const { return base_ == cell_ || HoldsValue(); }

  int64_t Cell() const { return cell_; }
  bool AtRoot() const { return cell_ == static_cast<uint32_t>(kRootCell); }
  int32_t Value() const {
    return HoldsValue() ? static_cast<int32_t>(base_ - PDATLinks::kValueInBase) : cells_[cell_].value;
  }
  int32_t ValueAt(int64_t cell) const { return cells_[cell].value; }

 private:
  // Moves to `cell` when it lies in the cells and names the node as parent.
  PDATWALK_INLINE bool StepTo(uint64_t cell) {
    if (cell > size_) return false;
    const uint64_t e = link_[cell];
    if (static_cast<uint32_t>(e) != cell_) return false;
    cell_ = static_cast<uint32_t>(cell);
    base_ = static_cast<uint64_t>(PDATLinks::Base(e));
    entry_ = e;
    return true;
  }
  // A leaf that carries its value in place of its base (see PDATLinks).
  bool HoldsValue() const { return base_ >= static_cast<uint64_t>(PDATLinks::kValueInBase); }

  const uint64_t* link_;
  const PDATCell* cells_;
  uint64_t size_;
  uint64_t base_ = 0;
  uint32_t cell_ = static_cast<uint32_t>(kRootCell);
  uint64_t entry_ = 0;  // the last step's entry (0 at the root)
};

}  // namespace pdatwalk
