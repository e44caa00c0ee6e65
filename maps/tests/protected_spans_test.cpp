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

// Line ends and markers at every offset around the 16-byte blocks the line
// end is searched in, with the text ending right behind them or later.
TEST(ProtectedSpansTest, LineEndsAndSpansAtEveryOffset) {
  for (size_t at = 0; at < 40; ++at) {
    const std::string before(at + 1, 'a');
    for (const char* end : {"\n", "\r", "\r\n"}) {
      const std::string shownEnd = end[0] == '\n' ? "\\n" : "\\r";
      for (size_t after = 0; after < 20; after += 7) {
        const std::string behind(after, 'b');
        const std::string text = before + end + behind;
        EXPECT_EQ(Pieces(text), "[" + before + "]" + shownEnd + (after ? "[" + behind + "]" : ""))
            << testing::PrintToString(text);
      }
    }
    EXPECT_EQ(Pieces(before), "[" + before + "]");
    const std::string tail(at % 17, 'c');  // a line end right behind a span is dropped
    const std::string span = before + "^^x\ny^^" + tail + "\n";
    EXPECT_EQ(Pieces(span), "[" + before + "]{x\ny}" + (tail.empty() ? "" : "[" + tail + "]\\n"))
        << testing::PrintToString(span);
  }
}

}  // namespace
