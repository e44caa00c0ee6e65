#include "table_convert.h"

#include <algorithm>

#include "protected_spans.h"
#include "segment_walk.h"
#include "text_fields.h"

namespace table_convert {

namespace {

inline bool IsMarker(const char* t, size_t len) { return len == 2 && t[0] == '^' && t[1] == '^'; }

}  // namespace

char* Room(std::string& out, size_t w, size_t need) {
  if (out.size() - w < need) out.resize(std::max(2 * out.size(), w + need));
  return &out[0];
}

State RareToken(const Rare& rare, const TargetWord* table, size_t count, State st, const char* t, size_t len,
                size_t rest, int32_t walkId) {
  // Each write keeps the segment's room for the bytes behind this token.
  auto append = [&](const char* p, size_t k) {
    const size_t need = k + kPerByte * rest + kRoom;
    if (rare.out->size() - st.w < need) st.o = Room(*rare.out, st.w, need);
    std::memcpy(st.o + st.w, p, k);
    st.w += k;
  };
  std::vector<SourceSpan>* kept = rare.kept;
  auto piece = [&](const char* p, size_t k, int32_t id) {
    if (id >= 0) {
      // A known word ends a marked run even when it cannot be converted.
      st.prevMarker = IsMarker(p, k);
      if (static_cast<size_t>(id) < count && table[id].present) {
        append(table[id].Word(), table[id].length);  // "" for -1 or an id beyond the list: dropped
        return;
      }
    }
    if (static_cast<unsigned char>(p[0]) >= 0x80) {
      // Unconverted non-ASCII text is marked; a run right after another
      // joins it by taking back the closing marker.
      if (st.prevMarker)
        st.w = st.w > 2 ? st.w - 2 : 0;
      else
        append("^^", 2);
      if (kept && !kept->empty() && kept->back().marked && kept->back().to == st.w)
        kept->back().to += k;
      else if (kept)
        kept->push_back({st.w, st.w + k, true});
      append(p, k);
      append("^^", 2);
      st.prevMarker = true;
    } else {
      append(p, k);
      st.prevMarker = IsMarker(p, k);
    }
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
    Writer wr{targets.data(), targets.size(), {&out[0], 0, false}, 0, &rare,
              dict.WalkMissesAreSearchMisses(), kept != nullptr, rare.ids.SpaceId()};
    ProtectedSpans spans(text, n);
    TextPiece part;
    while (spans.Next(part)) {
      if (part.isProtected) {
        wr.st.o = Room(out, wr.st.w, part.size + kRoom);
        std::memcpy(wr.st.o + wr.st.w, part.data, part.size);
        if (kept && part.size > 0) kept->push_back({wr.st.w, wr.st.w + part.size, false});
        wr.st.w += part.size;
        continue;
      }
      // The line end behind the segment fits in the room kRoom keeps.
      wr.st.o = Room(out, wr.st.w, kPerByte * part.size + kRoom);
      wr.st.prevMarker = false;
      wr.n = part.size;
      wr = segwalk::SegmentWhole(reader, cursor, part.data, part.size, wr);
      if (part.lineEnd) wr.st.o[wr.st.w++] = part.lineEnd;
    }
    written = wr.st.w;
  });
  out.resize(written);
}

}  // namespace table_convert
