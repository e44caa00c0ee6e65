// A loaded translator's conversion: the walk's writer converts each token
// where the walk closes it, through the target table (source id -> first
// target word), into an output that grows as it is written (by doubling, so
// never much beyond twice what it needs). A token with a short target costs
// one room test and one 8-byte move; its state stays in registers (nothing
// the output's stores could alias).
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

// Room each token asks for beyond its own length before it is written: the
// fast path writes at most max(len, 8) bytes (a target's 8-byte move, a
// marked byte's 5) or, copying, max(len, segwalk::kSlack); kRoom also holds
// the line end behind a segment. The rare path tests its own appends.
constexpr size_t kRoom = 32;
static_assert(kRoom >= segwalk::kSlack + 1 && kRoom >= 8 + 1, "room for the fast path's moves and a line end");

// What changes from token to token.
struct State {
  char* o;  // the output's bytes, Rare::out->size() of them
  size_t w;
  bool prevMarker;  // the previous token is exactly "^^"
};

// What the rare tokens need besides.
struct Rare {
  std::string* out;
  convert_loop::TokenIds ids;
  std::vector<SourceSpan>* kept;
};

// Makes room for `need` bytes behind out[0, w) (doubling out at least);
// returns out's bytes.
[[gnu::noinline]] char* Room(std::string& out, size_t w, size_t need);

// Any token the fast path leaves: its pieces as SearchN reads them, each
// through convert_loop::PutPiece.
State RareToken(const Rare& rare, const TargetWord* table, size_t count, State st, const char* t, size_t len,
                int32_t walkId);

// SegmentWhole's writer over one segment. Inline: the
// tokens whose id the walk gives as SearchN would (no byte at most a space
// but a lone space, no mark or quote to drop) that become a short target,
// stay as they are (ASCII) or join a marked run (a one-byte piece of a
// character without a word), unless source spans are kept.
struct Writer {
  static constexpr bool kTakesIds = true;
  const TargetWord* table;
  size_t count;
  State st;
  size_t cap;  // the output's size; kept out of State, which the rare path copies
  const Rare* rare;
  bool walkMisses;  // the walk's -1 is SearchN's
  bool keeps;       // source spans are kept: marked runs take the rare path
  int32_t spaceId;  // SearchN's id of a space

  [[gnu::always_inline]] void Token(const char* text, size_t s, size_t len, bool mayReadSlack, int32_t id) {
    const char* t = text + s;
    if (cap - st.w < len + kRoom) [[unlikely]]
      Grow(len + kRoom);
    const unsigned char c = static_cast<unsigned char>(t[0]);
    if (len == 1) {
      if (c == ' ') id = spaceId;
      else if (c < ' ' || (id < 0 && !walkMisses)) return ToRare(t, len, id);
      if (id >= 0) {
        if (!Short(id)) return ToRare(t, len, id);
        Target(id, false);
        return;
      }
      if (c < 0x80) {
        st.o[st.w++] = static_cast<char>(c);
        st.prevMarker = false;
        return;
      }
      if (keeps) return ToRare(t, len, id);
      // convert_loop::PutPiece's marking of a one-byte piece without a word:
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
      return ToRare(t, len, id);
    const bool marker = convert_loop::IsMarker(t, len);
    if (id >= 0) {
      if (!Short(id)) return ToRare(t, len, id);
      Target(id, marker);
      return;
    }
    if (c >= 0x80) return ToRare(t, len, id);
    segwalk::CopyToken(st.o + st.w, t, len, mayReadSlack);
    st.w += len;
    st.prevMarker = marker;
  }

 private:
  // Whether the id has a target of at most 8 bytes.
  bool Short(int32_t id) const {
    return static_cast<uint32_t>(id) < count && table[id].present && table[id].length <= sizeof table[id].bytes;
  }
  void Grow(size_t need) {
    st.o = Room(*rare->out, st.w, need);
    cap = rare->out->size();
  }
  void Target(int32_t id, bool marker) {
    std::memcpy(st.o + st.w, table[id].bytes, sizeof table[id].bytes);
    st.w += table[id].length;
    st.prevMarker = marker;  // PutPiece's rule: a known word ends a marked run
  }
  void ToRare(const char* t, size_t len, int32_t id) {
    st = RareToken(*rare, table, count, st, t, len, id);
    cap = rare->out->size();
  }
};

// Fills out with the conversion of the NUL-terminated text (a byte-order
// mark at its start skipped) through dict and targets (index: source id);
// the source spans to kept when given.
void Convert(const char* text, std::string& out, const CPDAT& dict, const std::vector<TargetWord>& targets,
             std::vector<SourceSpan>* kept);

}  // namespace table_convert
