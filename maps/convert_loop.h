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

#include "chars.h"
#include "pdat.h"
#include "protected_spans.h"
#include "segment_walk.h"

namespace convert_loop {

// The id each piece of a token gets, as the tab-separated output of
// MaxMatchSegment would read the token: a tab inside it splits it, tabs
// are dropped, and each piece takes what SearchN gives for it: the walk's
// own id, or its -1, where that is the same, saving a second lookup.
class TokenIds {
 public:
  explicit TokenIds(const CPDAT* dict)
      : dict_(dict), walkMisses_(dict->WalkMissesAreSearchMisses()), spaceId_(dict->SearchN(" ", 1)) {}

  // Whether the walk's id of a token is SearchN's when no byte of the token
  // is at most a space and it neither starts with EF nor with a quote: no
  // white space to fold, no byte-order mark or quotes to drop.
  bool WalkKnows(int32_t walkId) const { return walkId >= 0 || walkMisses_; }
  int32_t SpaceId() const { return spaceId_; }

  // Hands each piece of the token t[0, len) to piece(t, len, id).
  template <class Piece>
  [[gnu::always_inline]] void Token(const char* t, size_t len, int32_t walkId, Piece& piece) const {
    if (!AnyControlOrSpace(t, len)) {
      Put(t, len, walkId, false, piece);
      return;
    }
    // One look at the bytes: a tab splits the token, any white space makes
    // SearchN read it otherwise than the walk.
    bool white = false, tab = false;
    for (size_t i = 0; i < len; ++i) {
      const unsigned char c = static_cast<unsigned char>(t[i]);
      if (c <= ' ' && chars::IsWhiteSpace(c)) {
        white = true;
        tab |= c == '\t';
      }
    }
    if (!tab) {
      Put(t, len, walkId, white, piece);
      return;
    }
    for (size_t i = 0; i < len;) {
      if (t[i] == '\t') {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < len && t[j] != '\t') ++j;
      piece(t + i, j - i, dict_->SearchN(t + i, static_cast<uint32_t>(j - i)));
      i = j;
    }
  }

  // Whether some byte of t[0, len) is at most a space: the bytes of a word's
  // token, a few, are tested a word at a time (a byte below 0x21 sets its
  // top bit in x - 0x21.. where x's own top bit is clear; any such byte is
  // found, whichever bit the borrow marks).
  static bool AnyControlOrSpace(const char* t, size_t len) {
    auto below = [](uint32_t x) { return ((x - 0x21212121u) & ~x & 0x80808080u) != 0; };
    auto below64 = [](uint64_t x) { return ((x - 0x2121212121212121u) & ~x & 0x8080808080808080u) != 0; };
    uint32_t a, b;
    if (len >= 4 && len <= 8) {
      std::memcpy(&a, t, 4);
      std::memcpy(&b, t + len - 4, 4);
      return below(a) || below(b);
    }
    if (len > 8 && len <= 16) {
      uint64_t x, y;
      std::memcpy(&x, t, 8);
      std::memcpy(&y, t + len - 8, 8);
      return below64(x) || below64(y);
    }
    const unsigned char* u = reinterpret_cast<const unsigned char*>(t);
    if (len >= 1 && len <= 3) return u[0] <= ' ' || u[len / 2] <= ' ' || u[len - 1] <= ' ';
    for (size_t i = 0; i < len; ++i)
      if (u[i] <= ' ') return true;
    return false;
  }

 private:
  template <class Piece>
  [[gnu::always_inline]] void Put(const char* t, size_t len, int32_t walkId, bool white, Piece& piece) const {
    // SearchN reads the token as the walk did unless it drops a byte-order
    // mark or enclosing quotes or folds white space.
    const bool same = !white && !(len >= 3 && std::memcmp(t, "\xEF\xBB\xBF", 3) == 0) &&
                      !(len >= 2 && t[0] == '"' && t[len - 1] == '"');
    if (same && WalkKnows(walkId)) piece(t, len, walkId);
    else if (len == 1 && t[0] == ' ') piece(t, len, spaceId_);  // the commonest white-space token
    else piece(t, len, dict_->SearchN(t, static_cast<uint32_t>(len)));
  }

  const CPDAT* dict_;
  bool walkMisses_;  // the walk's -1 needs no second look
  int32_t spaceId_;  // SearchN of a single space
};

inline bool IsMarker(const char* t, size_t len) { return len == 2 && t[0] == '^' && t[1] == '^'; }

// The translator's rule for one piece of a token, the one owner of it: a
// known word becomes its target (target(id, word, len), false when it has
// none); other ASCII stays; unconverted non-ASCII text is marked "^^" before
// and after, a run right after another joining it by taking back the
// closing marker. A known word ends a marked run; the token "^^" itself
// counts as one (prevMarker). out has append(p, n), DropBack(n) and size();
// marked(at, len) is told where a marked piece goes before it is written.
template <class Out, class Target, class Marked>
[[gnu::always_inline]] inline void PutPiece(Out& out, bool& prevMarker, const char* t, size_t len, int32_t id,
                                            const Target& target, const Marked& marked) {
  if (id >= 0) {
    // A known word ends a marked run even when it cannot be converted.
    prevMarker = IsMarker(t, len);
    const char* word;
    size_t wordLen;
    if (target(id, word, wordLen)) {
      out.append(word, wordLen);  // "" for -1 or an id beyond the list: the word is dropped
      return;
    }
  }
  if (static_cast<unsigned char>(t[0]) >= 0x80) {
    if (prevMarker) out.DropBack(2);
    else out.append("^^", 2);
    marked(out.size(), len);
    out.append(t, len);
    out.append("^^", 2);
    prevMarker = true;
  } else {
    out.append(t, len);
    prevMarker = IsMarker(t, len);
  }
}

// Hands each token to piece(t, len, id) as TokenIds does. It is the walk's
// sink (Put, Tab, Id), so the conversion is compiled into the walk: no call
// per token through a visitor.
template <class Piece>
class TokenPieces {
 public:
  TokenPieces(const CPDAT* dict, Piece& piece) : ids_(dict), piece_(piece) {}

  // The walk puts a token's bytes in pieces, all from the text, and ends it
  // with its id.
  void Put(const char* src, size_t len) {
    if (length_ == 0) begin_ = src;
    length_ += len;
  }
  void Tab() {}
  // Most tokens are one byte: one that is not white space (an ASCII letter
  // or one byte of a character no word begins with) whose id the walk gives
  // as SearchN would, or a space (SearchN's id of it is known): converted
  // in the walk's own loop, the rest out of it.
  [[gnu::always_inline]] void Id(int32_t id) {
    const size_t len = length_;
    length_ = 0;
    const unsigned char c = static_cast<unsigned char>(*begin_);
    if (len == 1 && ((c > ' ' && ids_.WalkKnows(id)) || c == ' ')) piece_(begin_, 1, c == ' ' ? ids_.SpaceId() : id);
    else if (id >= 0 && (len == 3 || len == 6) && c >= 0xE0 && c != 0xEF && AboveSpace(begin_ + 1, len - 1))
      piece_(begin_, len, id);  // a word of one or two Chinese characters: no mark or quote for SearchN to drop
    else OtherToken(len, id);
  }

  [[gnu::noinline]] void OtherToken(size_t len, int32_t id) { ids_.Token(begin_, len, id, piece_); }

 private:
  // Whether every byte of t[0, len), 2 or 5 of them, is above a space.
  static bool AboveSpace(const char* t, size_t len) {
    const unsigned char* u = reinterpret_cast<const unsigned char*>(t);
    bool above = u[0] > ' ' && u[1] > ' ';
    if (len == 5) above = above && u[2] > ' ' && u[3] > ' ' && u[4] > ' ';
    return above;
  }

  TokenIds ids_;
  Piece& piece_;
  const char* begin_ = nullptr;
  size_t length_ = 0;
};

// An output string written through a cursor: the string is sized ahead and
// cut to what was written by Finish, so an append is a bounds test and a copy.
class Appender {
 public:
  Appender(std::string& out, size_t expect) : out_(out) {
    out_.clear();
    Grow(expect + 64);
  }
  [[gnu::always_inline]] void append(const char* p, size_t n) {
    if (n > cap_ - w_) Grow(2 * cap_ + n);
    char* o = o_ + w_;
    // Most pieces are a few bytes: fixed-size moves, overlapping, that read
    // only p[0, n), instead of a call per piece.
    if (n >= 4 && n <= 8) {
      std::memcpy(o, p, 4);
      std::memcpy(o + n - 4, p + n - 4, 4);
    } else if (n >= 2 && n < 4) {
      std::memcpy(o, p, 2);
      std::memcpy(o + n - 2, p + n - 2, 2);
    } else if (n == 1) {
      *o = *p;
    } else {
      std::memcpy(o, p, n);
    }
    w_ += n;
  }
  Appender& operator+=(char c) {
    append(&c, 1);
    return *this;
  }
  size_t size() const { return w_; }
  void DropBack(size_t n) { w_ = n < w_ ? w_ - n : 0; }
  void Finish() { out_.resize(w_); }

 private:
  void Grow(size_t size) {
    out_.resize(size);
    o_ = &out_[0];
    cap_ = out_.size();
  }

  std::string& out_;
  char* o_ = nullptr;  // out_'s bytes, cap_ of them
  size_t cap_ = 0;
  size_t w_ = 0;
};

// Converts text[0, n) into out (a std::string or an Appender): protected
// spans copied, each plain segment's tokens handed to piece(t, len, id) as
// TokenPieces does. `startSegment` is called before each plain segment.
template <class Out, class Piece, class Start>
void ConvertText(const char* text, size_t n, Out& out, const CPDAT* dict, Piece&& piece, Start&& startSegment) {
  ProtectedSpans spans(text, n);
  TextPiece part;
  TokenPieces<std::remove_reference_t<Piece>> pieces(dict, piece);
  while (spans.Next(part)) {
    if (part.isProtected) {
      out.append(part.data, part.size);
      continue;
    }
    startSegment();
    segwalk::SegmentTextTokens(*dict, part.data, part.size, TextEncoding::kBytes, pieces);
    if (part.lineEnd) out += part.lineEnd;
  }
}

}  // namespace convert_loop
