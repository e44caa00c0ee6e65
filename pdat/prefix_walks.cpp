/*
 * Finds the dictionary words that begin at each character of a text by restarting one cursor at
 * every character start and stepping it until the walk fails or reaches a leaf. The inner walk
 * also reports how long its first character is, and the outer loop advances by that, so both
 * follow the same boundaries.
 */
#include "prefix_walks.h"

#include "char_walks.h"
#include "segment_walk.h"

namespace {

// The words from p, appended to `found`; returns the length of the
// character at p (the reader sets it before it looks the character up).
template <class Reader, class Cursor>
size_t WalkFrom(const Reader& reader, Cursor& cursor, const unsigned char* t, size_t p, size_t n,
                std::vector<std::pair<size_t, int32_t>>& found) {
  cursor.Reset();
  size_t first = 0;
  for (size_t q = p, len = 0; q < n; q += len) {
    const segwalk::Advance a = reader.Step(cursor, t, q, n, true, len);
    // Kept even when this first step fails, because the caller advances by it; a 0 here would
    // leave its loop at p.
    if (q == p) first = len;
    if (a != segwalk::Advance::kStepped) break;
    if (cursor.EndsWordInPrefix()) {
      found.emplace_back(q + len, cursor.Value());
      if (cursor.IsLeafWord()) break;
    }
  }
  return first;
}

}  // namespace

bool WordsAtEveryCharacter(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n,
                           std::vector<size_t>& starts, std::vector<size_t>& first,
                           std::vector<std::pair<size_t, int32_t>>& words) {
  starts.clear();
  first.clear();
  words.clear();
  if (!CanSegmentEncoded(dict, encoding)) return false;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  PDATWalkAccess::WithEncodedWalk(dict, encoding, [&](const auto& reader, auto cursor) {
    for (size_t p = 0; p < n;) {
      starts.push_back(p);
      // Pushed before the walk, so a character without words gets an empty range. With one-byte
      // characters, "ab" and the words a, ab and b give starts 0 1 2 and first 0 2 3.
      first.push_back(words.size());
      p += WalkFrom(reader, cursor, t, p, n, words);
    }
  });
  starts.push_back(n);
  first.push_back(words.size());
  return true;
}
