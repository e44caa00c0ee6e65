// The words of a loaded dictionary, rebuilt from its cells: every cell that
// ends a word is followed up its check links to the root, and each link's
// dense index (cell minus the parent's base) is turned back into a character
// code through the reverse of the code table. Cells come from untrusted
// files, so every link is checked and cycles are caught.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPDAT;

// A cell that ends a word with an id.
struct WordCell {
  int32_t id;
  int32_t cell;
};

class DictWords {
 public:
  // How a cell's path up to the root turned out.
  enum PathState : uint8_t { kUnknown, kVisiting, kReaches, kBroken };

  explicit DictWords(const CPDAT& dict);

  // Cells whose path reaches the root and that end a word with an id >= 0
  // (as Search sees them: base 0 or below), ordered by id, then cell.
  const std::vector<WordCell>& Words() const { return words_; }

  // Whether the cell's check links lead to the root through valid links.
  bool Reaches(int32_t cell) const { return state_[static_cast<size_t>(cell)] == kReaches; }
  // The cell's own link state before its ancestors are considered: true when
  // the cell is in use and its check names the root or a cell in use and the
  // implied dense index has a character.
  bool LinkValid(int32_t cell) const;
  // Cells at which a walk up the check links came back to itself.
  const std::vector<int32_t>& CycleCells() const { return cycleCells_; }

  // Whether some reachable cell ends a word with this id.
  bool HasId(int32_t id) const;

  // The bytes of the path to `cell` (which must reach the root).
  std::string WordAt(int32_t cell) const;

  // The character code of a dense index, -1 when no code has it (codes that
  // the mode cannot produce are left out).
  int32_t CodeOf(int64_t denseIndex) const;

  // Bytes of a character code under the dictionary's mode.
  static void AppendCode(int32_t code, std::string& out);

  // Whether the mode's decoder can ever produce `code`.
  static bool ModeCanProduce(int32_t mode, int32_t code);

  // Dense index of the link into `cell` (cell minus its parent's base), or
  // -1 when the cell is free or its check is out of range.
  int64_t LinkIndex(int32_t cell) const;

 private:
  void Resolve(int32_t cell);

  const CPDAT& dict_;
  int32_t size_;
  std::vector<int32_t> codeOf_;  // dense index -> code
  std::vector<PathState> state_;
  std::vector<WordCell> words_;
  std::vector<int32_t> cycleCells_;
};

