// The translator's walk over UTF-8 text by whole characters. A byte-mode
// dictionary is walked a byte at a time; read by characters it cuts the
// same words wherever no word can end inside a character and the byte
// walk's other cuts inside a character only split text it leaves
// unconverted. Utf8WalkIsExact proves that of a dictionary once; the
// reader below is then used in its place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "segment_walk.h"

class CPDAT;

namespace utf8walk {

// Length of the UTF-8 sequence a lead byte starts (2 to 4), 0 for ASCII,
// continuation and bytes that lead nothing (C0, C1, F5-FF).
inline size_t SequenceLength(unsigned char c) {
  if (c < 0xC2) return 0;
  if (c < 0xE0) return 2;
  if (c < 0xF0) return 3;
  return c < 0xF5 ? 4 : 0;
}

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the character at t[p] of t[0..n): a lead byte with all its
// continuation bytes, else the byte alone (malformed or cut text).
inline size_t CharLength(const unsigned char* t, size_t p, size_t n) {
  const size_t k = SequenceLength(t[p]);
  if (k == 0 || k > n - p) return 1;
  for (size_t i = 1; i < k; ++i)
    if (!IsContinuation(t[p + i])) return 1;
  return k;
}

// True when walking `dict` by whole UTF-8 characters hands a converter the
// byte walk's tokens, except that a character the byte walk hands over one
// byte at a time, each unknown (-1), comes as one unknown token: byte
// mode with the fast walk whose -1 is final; no word (no cell with a
// negative base that a walk reaches) starts or ends inside a character;
// and every continuation byte has an index, since the byte walk glues the
// ASCII run behind a byte without index to it.
bool Utf8WalkIsExact(const CPDAT& dict);

// Reads one character (CharLength) and steps the byte trie over each of
// its bytes: unknown when a byte has no index, failed when a step fails.
template <class Inner>
struct Utf8Reader {
  static constexpr int kMode = Inner::kMode;
  static constexpr bool kFast = Inner::kFast;
  const int32_t* byteIndex;

  template <class Cursor>
  segwalk::Advance Step(Cursor& cur, const unsigned char* t, size_t p, size_t n, bool, size_t& len) const {
    const size_t k = CharLength(t, p, n);
    len = k;
    int32_t index[4];
    for (size_t i = 0; i < k; ++i)
      if ((index[i] = byteIndex[t[p + i]]) == -1) return segwalk::Advance::kUnknown;
    for (size_t i = 0; i < k; ++i)
      if (!cur.Step(index[i])) return segwalk::Advance::kFailed;
    return segwalk::Advance::kStepped;
  }
};

// Segments text[0..n) of a dictionary Utf8WalkIsExact proved, by
// characters, every token to the sink; false (nothing walked) when the
// dictionary's walk is not the fast byte walk.
template <class Sink>
bool SegmentUtf8(const CPDAT& dict, const char* text, size_t n, Sink& sink) {
  return PDATWalkAccess::WithWalk(dict, [&](const auto& reader, auto cursor) {
    using Reader = std::decay_t<decltype(reader)>;
    if constexpr (Reader::kMode == CPDAT::kByte && Reader::kFast) {
      segwalk::SegmentRange(Utf8Reader<Reader>{reader.byteIndex}, cursor, text, n, true, segwalk::SegPoint{},
                            segwalk::NeverStop{}, sink);
      return true;
    } else {
      return false;
    }
  });
}

}  // namespace utf8walk
