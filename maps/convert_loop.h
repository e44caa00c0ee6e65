// The one loop of the two converters (CCodeTran, CStrTran): a text cut into
// protected spans, copied as they are, and plain segments, whose tokens
// (forward maximum matching with the source dictionary, one walk) go to the
// converter's own rule, each segment followed by its line end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "pdat.h"
#include "protected_spans.h"

namespace convert_loop {

// Hands each token to piece(t, len, id) as the tab-separated output of
// MaxMatchSegment would read: a tab inside a token splits it and tabs are
// dropped. id is what SearchN gives for the piece: the walk's own id where
// that is the same, saving a second lookup.
template <class Piece>
class TokenPieces final : public CPDAT::TokenVisitor {
 public:
  TokenPieces(const CPDAT* dict, Piece& piece) : dict_(dict), piece_(piece) {}

  void Token(const char* t, size_t len, int32_t walkId) override {
    if (!std::memchr(t, '\t', len)) {
      Put(t, len, walkId);
      return;
    }
    for (size_t i = 0; i < len;) {
      if (t[i] == '\t') {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < len && t[j] != '\t') ++j;
      Put(t + i, j - i, -1);
      i = j;
    }
  }

 private:
  void Put(const char* t, size_t len, int32_t walkId) {
    const bool walkKnows = walkId >= 0 && !(len >= 3 && std::memcmp(t, "\xEF\xBB\xBF", 3) == 0) &&
                           !(len >= 2 && t[0] == '"' && t[len - 1] == '"');
    piece_(t, len, walkKnows ? walkId : dict_->SearchN(t, static_cast<uint32_t>(len)));
  }

  const CPDAT* dict_;
  Piece& piece_;
};

// Converts text[0, n) into out: protected spans copied, each plain segment's
// tokens handed to piece(t, len, id) as TokenPieces does. `startSegment` is
// called before each plain segment.
template <class Piece, class Start>
void ConvertText(const char* text, size_t n, std::string& out, const CPDAT* dict, Piece&& piece,
                 Start&& startSegment) {
  ProtectedSpans spans(text, n);
  TextPiece part;
  while (spans.Next(part)) {
    if (part.isProtected) {
      out.append(part.data, part.size);
      continue;
    }
    startSegment();
    TokenPieces<std::remove_reference_t<Piece>> pieces(dict, piece);
    dict->VisitTokens(part.data, part.size, pieces);
    if (part.lineEnd) out += part.lineEnd;
  }
}

}  // namespace convert_loop
