#include "utf8_walk.h"

#include <vector>

#include "pdat.h"

namespace utf8walk {

namespace {

// What a path of bytes from the root is, as UTF-8: complete characters, or
// inside one with 1 to 3 continuation bytes still to come, or not UTF-8.
constexpr int8_t kComplete = 0;
constexpr int8_t kBroken = -1;
constexpr int8_t kUnresolved = -2;
constexpr int8_t kVisiting = -3;

// Byte classes of one dense index (several bytes may share one).
enum : uint8_t { kAscii = 1, kCont = 2, kLead2 = 4, kLead3 = 8, kLead4 = 16, kNoLead = 32 };

uint8_t ClassOf(unsigned char b) {
  if (b < 0x80) return kAscii;
  if (IsContinuation(b)) return kCont;
  switch (SequenceLength(b)) {
    case 2: return kLead2;
    case 3: return kLead3;
    case 4: return kLead4;
    default: return kNoLead;
  }
}

// The state behind a byte of class `cls` after state `before`.
int8_t After(int8_t before, uint8_t cls) {
  if (before == kBroken) return kBroken;
  switch (cls) {
    case kAscii: return before == kComplete ? kComplete : kBroken;
    case kCont: return before > 0 ? static_cast<int8_t>(before - 1) : kBroken;
    case kLead2: return before == kComplete ? 1 : kBroken;
    case kLead3: return before == kComplete ? 2 : kBroken;
    case kLead4: return before == kComplete ? 3 : kBroken;
    default: return kBroken;  // a byte that leads nothing, or an index shared by bytes of different classes
  }
}

}  // namespace

bool Utf8WalkIsExact(const CPDAT& dict) {
  if (dict.GetMode() != CPDAT::kByte || !dict.WalkMissesAreSearchMisses()) return false;
  const int32_t* byteIndex = PDATWalkAccess::WithWalk(dict, [](const auto& reader, auto) -> const int32_t* {
    using Reader = std::decay_t<decltype(reader)>;
    if constexpr (Reader::kMode == CPDAT::kByte && Reader::kFast) return reader.byteIndex;
    else return nullptr;
  });
  const PDATCell* cells = dict.Cells();
  const int64_t size = dict.GetSize();
  if (!byteIndex || !cells || size < 0) return false;
  for (int b = 0x80; b < 0xC0; ++b)
    if (byteIndex[b] == -1) return false;

  // The class of every dense index a byte has.
  std::vector<uint8_t> classes;
  for (int b = 0; b < 256; ++b) {
    const int32_t index = byteIndex[b];
    if (index < 0) continue;
    if (static_cast<size_t>(index) >= classes.size()) classes.resize(static_cast<size_t>(index) + 1, 0);
    classes[static_cast<size_t>(index)] |= ClassOf(static_cast<unsigned char>(b));
  }
  auto classAt = [&](int64_t index) -> uint8_t {
    if (index < 0 || static_cast<size_t>(index) >= classes.size()) return 0;  // no byte leads here
    const uint8_t c = classes[static_cast<size_t>(index)];
    return (c & (c - 1)) ? static_cast<uint8_t>(kNoLead) : c;  // bytes of two classes: not provable
  };

  // The state of every cell in use, each resolved once up its check links
  // (cells come from a file: links are checked; a cycle or a broken link
  // makes a cell broken, which only makes the proof fail).
  const size_t count = static_cast<size_t>(size) + 1;
  std::vector<int8_t> state(count, kUnresolved);
  std::vector<int64_t> chain;
  for (size_t start = 0; start < count; ++start) {
    if (state[start] != kUnresolved) continue;
    // Climb to a resolved cell or the root...
    int8_t above = kBroken;
    chain.clear();
    for (int64_t c = static_cast<int64_t>(start);;) {
      const int8_t known = state[static_cast<size_t>(c)];
      if (known >= kBroken) {
        above = known;
        break;
      }
      if (known == kVisiting) break;
      state[static_cast<size_t>(c)] = kVisiting;
      chain.push_back(c);
      const int32_t check = cells[c].check;
      if (check == PDATCell::kUnderRoot) {
        above = kComplete;
        break;
      }
      if (check < 0 || check > size) break;
      c = check;
    }
    // ...and resolve on the way down: each cell hangs under the next one.
    for (size_t k = chain.size(); k-- > 0;) {
      const int64_t cell = chain[k];
      const int32_t check = cells[cell].check;
      const int64_t base = check == PDATCell::kUnderRoot ? 0 : cells[check].ChildBase();
      above = above == kBroken ? kBroken : After(above, classAt(cell - base));
      state[static_cast<size_t>(cell)] = above;
    }
  }
  // Every word end (the walk's test) must close a character; a word end no
  // walk reaches is refused too, which costs only the faster walk.
  for (size_t c = 0; c < count; ++c)
    if (!cells[c].IsFree() && cells[c].EndsWordOnTheWay() && state[c] != kComplete) return false;
  return true;
}

}  // namespace utf8walk
