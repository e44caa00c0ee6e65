#include "protected_spans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The pieces of a text, written "[plain]" with the line end after it as \r
// or \n, and "{protected}".
std::string Pieces(const std::string& text) {
  ProtectedSpans spans(text.data(), text.size());
  std::string shown;
  TextPiece piece;
  while (spans.Next(piece)) {
    const std::string bytes(piece.data, piece.size);
    shown += piece.isProtected ? "{" + bytes + "}" : "[" + bytes + "]";
    if (piece.lineEnd) shown += piece.lineEnd == '\n' ? "\\n" : "\\r";
  }
  return shown;
}

TEST(ProtectedSpansTest, Cases) {
  const struct {
    const char* text;
    const char* pieces;
  } cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"ab cd", "[ab cd]"},
      {"  ab\r\n cd\n", "[ab]\\r[cd]\\n"},
      {"^^ab^^cd", "{ab}[cd]"},
      {"x ^^a b^^ y", "[x ]{a b}[y]"},
      {"^^^^", "{}"},
      {"^^a\nb^^c", "{a\nb}[c]"},      // a span runs across lines
      {"ab^^\ncd^^", "[ab^^]\\n[cd^^]"},  // "^^" right before a line end opens nothing
      {"ab^^x\ncd", "[ab^^x]\\n[cd]"},    // no closing marker
      {"^^a^b^^", "[^^a^b^^]"},           // the next caret after "^^" must begin the closing one
      {"a^^^b^^", "[a^^^b^^]"},
      {"a ^ b", "[a ^ b]"},
      {"^^", "[^^]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Pieces(c.text), c.pieces) << "text: " << c.text;
}

}  // namespace
