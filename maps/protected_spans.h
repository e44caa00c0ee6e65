// Cutting a text into the pieces the converters handle: plain segments,
// which end at a line end or where a protected span begins, and protected
// spans, the bytes between two "^^" markers, which pass through unconverted.
// The two converters (CCodeTran, CStrTran) share this one rule.
#pragma once

#include <cstddef>

// One piece of a text. A plain segment is never empty and holds no CR or LF;
// a protected span may be empty and may hold anything but its markers.
struct TextPiece {
  bool isProtected = false;
  const char* data = nullptr;
  size_t size = 0;
  // The CR or LF that ended a plain segment, to be copied after it; 0 when
  // the segment ended at the end of the text or at a protected span.
  char lineEnd = 0;
};

class ProtectedSpans {
 public:
  // Splits text[0, n), which holds no NUL; the text must outlive the object.
  ProtectedSpans(const char* text, size_t n) : text_(text), n_(n) {}

  // The next piece; false at the end of the text. Blanks (space, tab, CR,
  // LF) in front of a piece belong to no piece: the converters drop them.
  bool Next(TextPiece& piece);

 private:
  size_t NextLineEnd(size_t x);
  size_t FirstLineEnd(size_t x) const;  // the first CR or LF at or after x, n_ when none
  size_t NextCaret(size_t x);
  bool IsDoubleCaret(size_t i) const { return i + 1 < n_ && text_[i] == '^' && text_[i + 1] == '^'; }

  const char* text_;
  size_t n_;
  size_t cur_ = 0;
  // The next line end and the next caret are remembered between pieces, so a
  // long text without either is not scanned again for every piece: lineAt_
  // is the first CR or LF at or after lineFrom_ (n_: none), so it is also the
  // first one at or after any x in [lineFrom_, lineAt_]. Likewise for carets.
  // The starting values make both ranges empty.
  size_t lineAt_ = 0, lineFrom_ = 1;
  size_t caretAt_ = 0, caretFrom_ = 1;
};
