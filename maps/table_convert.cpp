/*
 * Converts a text in one pass: protected spans are copied through, plain segments go token by
 * token to a Writer, and tokens the Writer cannot settle itself come back to RareToken. All write
 * into one string whose size is the room and whose written length is State::w. After it grows, the
 * Writer's pointer and cap must be refreshed.
 */
#include "table_convert.h"

#include <algorithm>

#include "protected_spans.h"
#include "segment_walk.h"
#include "text_fields.h"

namespace table_convert {

// Resizing may move the bytes, so callers must store the returned pointer. With size 32, w 30 and
// need 40, the new size is max(64, 70) = 70.
char* Room(std::string& out, size_t w, size_t need) {
  if (out.size() - w < need) out.resize(std::max(2 * out.size(), w + need));
  return &out[0];
}

namespace {

// The rare path's output for PutPiece: each append tests its own room.
struct RareOut {
  std::string& out;
  State& st;
  void append(const char* p, size_t k) {
    if (out.size() - st.w < k) st.o = Room(out, st.w, k + kRoom);
    std::memcpy(st.o + st.w, p, k);
    st.w += k;
  }
  void DropBack(size_t k) { st.w = k < st.w ? st.w - k : 0; }
  size_t size() const { return st.w; }
};

}  // namespace

State RareToken(const Rare& rare, const TargetWord* table, size_t count, State st, const char* t, size_t len,
                int32_t walkId) {
  RareOut out{*rare.out, st};
  auto target = [&](int32_t id, const char*& word, size_t& wordLen) {
    // The cast turns a negative id into a huge number, so one compare rejects it along with ids
    // beyond the table.
    if (static_cast<size_t>(id) >= count || !table[id].present) return false;
    word = table[id].Word();
    wordLen = table[id].length;
    return true;
  };
  std::vector<SourceSpan>* kept = rare.kept;
  auto marked = [&](size_t at, size_t k) {
    if (!kept) return;
    // A marked piece that starts where the last marked span ends extends it: {2, 5} with at 5 and
    // k 3 becomes {2, 8}.
    if (!kept->empty() && kept->back().marked && kept->back().to == at)
      kept->back().to += k;
    else
      kept->push_back({at, at + k, true});
  };
  auto piece = [&](const char* p, size_t k, int32_t id) {
    convert_loop::PutPiece(out, st.prevMarker, p, k, id, target, marked);
  };
  rare.ids.Token(t, len, walkId, piece);
  return st;
}

void Convert(const char* text, std::string& out, const CPDAT& dict, const std::vector<TargetWord>& targets,
             std::vector<SourceSpan>* kept) {
  text = text_fields::SkipBom(text);
  const size_t n = std::strlen(text);
  out.clear();
  out.resize(n + kRoom);
  const Rare rare{&out, convert_loop::TokenIds(&dict), kept};
  size_t written = 0;
  // One walk set up for the whole text; each plain segment walked by it.
  PDATWalkAccess::WithWalk(dict, [&](const auto& reader, auto cursor) {
    Writer wr{targets.data(), targets.size(), {&out[0], 0, false}, out.size(), &rare,
              dict.WalkMissesAreSearchMisses(), kept != nullptr, rare.ids.SpaceId()};
    ProtectedSpans spans(text, n);
    TextPiece part;
    while (spans.Next(part)) {
      if (part.isProtected) {
        wr.st.o = Room(out, wr.st.w, part.size + kRoom);
        std::memcpy(wr.st.o + wr.st.w, part.data, part.size);
        if (kept && part.size > 0) kept->push_back({wr.st.w, wr.st.w + part.size, false});
        wr.st.w += part.size;
        wr.cap = out.size();
        continue;
      }
      // A marked run must not reach across segments: with the flag still set, the next marked byte
      // would take back two bytes of line end or protected text.
      wr.st.prevMarker = false;
      wr = segwalk::SegmentWhole(reader, cursor, part.data, part.size, wr);
      if (part.lineEnd) {
        if (wr.cap == wr.st.w) wr.st.o = Room(out, wr.st.w, kRoom);
        wr.st.o[wr.st.w++] = part.lineEnd;
      }
      wr.cap = out.size();
    }
    written = wr.st.w;
  });
  out.resize(written);
}

}  // namespace table_convert
