#include "links.h"

#include <cstdlib>

#include "chars.h"

void PDATLinks::Clear() {
  decltype(m_Links)().swap(m_Links);
}

void PDATLinks::Assign(const PDATCell* cells, int32_t size, const int32_t* codeIndex, int32_t mode) {
  Clear();
  if (mode != CPDAT::kDoubleByte && mode != CPDAT::kByte) return;
  // A negative index other than -1 is an offset the fast walks do not expect.
  int32_t low = 0;
  for (int c = 0; c < 65536; ++c) low = codeIndex[c] < low ? codeIndex[c] : low;
  if (low < -1) return;
  for (int b = 0; b < 256; ++b) {
    const int code = mode == CPDAT::kDoubleByte ? chars::FoldCapital(b) : b;
    const bool white = chars::IsWhiteSpace(b);
    m_PlainByteIndex[b] = codeIndex[code];
    m_ByteIndex[b] = (white || codeIndex[code] == -1) ? kStop : codeIndex[code];
  }
  const uint64_t cap = static_cast<uint64_t>(size) + 1;
  m_Links.resize(static_cast<size_t>(size) + 1);
  uint64_t* out = m_Links.data();
  m_bZeroBase = false;
  for (int64_t i = 0; i <= size; ++i) {
    m_bZeroBase |= cells[i].base == 0;
    uint64_t mag = static_cast<uint64_t>(cells[i].ChildBase());
    if (mag > cap) mag = cap;
    out[i] = static_cast<uint32_t>(cells[i].check) | (mag << 32) | (cells[i].EndsWordOnTheWay() ? uint64_t{1} << 63 : 0);
  }
}
