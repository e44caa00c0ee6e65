/*
 * Decides at construction whether terminal text needs converting, and prints text that may not
 * convert. Each early return in the constructor leaves converts_ false and error_ empty, so text
 * passes through unchanged. Otherwise OpenConverters must set one of the two.
 */
#include "terminal_text.h"

#include <cctype>

namespace inspect {

namespace {

// Upper case without '-' and '_': "utf-8", "UTF8" and "utf_8" meet.
std::string Canonical(const std::string& name) {
  std::string c;
  for (char ch : name)
    if (ch != '-' && ch != '_') c += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return c;
}

bool NamesOnlyAscii(const std::string& codeset) {
  const std::string c = Canonical(codeset);
  // Compared in canonical form: "ANSI_X3.4-1968" arrives here as "ANSIX3.41968".
  return c.empty() || c == "ANSIX3.41968" || c == "ASCII" || c == "USASCII" || c == "646";
}

}  // namespace

const char* TerminalText::IconvName(TextEncoding e) { return e == TextEncoding::kGBK ? "GBK" : "UTF-8"; }

TerminalText::TerminalText(const std::string& terminal, TextEncoding dictionary)
    : terminal_(terminal), dictionary_(dictionary) {
  const bool fromLocale = terminal_.empty();
  if (fromLocale) terminal_ = LocaleCodeset();
  if (dictionary_ == TextEncoding::kBytes || Canonical(terminal_) == "BYTES") return;
  // Only for a name taken from the locale: an ASCII name given explicitly still gets converters.
  if (fromLocale && NamesOnlyAscii(terminal_)) return;
  if (Canonical(terminal_) == Canonical(IconvName(dictionary_))) return;
  OpenConverters();
}

std::string TerminalText::Direction() const { return terminal_ + " to " + TextEncodingName(dictionary_); }

std::string TerminalText::Show(const std::string& in) const {
  std::string out;
  if (ToTerminal(in, out)) return out;
  ++unconverted_;
  return in;
}

}  // namespace inspect
