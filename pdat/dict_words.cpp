/*
 * Inverts the dictionary's code table at construction, settles for each cell whether its check
 * links lead to the root, then lists the word-ending cells sorted by id. LinkIndex and CodeOf
 * together turn one link back into its character, both when Resolve validates a path and when
 * WordAt spells it. The dictionary is held by reference, so it must outlive this object.
 */
#include "dict_words.h"

#include <algorithm>

#include "chars.h"
#include "pdat.h"

bool DictWords::ModeCanProduce(int32_t mode, int32_t code) {
  if (code <= 0 || code > 0xFFFF) return false;  // words never hold a zero byte
  if (mode == CPDAT::kByte) return code <= 0xFF;
  if (chars::FoldCapital(code) != code) return false;  // folded to small letters
  if (code <= 0xFF) return true;
  // The high byte must be a lead byte: 0xB0A1 passes, 0x41A1 does not.
  return chars::IsLeadByte(static_cast<unsigned>(code >> 8)) && (code & 0xFF) != 0;
}

void DictWords::AppendCode(int32_t code, std::string& out) {
  if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
}

DictWords::DictWords(const CPDAT& dict) : dict_(dict), size_(dict.GetSize()) {
  const int32_t* index = dict.CodeIndex();
  const int32_t cells = size_ + 1;
  // Dense indices lie below the cell count wherever a link can use them.
  for (int32_t code = 0; code < 65536; ++code) {
    int32_t i = index[code];
    if (i < 0 || i >= cells || !ModeCanProduce(dict.GetMode(), code)) continue;
    if (static_cast<size_t>(i) >= codeOf_.size()) codeOf_.resize(static_cast<size_t>(i) + 1, -1);
    // Where several codes share an index the lowest wins, because codes are visited in ascending
    // order.
    if (codeOf_[i] == -1) codeOf_[i] = code;
  }
  state_.assign(static_cast<size_t>(cells), kUnknown);
  const PDATCell* c = dict.Cells();
  for (int32_t k = 0; k < cells; ++k) {
    Resolve(k);
    if (state_[k] == kReaches && c[k].EndsWordAtTextEnd() && c[k].value >= 0) words_.push_back({c[k].value, k});
  }
  std::sort(words_.begin(), words_.end(),
            [](const WordCell& a, const WordCell& b) { return a.id != b.id ? a.id < b.id : a.cell < b.cell; });
}

int32_t DictWords::CodeOf(int64_t denseIndex) const {
  if (denseIndex < 0 || denseIndex >= static_cast<int64_t>(codeOf_.size())) return -1;
  return codeOf_[static_cast<size_t>(denseIndex)];
}

bool DictWords::HasId(int32_t id) const {
  auto it = std::lower_bound(words_.begin(), words_.end(), id,
                             [](const WordCell& w, int32_t v) { return w.id < v; });
  return it != words_.end() && it->id == id;
}

int64_t DictWords::LinkIndex(int32_t cell) const {
  const PDATCell* c = dict_.Cells();
  const int32_t parent = c[cell].check;
  if (parent == PDATCell::kUnderRoot) return cell;
  if (parent < 0 || parent > size_) return -1;
  // Cell 197 under a parent whose ChildBase is 100 gives 97. A cell below the base gives a
  // negative index, which CodeOf answers with -1.
  return cell - c[parent].ChildBase();
}

bool DictWords::LinkValid(int32_t cell) const {
  const PDATCell* c = dict_.Cells();
  const int32_t parent = c[cell].check;
  if (parent != PDATCell::kUnderRoot && (parent < 0 || parent > size_ || c[parent].IsFree())) return false;
  return CodeOf(LinkIndex(cell)) != -1;
}

void DictWords::Resolve(int32_t cell) {
  if (state_[cell] != kUnknown) return;
  // Walk up iteratively, marking the path, until the root or a known cell.
  std::vector<int32_t> path;
  PathState result = kBroken;
  int32_t k = cell;
  while (true) {
    if (state_[k] == kReaches || state_[k] == kBroken) {
      result = state_[k];
      break;
    }
    // Finished walks leave no kVisiting behind, so meeting one means this walk has looped.
    if (state_[k] == kVisiting) {
      cycleCells_.push_back(k);
      result = kBroken;
      break;
    }
    if (!LinkValid(k)) {
      result = kBroken;
      state_[k] = kBroken;
      break;
    }
    state_[k] = kVisiting;
    path.push_back(k);
    const int32_t parent = dict_.Cells()[k].check;
    if (parent == -2) {
      result = kReaches;
      break;
    }
    // LinkValid has already bounded the parent to 0 .. size_, so it can index state_.
    k = parent;
  }
  for (int32_t p : path) state_[p] = result;
}

std::string DictWords::WordAt(int32_t cell) const {
  std::vector<int32_t> codes;
  // Only -2 ends this loop, hence the need for a cell that reaches the root. Codes come out last
  // character first and are reversed below.
  for (int32_t k = cell; k != -2; k = dict_.Cells()[k].check) codes.push_back(CodeOf(LinkIndex(k)));
  std::string word;
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) AppendCode(*it, word);
  return word;
}

