#include "prefix_walks.h"

#include "char_walks.h"
#include "segment_walk.h"

bool WordsStartingHere(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n,
                       std::vector<std::pair<size_t, int32_t>>& found) {
  found.clear();
  if (!CanSegmentEncoded(dict, encoding)) return false;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  PDATWalkAccess::WithEncodedWalk(dict, encoding, [&](const auto& reader, auto cursor) {
    for (size_t p = 0, len = 0; p < n; p += len) {
      if (reader.Step(cursor, t, p, n, true, len) != segwalk::Advance::kStepped) return;
      if (cursor.EndsWordInPrefix()) {
        found.emplace_back(p + len, cursor.Value());
        if (cursor.IsLeafWord()) return;
      }
    }
  });
  return true;
}

size_t CharacterLength(const CPDAT& dict, TextEncoding encoding, const char* text, size_t p, size_t n) {
  if (encoding != TextEncoding::kBytes)
    return EncodedCharLength(encoding, reinterpret_cast<const unsigned char*>(text), p, n, true);
  int32_t consumed = 1;
  dict.NextChar(text, p, n, consumed);
  return static_cast<size_t>(consumed);
}
