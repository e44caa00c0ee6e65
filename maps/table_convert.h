// A loaded translator's conversion: the walk's writer converts each token
// where the walk closes it, through the target table (source id -> first
// target word), into an output that each segment sizes ahead. A token with
// a short target costs no bounds test and one 8-byte move; its state stays
// in registers (nothing the output's stores could alias).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "code_tran.h"
#include "convert_loop.h"
#include "segment_walk.h"

namespace table_convert {

using TargetWord = CCodeTran::TargetWord;
using SourceSpan = CCodeTran::SourceSpan;

// Room the output keeps for a segment: every token (a byte or more) gives
// at most 8 bytes through the fast path (a short target), and the rare path
// makes room for what it writes beyond that; kRoom covers the 8-byte moves.
constexpr size_t kPerByte = 8;
constexpr size_t kRoom = 32;

// What changes from token to token.
struct State {
  char* o;  // the output's bytes
  size_t w;
  bool prevMarker;  // the previous token is exactly "^^"
};

// What the rare tokens need besides.
struct Rare {
  std::string* out;  // its size is the room o has
  convert_loop::TokenIds ids;
  std::vector<SourceSpan>* kept;
};

// Makes room for `need` bytes behind out[0, w); returns out's bytes.
char* Room(std::string& out, size_t w, size_t need);

// Any token the fast path leaves: its pieces as SearchN reads them, each
// converted, copied or marked; `rest` bytes of the segment follow it.
State RareToken(const Rare& rare, const TargetWord* table, size_t count, State st, const char* t, size_t len,
                size_t rest, int32_t walkId);

// SegmentWhole's writer over one segment of n bytes; the output has room
// for kPerByte * n + kRoom bytes when the segment starts. Inline: the
// tokens whose id the walk gives as SearchN would (no byte at most a space
// but a lone space, no mark or quote to drop) that become a short target,
// stay as they are (ASCII) or join a marked run (a one-byte piece of a
// character without a word), unless source spans are kept.
struct Writer {
  static constexpr bool kTakesIds = true;
  const TargetWord* table;
  size_t count;
  State st;
  size_t n;
  const Rare* rare;
  bool walkMisses;  // the walk's -1 is SearchN's
  bool keeps;       // source spans are kept: marked runs take the rare path
  int32_t spaceId;  // SearchN's id of a space

  [[gnu::always_inline]] void Token(const char* text, size_t s, size_t len, bool mayReadSlack, int32_t id) {
    const char* t = text + s;
    const unsigned char c = static_cast<unsigned char>(t[0]);
    if (len == 1) {
      if (c == ' ') id = spaceId;
      else if (c < ' ' || (id < 0 && !walkMisses)) return ToRare(t, len, s, id);
      if (id >= 0) {
        if (!Short(id)) return ToRare(t, len, s, id);
        Target(id, false);
        return;
      }
      if (c < 0x80) {
        st.o[st.w++] = static_cast<char>(c);
        st.prevMarker = false;
        return;
      }
      if (keeps) return ToRare(t, len, s, id);
      // "^^" c "^^", or c "^^" behind a run's closing marker taken back.
      char* o = st.o;
      size_t w = st.w;
      if (st.prevMarker) {
        w = w > 2 ? w - 2 : 0;
      } else {
        o[w] = o[w + 1] = '^';
        w += 2;
      }
      o[w] = static_cast<char>(c);
      o[w + 1] = o[w + 2] = '^';
      st.w = w + 3;
      st.prevMarker = true;
      return;
    }
    if (c == 0xEF || c == '"' || (id < 0 && !walkMisses) || convert_loop::TokenIds::AnyControlOrSpace(t, len))
      return ToRare(t, len, s, id);
    const bool marker = len == 2 && t[0] == '^' && t[1] == '^';
    if (id >= 0) {
      if (!Short(id)) return ToRare(t, len, s, id);
      Target(id, marker);
      return;
    }
    if (c >= 0x80) return ToRare(t, len, s, id);
    segwalk::CopyToken(st.o + st.w, t, len, mayReadSlack);
    st.w += len;
    st.prevMarker = marker;
  }

 private:
  // Whether the id has a target of at most 8 bytes.
  bool Short(int32_t id) const {
    return static_cast<uint32_t>(id) < count && table[id].present && table[id].length <= sizeof table[id].bytes;
  }
  void Target(int32_t id, bool marker) {
    std::memcpy(st.o + st.w, table[id].bytes, sizeof table[id].bytes);
    st.w += table[id].length;
    st.prevMarker = marker;  // a known word ends a marked run
  }
  void ToRare(const char* t, size_t len, size_t s, int32_t id) {
    st = RareToken(*rare, table, count, st, t, len, n - s - len, id);
  }
};

// Fills out with the conversion of the NUL-terminated text (a byte-order
// mark at its start skipped) through dict and targets (index: source id);
// the source spans to kept when given.
void Convert(const char* text, std::string& out, const CPDAT& dict, const std::vector<TargetWord>& targets,
             std::vector<SourceSpan>* kept);

}  // namespace table_convert
