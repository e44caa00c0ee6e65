// The plain records a dictionary and its walks share: the cell of the
// double array and the character modes. Apart from pdat.h so that the walks'
// views of the cells need not include the dictionary class.
#pragma once

#include <cstdint>

// One cell of the double array, 12 bytes in memory and in the file. What
// its fields mean is read only through the predicates below.
struct PDATCell {
  int32_t base;   // child offset; negative when the node ends a word
  int32_t check;  // parent cell, -2 under the root, -1 when free
  int32_t value;  // word id ending here, -1 if none

  static constexpr int32_t kFree = -1;       // check of a free cell
  static constexpr int32_t kUnderRoot = -2;  // check of a child of the root

  bool IsFree() const { return check == kFree; }
  // The offset of the node's children: |base|.
  int64_t ChildBase() const { return base < 0 ? -static_cast<int64_t>(base) : base; }
  // A word ends here and the walk may go on (segmentation's test).
  bool EndsWordOnTheWay() const { return base < 0; }
  // A word ends here when the text ends here (Search's test: a leaf may
  // hold base 0).
  bool EndsWordAtTextEnd() const { return base <= 0; }
  // A word ends here on the way through a longer text (MatchLongest's test).
  bool EndsWordInPrefix() const { return base < 0 || (base == 0 && value >= 0); }
  // The word ending at cell `self` has no continuation (|base| is the cell).
  bool IsLeafAt(int64_t self) const { return base < 0 && -static_cast<int64_t>(base) == self; }
  // The base promises children: a node that ends no word, or a word end
  // other than a leaf.
  bool ClaimsChildrenAt(int64_t self) const { return base > 0 || (base < 0 && !IsLeafAt(self)); }
};
static_assert(sizeof(PDATCell) == 12, "PDATCell is the file's 12-byte record");

// The character modes of a dictionary, stored in its file: how NextChar cuts
// a text into character codes.
struct PDATMode {
  enum : int32_t { kDoubleByte = 0, kByte = 1, kNormalising = 2 };
  static constexpr bool IsMode(int64_t mode) { return mode >= kDoubleByte && mode <= kNormalising; }
};
