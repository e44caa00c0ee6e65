// The terminal conversion on Windows: no iconv, so the text stays as it is
// and a conversion that would be needed is refused.
#include "terminal_text.h"

namespace inspect {

std::string LocaleCodeset() { return ""; }

struct TerminalText::Converters {};

void TerminalText::OpenConverters() {
  error_ = "converting between " + terminal_ + " and " + TextEncodingName(dictionary_) +
           " is not available in this build (no iconv): use --terminal-encoding bytes";
}

TerminalText::~TerminalText() = default;

bool TerminalText::ToDictionary(const std::string& in, std::string& out) const {
  out = in;
  return true;
}

bool TerminalText::ToTerminal(const std::string& in, std::string& out) const {
  out = in;
  return true;
}

}  // namespace inspect
