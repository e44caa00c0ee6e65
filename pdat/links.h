// PDATLinks: the part of the cells that the walks of lookup and segmentation
// read at every character, 8 bytes per cell instead of 12, and the code table
// of single bytes folded for the mode. Load and Build name the cells; the
// view itself is made when a walk first asks for it, so that a build that
// only saves its file never pays for it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "pdat_cell.h"
#include "uninit_allocator.h"

class PDATLinks {
 public:
  // Marks a byte whose index is -1 or which is white space (9, 10, 13, 32):
  // any base plus it is negative, so a walk leaves its fast path on it.
  static constexpr int64_t kStop = -(int64_t{1} << 40);

  // Names cells[0..size] under the code table and mode as the source of the
  // view; both must stay as they are until the next Assign or Clear. The
  // fast walks apply only to modes 0 and 1 with a table whose entries are -1
  // or not negative (anything Build writes) and fewer than 2^30 - 1 cells;
  // otherwise Ready() is false.
  // Not to be called while a walk may run.
  void Assign(const PDATCell* cells, int32_t size, const int32_t* codeIndex, int32_t mode);
  void Clear();

  // Makes the view on first call (safe from several threads at once).
  bool Ready() const {
    Settle();
    return !m_Links.empty();
  }
  // Some cell has a base of 0: a word end that Search sees and segmentation
  // does not (only a leaf in cell 0 is built that way).
  bool HasZeroBase() const {
    Settle();
    return m_bZeroBase;
  }
  // The accessors below are for walks that asked Ready() first.
  const uint64_t* Data() const { return m_Links.data(); }
  // Dense index of each single-byte character (A-Z folded in mode 0), or kStop.
  const int64_t* ByteIndex() const { return m_ByteIndex; }
  // The same without the white-space stops: the index as the code table has it.
  const int32_t* PlainByteIndex() const { return m_PlainByteIndex; }
  // The segmentation walk's first step for each single byte read as one
  // character: the root child's entry with its cell in place of its check
  // (every root child names the root), or a lone mark when the walk from the
  // root fails on the byte (see IsLone).
  const uint64_t* RootStep() const { return m_RootStep; }
  // The same for each two-byte character of mode 0, at its code - 0x8000
  // (a lead byte is 0x80 or above); empty in mode 1.
  const uint64_t* RootPairStep() const { return m_RootPairStep.data(); }
  // Mode 1: three byte steps from the root at once, for a three-byte UTF-8
  // character (lead E0-EF, two continuation bytes) at TripleKey: the entry
  // of the cell they reach as RootStep has it, when all three steps exist
  // and neither node on the way ends a word (so a walk stands there as the
  // byte walk would: no word found yet); else a lone mark (IsLone), and the
  // walk steps byte by byte. Only leads whose RootStep entry has
  // kTripleLead have entries that are no lone mark. Empty in mode 0.
  const uint64_t* RootTripleStep() const { return m_RootTripleStep.data(); }
  // Mode 1, for walks that read whole characters: two byte steps from the
  // root at once for each lead byte 0x80 or above and any second byte, at
  // PairCode - 0x8000 as RootPairStep; the entry of the cell they reach as
  // RootStep has it, or a lone mark when a step fails. A word that ends
  // behind the first byte does not stop them: such a walk cannot end a word
  // inside a character. Made on first call (256 KiB), so only a dictionary
  // walked so pays for it; null in mode 0. For walks that asked Ready().
  const uint64_t* RootBytePairStep() const;
  // The three bytes of a word read little-endian (lead in the low byte) are
  // such a character when this holds.
  static bool IsTriple(uint32_t w) { return (w & 0xC0C0F0u) == 0x8080E0u; }
  static uint32_t TripleKey(uint32_t w) { return ((w & 0x0Fu) << 12) | ((w >> 2) & 0xFC0u) | ((w >> 16) & 0x3Fu); }

  // One entry: check in the low 32 bits; bit 32 set when the base is
  // negative; above it |base|, capped at size + 1 (a base beyond the cells
  // leads nowhere either way), so that one shift reads it. A leaf word whose
  // value is in [0, kValueInBase) and under which no cell names it as parent
  // holds kValueInBase + value in place of its base (its own cell, which
  // says nothing more): the walk that reaches it has the value without
  // reading the cells, and since the view is made only for sizes below
  // kValueInBase - 1, that base still leads past every cell.
  static constexpr int64_t kValueInBase = int64_t{1} << 30;
  static int32_t Check(uint64_t e) { return static_cast<int32_t>(static_cast<uint32_t>(e)); }
  static int64_t Base(uint64_t e) { return static_cast<int64_t>(e >> 33); }
  static bool Negative(uint64_t e) { return ((e >> 32) & 1) != 0; }
  // RootStep's marks: the byte is a token by itself, and with LoneTakesRun
  // it takes the ASCII run behind it along (no delimiter, and without index
  // or below 0x80). No cell index reaches these low 32 bits.
  static constexpr uint32_t kLoneRun = 0xFFFFFFFF, kLoneAlone = 0xFFFFFFFE;
  static bool IsLone(uint64_t e) { return static_cast<uint32_t>(e) >= kLoneAlone; }
  static bool LoneTakesRun(uint64_t e) { return static_cast<uint32_t>(e) == kLoneRun; }
  // Set in the cell of a RootStep entry (no cell index reaches these bits)
  // of a lead byte that RootTripleStep has steps for. The lone marks have
  // them set too, so one test finds both (IsMarked): a walk on any other
  // byte pays nothing for the look at the bytes behind it.
  static constexpr uint64_t kTripleLead = 0xC0000000u;
  static bool IsMarked(uint64_t e) { return static_cast<uint32_t>(e) >= kTripleLead; }
  static bool IsTripleLead(uint64_t e) { return IsMarked(e) && !IsLone(e); }

 private:
  void Settle() const {
    if (!m_bSettled.load(std::memory_order_acquire)) Make();
  }
  void Make() const;
  void MakeTriples(const uint64_t* out, uint64_t cap) const;
  int64_t Child(const uint64_t* out, uint64_t cap, uint64_t e, uint32_t cell, unsigned b) const;

  struct Source {
    const PDATCell* cells = nullptr;
    int32_t size = 0;
    const int32_t* codeIndex = nullptr;
    int32_t mode = -1;
  };
  Source m_Source;  // nothing to make while cells is null
  mutable std::vector<uint64_t, UninitAllocator<uint64_t>> m_Links;
  mutable int64_t m_ByteIndex[256] = {};
  mutable int32_t m_PlainByteIndex[256] = {};
  mutable uint64_t m_RootStep[256] = {};
  mutable std::vector<uint64_t, UninitAllocator<uint64_t>> m_RootPairStep;
  mutable std::vector<uint64_t, UninitAllocator<uint64_t>> m_RootTripleStep;
  mutable std::vector<uint64_t, UninitAllocator<uint64_t>> m_RootBytePairStep;
  mutable std::atomic<bool> m_bBytePairs{false};
  mutable bool m_bZeroBase = false;
  mutable std::atomic<bool> m_bSettled{true};
  std::unique_ptr<std::mutex> m_pMaking = std::make_unique<std::mutex>();
};
