/*
 * Packs each dictionary cell into one 64-bit entry and precomputes the first steps from the root,
 * so that a walk can test a child with one addition and one comparison of parents. Assign only
 * records the source; Make builds the tables later, once, under a mutex, and publishes them
 * through m_bSettled. The table of byte pairs is put off further, until RootBytePairStep is first
 * called, and has its own flag under the same mutex. Modes other than double-byte and byte get no
 * tables.
 */
#include "links.h"

#include <vector>

#include "chars.h"

// Swapping with empty temporaries gives the memory back, which clear() would not. With no source
// there is nothing to make, so the state counts as settled. No lock is taken, so no walk may be
// running.
void PDATLinks::Clear() {
  decltype(m_Links)().swap(m_Links);
  decltype(m_RootPairStep)().swap(m_RootPairStep);
  decltype(m_RootTripleStep)().swap(m_RootTripleStep);
  decltype(m_RootBytePairStep)().swap(m_RootBytePairStep);
  m_bBytePairs.store(false, std::memory_order_release);
  m_bZeroBase = false;
  m_Source = Source();
  m_bSettled.store(true, std::memory_order_release);
}

// The cells and the code index are read only when Make runs, so they must stay in place until
// then.
void PDATLinks::Assign(const PDATCell* cells, int32_t size, const int32_t* codeIndex, int32_t mode) {
  Clear();
  if (mode != PDATMode::kDoubleByte && mode != PDATMode::kByte) return;
  m_Source = Source{cells, size, codeIndex, mode};
  m_bSettled.store(false, std::memory_order_release);
}

void PDATLinks::Make() const {
  std::lock_guard<std::mutex> hold(*m_pMaking);
  if (m_bSettled.load(std::memory_order_acquire)) return;  // another walk made it meanwhile
  const Source& s = m_Source;
  // A negative index other than -1 is an offset the fast walks do not expect.
  int32_t low = 0;
  for (int c = 0; c < 65536; ++c) low = s.codeIndex[c] < low ? s.codeIndex[c] : low;
  // The size limit keeps cap below kValueInBase, which the values stored in leaves rely on. If
  // either test fails, m_Links stays empty but the state is still settled, so the attempt is not
  // repeated.
  if (low >= -1 && s.size < kValueInBase - 1) {
    for (int b = 0; b < 256; ++b) {
      const int code = s.mode == PDATMode::kDoubleByte ? chars::FoldCapital(b) : b;
      const bool white = chars::IsWhiteSpace(b);
      m_PlainByteIndex[b] = s.codeIndex[code];
      // White space stops a walk in this table, while m_PlainByteIndex keeps its real index.
      m_ByteIndex[b] = (white || s.codeIndex[code] == -1) ? kStop : s.codeIndex[code];
    }
    const uint64_t cap = static_cast<uint64_t>(s.size) + 1;
    // Cells some cell names as its parent: a leaf among them keeps its base.
    std::vector<uint8_t> parent(static_cast<size_t>(s.size) + 1);
    for (int64_t i = 0; i <= s.size; ++i) {
      const int32_t check = s.cells[i].check;
      if (check >= 0 && check <= s.size) parent[static_cast<size_t>(check)] = 1;
    }
    m_Links.resize(static_cast<size_t>(s.size) + 1);
    uint64_t* out = m_Links.data();
    m_bZeroBase = false;
    for (int64_t i = 0; i <= s.size; ++i) {
      const PDATCell& c = s.cells[i];
      m_bZeroBase |= c.base == 0;
      uint64_t mag = static_cast<uint64_t>(c.ChildBase());
      // A base beyond the cells becomes cap, so adding any index fails the bounds check in Child.
      if (mag > cap) mag = cap;
      // A childless leaf carries its value in the base field. As kValueInBase exceeds cap, a step
      // from such an entry is out of bounds and finds no child.
      if (c.IsLeafAt(i) && c.value >= 0 && c.value < kValueInBase && !parent[static_cast<size_t>(i)])
        mag = static_cast<uint64_t>(kValueInBase + c.value);
      // Bits 0 to 31 hold the check, bit 32 the word-end mark, and the bits from 33 up the base or
      // value.
      out[i] = static_cast<uint32_t>(c.check) | (mag << 33) | (c.EndsWordOnTheWay() ? uint64_t{1} << 32 : 0);
    }
    // The root's children lie in the cells of their indices and name the
    // root; any other index (none, beyond the cells, another parent) fails.
    auto rootStep = [&](int32_t index, bool run) -> uint64_t {
      if (index >= 0 && index <= s.size && Check(out[index]) == PDATCell::kUnderRoot)
        return (out[index] & ~uint64_t{0xFFFFFFFF}) | static_cast<uint32_t>(index);
      return run ? kLoneRun : kLoneAlone;
    };
    for (int b = 0; b < 256; ++b) {
      const int32_t index = m_PlainByteIndex[b];
      m_RootStep[b] = rootStep(index, !chars::IsSegDelimiter(static_cast<unsigned char>(b)) && (index == -1 || b < 0x80));
    }
    // A two-byte character takes no run along.
    m_RootPairStep.clear();
    if (s.mode == PDATMode::kDoubleByte) {
      m_RootPairStep.resize(0x8000);
      // Slots start at code 0x8000, so 0xB0A1 is found at 0x30A1.
      for (int c = 0x8000; c < 0x10000; ++c) m_RootPairStep[static_cast<size_t>(c - 0x8000)] = rootStep(s.codeIndex[c], false);
    }
    m_RootTripleStep.clear();
    if (s.mode == PDATMode::kByte) MakeTriples(out, cap);
  }
  m_bSettled.store(true, std::memory_order_release);
}

// The child of the node whose entry is `e` (standing in cell `cell`) for
// byte b, as the cursor steps: in 64 bits, bounds-checked; -1 for none.
int64_t PDATLinks::Child(const uint64_t* out, uint64_t cap, uint64_t e, uint32_t cell, unsigned b) const {
  // An index of -1 becomes 4294967295 here, and the 64-bit sum cannot wrap, so it fails the bounds
  // check.
  const uint64_t c = static_cast<uint64_t>(Base(e)) + static_cast<uint32_t>(m_PlainByteIndex[b]);
  if (c >= cap || static_cast<uint32_t>(out[c]) != cell) return -1;
  return static_cast<int64_t>(c);
}

// Make must have run first, since this reads its entries. The flag is tested again under the lock
// so that only one thread fills the table; the release store pairs with the acquire load above.
const uint64_t* PDATLinks::RootBytePairStep() const {
  if (m_Source.mode != PDATMode::kByte || m_Links.empty()) return nullptr;
  if (!m_bBytePairs.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> hold(*m_pMaking);
    if (!m_bBytePairs.load(std::memory_order_relaxed)) {
      const uint64_t* out = m_Links.data();
      const uint64_t cap = static_cast<uint64_t>(m_Source.size) + 1;
      m_RootBytePairStep.assign(0x8000, kLoneAlone);
      for (unsigned b0 = 0x80; b0 <= 0xFF; ++b0) {
        const uint64_t e0 = m_RootStep[b0];
        if (IsLone(e0)) continue;
        // MakeTriples may have set kTripleLead in this entry; it has to come off before the number
        // is compared with a check.
        const uint32_t c0 = static_cast<uint32_t>(e0) & ~static_cast<uint32_t>(kTripleLead);
        for (unsigned b1 = 0; b1 <= 0xFF; ++b1) {
          const int64_t c1 = Child(out, cap, e0, c0, b1);
          // Bytes 0xE4 0xB8 go to slot 0x64B8.
          if (c1 >= 0) m_RootBytePairStep[(b0 - 0x80) << 8 | b1] = (out[c1] & ~uint64_t{0xFFFFFFFF}) | static_cast<uint32_t>(c1);
        }
      }
      m_bBytePairs.store(true, std::memory_order_release);
    }
  }
  return m_RootBytePairStep.data();
}

// Covers the byte ranges of three-byte UTF-8 characters: 16 leads times 64 times 64 gives the
// 65536 slots. Paths that do not exist keep kLoneAlone.
void PDATLinks::MakeTriples(const uint64_t* out, uint64_t cap) const {
  auto child = [&](uint64_t e, uint32_t cell, unsigned b) { return Child(out, cap, e, cell, b); };
  m_RootTripleStep.assign(size_t{1} << 16, kLoneAlone);
  for (unsigned b0 = 0xE0; b0 <= 0xEF; ++b0) {
    uint64_t& e0 = m_RootStep[b0];
    if (IsLone(e0) || Negative(e0)) continue;
    // Taken before kTripleLead is set in e0, so it stays a plain cell number throughout the loops.
    const uint32_t c0 = static_cast<uint32_t>(e0);
    for (unsigned b1 = 0x80; b1 <= 0xBF; ++b1) {
      const int64_t c1 = child(e0, c0, b1);
      if (c1 < 0 || Negative(out[c1])) continue;
      for (unsigned b2 = 0x80; b2 <= 0xBF; ++b2) {
        const int64_t c2 = child(out[c1], static_cast<uint32_t>(c1), b2);
        if (c2 < 0) continue;
        const uint32_t key = TripleKey(b0 | b1 << 8 | b2 << 16);
        m_RootTripleStep[key] = (out[c2] & ~uint64_t{0xFFFFFFFF}) | static_cast<uint32_t>(c2);
        e0 |= kTripleLead;
      }
    }
  }
}
