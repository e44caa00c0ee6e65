// The character decoders of the three modes (NextChar), inlined for the two
// plain modes so that the walks of lookup and segmentation pay no call per
// character; mode 2 goes through NextChar.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chars.h"
#include "pdat.h"

template <int Mode>
inline int32_t DecodeChar(const CPDAT& d, const char* text, size_t p, size_t n, int32_t& consumed) {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  if (Mode == CPDAT::kByte) {
    consumed = 1;
    return t[p];
  }
  if (Mode == CPDAT::kDoubleByte) return chars::FoldCapital(chars::DoubleByteUnit(t, p, n, consumed));
  return d.NextChar(text, p, n, consumed);
}
