#include "protected_spans.h"

#include <cstring>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

#include "chars.h"

namespace {

inline bool IsBlank(char c) { return chars::IsWhiteSpace(static_cast<unsigned char>(c)); }
inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

size_t ProtectedSpans::NextLineEnd(size_t x) {
  if (!(x >= lineFrom_ && x <= lineAt_)) {
    lineFrom_ = x;
    lineAt_ = FirstLineEnd(x);
  }
  return lineAt_;
}

size_t ProtectedSpans::FirstLineEnd(size_t x) const {
  // Lines are short: one pass for both bytes, 16 at a time, instead of a
  // call for each.
#if defined(__SSE2__) && defined(__GNUC__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; x + 16 <= n_; x += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + x));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    if (mask) return x + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  while (x < n_ && !IsLineEnd(text_[x])) ++x;
  return x;
}

size_t ProtectedSpans::NextCaret(size_t x) {
  if (x < n_ && text_[x] == '^') return x;
  if (!(x >= caretFrom_ && x <= caretAt_)) {
    caretFrom_ = x;
    const void* c = x < n_ ? std::memchr(text_ + x, '^', n_ - x) : nullptr;
    caretAt_ = c ? static_cast<size_t>(static_cast<const char*>(c) - text_) : n_;
  }
  return caretAt_;
}

bool ProtectedSpans::Next(TextPiece& piece) {
  while (cur_ < n_ && IsBlank(text_[cur_])) ++cur_;
  if (cur_ >= n_) return false;
  const size_t L = NextLineEnd(cur_);
  const size_t A = NextCaret(cur_);
  size_t end = L;
  // "^^" opens a protected span only when it starts more than two bytes
  // before the line end and the next caret after it (on any line) begins
  // another "^^"; any other caret is ordinary text.
  if (IsDoubleCaret(A) && (L == n_ || A + 2 < L)) {
    const size_t B = NextCaret(A + 2);
    if (IsDoubleCaret(B)) {
      if (A == cur_) {
        piece = TextPiece{true, text_ + A + 2, B - (A + 2), 0};
        cur_ = B + 2;
        return true;
      }
      end = A;
    }
  }
  piece = TextPiece{false, text_ + cur_, end - cur_, end < n_ && IsLineEnd(text_[end]) ? text_[end] : '\0'};
  cur_ = end;
  return true;
}
