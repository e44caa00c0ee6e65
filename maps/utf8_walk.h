// The translator's walk of UTF-8 text over a byte-mode dictionary: the
// forward maximum match of segwalk::SegmentRange (byte mode, links view,
// whole text), token by token, with the first three steps of a token that
// starts with a three-byte character taken as one table lookup. Chinese
// text is almost all such characters, and most tokens are one or two of
// them, so most of the byte steps from the root become one lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "chars.h"
#include "links.h"
#include "pdat.h"
#include "walk.h"

namespace utf8walk {

// Where each three-byte character leads from the root of a byte-mode
// dictionary: entry k (k = the 16 payload bits of the bytes E0-EF, 80-BF,
// 80-BF) is the cell three byte steps down, when all three steps exist and
// neither node on the way ends a word (so the byte walk stands there in the
// same state: no word found, the first byte as its fallback token); else
// kNone. Made once per dictionary, through the bounds-checked cursor.
class FirstSteps {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  // False, and empty, when the dictionary has no links view in byte mode.
  bool Make(const CPDAT& dict) {
    table_.clear();
    const PDATLinks& links = dict.Links();
    if (dict.GetMode() != CPDAT::kByte || !links.Ready()) return false;
    const int32_t* bi = links.PlainByteIndex();
    pdatwalk::LinkCursor cur(links, dict.Cells(), dict.GetSize());
    table_.assign(size_t{1} << 16, kNone);
    for (unsigned b0 = 0xE0; b0 <= 0xEF; ++b0) {
      cur.Reset();
      if (!cur.StepIndex(bi[b0]) || cur.EndsWordOnTheWay()) continue;
      const uint32_t c0 = static_cast<uint32_t>(cur.Cell());
      for (unsigned b1 = 0x80; b1 <= 0xBF; ++b1) {
        cur.PlaceAt(c0);
        if (!cur.StepIndex(bi[b1]) || cur.EndsWordOnTheWay()) continue;
        const uint32_t c1 = static_cast<uint32_t>(cur.Cell());
        for (unsigned b2 = 0x80; b2 <= 0xBF; ++b2) {
          cur.PlaceAt(c1);
          if (cur.StepIndex(bi[b2])) table_[Key(b0, b1, b2)] = static_cast<uint32_t>(cur.Cell());
        }
      }
    }
    for (unsigned b = 0x80; b <= 0xBF; ++b) {
      cur.Reset();
      lone_[b] = bi[b] != -1 && !cur.StepIndex(bi[b]);
    }
    return true;
  }
  bool Ready() const { return !table_.empty(); }
  const uint32_t* Data() const { return table_.data(); }
  // Continuation bytes that have an index but no step from the root: a walk
  // that starts on one is a one-byte token with the -1 of no word.
  const bool* Lone() const { return lone_; }

  static uint32_t Key(unsigned b0, unsigned b1, unsigned b2) {
    return ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
  }

 private:
  std::vector<uint32_t> table_;
  bool lone_[256] = {};
};

// Segments text[0, n) as segwalk::SegmentText(dict, text, n, kBytes, sink)
// does for a byte-mode dictionary with its links view (the one `steps` was
// made from), handing the sink the same Put, Tab and Id calls (one Put per
// token).
template <class Sink>
void Segment(const CPDAT& dict, const FirstSteps& steps, const char* text, size_t n, Sink& sink) {
  const PDATLinks& links = dict.Links();
  const int32_t* bi = links.PlainByteIndex();
  const uint32_t* first = steps.Data();
  pdatwalk::LinkCursor cur(links, dict.Cells(), dict.GetSize());
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  auto token = [&](size_t s, size_t len, int32_t id) __attribute__((always_inline)) {
    sink.Put(text + s, len);
    sink.Tab();
    sink.Id(id);
  };
  // A one-byte token with no step from the root: the ASCII run behind it
  // goes along unless it is a delimiter, or a byte >= 0x80 with an index.
  auto alone = [&](size_t s, bool unknown) __attribute__((always_inline)) {
    size_t e = s + 1;
    const unsigned char b = t[s];
    if (!chars::IsSegDelimiter(b) && (unknown || b < 0x80))
      while (e < n && t[e] < 0x80 && !chars::IsSegDelimiter(t[e])) ++e;
    token(s, e - s, -1);
    return e;
  };
  const bool* lone = steps.Lone();
  // A three-byte character at s whose walk gave only its first byte: when
  // neither of the other two begins a walk, they are tokens of their own
  // (as the restarts on them would find).
  auto rest = [&](size_t s) __attribute__((always_inline)) {
    if (!lone[t[s + 1]] || !lone[t[s + 2]]) return s + 1;
    token(s + 1, 1, -1);
    token(s + 2, 1, -1);
    return s + 3;
  };
  size_t s = 0;
  while (s < n) {
    cur.Reset();
    const unsigned b = t[s];
    size_t p;
    uint32_t c3 = FirstSteps::kNone;
    const bool three = b - 0xE0u < 0x10u && s + 2 < n && (t[s + 1] & 0xC0) == 0x80 && (t[s + 2] & 0xC0) == 0x80;
    if (three) c3 = first[FirstSteps::Key(b, t[s + 1], t[s + 2])];
    if (c3 != FirstSteps::kNone) {
      cur.PlaceAt(c3);
      p = s + 3;
    } else {
      const int32_t index = bi[b];
      if (index == -1 || !cur.StepIndex(index)) {
        // Its byte >= 0x80 takes no run: the next one is a continuation.
        s = three ? (token(s, 1, -1), rest(s)) : alone(s, index == -1);
        continue;
      }
      p = s + 1;
    }
    // m: the longest word's bytes, else the first byte's; wordCell its cell.
    size_t m = 1;
    int64_t wordCell = -1;
    int32_t leafId = -1;
    while (true) {
      if (cur.EndsWordOnTheWay()) {
        m = p - s;
        wordCell = cur.Cell();
        if (cur.IsLeafWord()) {
          leafId = cur.Value();  // most leaves carry it in their link: no cell read
          break;
        }
      }
      if (p >= n) break;
      const int32_t index = bi[t[p]];
      // A byte without index or without a step ends the walk; the bytes
      // behind the token are read again.
      if (index == -1 || !cur.StepIndex(index)) break;
      ++p;
    }
    if (wordCell < 0 && three) {
      token(s, 1, -1);
      s = rest(s);
      continue;
    }
    token(s, m, leafId >= 0 ? leafId : wordCell >= 0 ? cur.ValueAt(wordCell) : -1);
    s += m;
  }
}

}  // namespace utf8walk
