#include "terminal_text.h"

#include <cctype>
#include <cerrno>
#include <vector>

#ifndef _WIN32
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#endif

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
  return c.empty() || c == "ANSIX3.41968" || c == "ASCII" || c == "USASCII" || c == "646";
}

const char* IconvName(TextEncoding e) { return e == TextEncoding::kGBK ? "GBK" : "UTF-8"; }

}  // namespace

std::string LocaleCodeset() {
#ifdef _WIN32
  return "";
#else
  // A locale of its own, so that the program's C locale stays as it is.
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return "";
  const char* codeset = nl_langinfo_l(CODESET, loc);
  std::string result = codeset ? codeset : "";
  freelocale(loc);
  return result;
#endif
}

#ifdef _WIN32
struct TerminalText::Converters {};
#else
struct TerminalText::Converters {
  iconv_t toDict = reinterpret_cast<iconv_t>(-1), toTerm = reinterpret_cast<iconv_t>(-1);
  ~Converters() {
    if (toDict != reinterpret_cast<iconv_t>(-1)) iconv_close(toDict);
    if (toTerm != reinterpret_cast<iconv_t>(-1)) iconv_close(toTerm);
  }
};
#endif

TerminalText::TerminalText(const std::string& terminal, TextEncoding dictionary)
    : terminal_(terminal), dictionary_(dictionary) {
  const bool fromLocale = terminal_.empty();
  if (fromLocale) terminal_ = LocaleCodeset();
  if (dictionary_ == TextEncoding::kBytes || Canonical(terminal_) == "BYTES") return;
  if (fromLocale && NamesOnlyAscii(terminal_)) return;
  if (Canonical(terminal_) == Canonical(IconvName(dictionary_))) return;
#ifdef _WIN32
  error_ = "converting between " + terminal_ + " and " + TextEncodingName(dictionary_) +
           " is not available in this build (no iconv): use --terminal-encoding bytes";
#else
  conv_ = std::make_unique<Converters>();
  conv_->toDict = iconv_open(IconvName(dictionary_), terminal_.c_str());
  conv_->toTerm = iconv_open(terminal_.c_str(), IconvName(dictionary_));
  if (conv_->toDict == reinterpret_cast<iconv_t>(-1) || conv_->toTerm == reinterpret_cast<iconv_t>(-1)) {
    error_ = "unknown terminal encoding " + terminal_ + " (an iconv name, or bytes)";
    return;
  }
  converts_ = true;
#endif
}

TerminalText::~TerminalText() = default;

std::string TerminalText::Direction() const { return terminal_ + " to " + TextEncodingName(dictionary_); }

namespace {

#ifndef _WIN32
bool Run(iconv_t cd, const std::string& in, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.clear();
  std::vector<char> buf(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (true) {
    char* dst = buf.data();
    size_t room = buf.size();
    const size_t r = iconv(cd, left ? &src : nullptr, left ? &left : nullptr, &dst, &room);
    out.append(buf.data(), buf.size() - room);
    if (r != static_cast<size_t>(-1)) {
      if (left == 0) break;
      continue;
    }
    if (errno != E2BIG) return false;
  }
  // Shift states (none in GBK or UTF-8, but some iconv names have them).
  char* dst = buf.data();
  size_t room = buf.size();
  if (iconv(cd, nullptr, nullptr, &dst, &room) == static_cast<size_t>(-1)) return false;
  out.append(buf.data(), buf.size() - room);
  return true;
}
#endif

}  // namespace

bool TerminalText::ToDictionary(const std::string& in, std::string& out) const {
#ifndef _WIN32
  if (converts_) return Run(conv_->toDict, in, out);
#endif
  out = in;
  return true;
}

bool TerminalText::ToTerminal(const std::string& in, std::string& out) const {
#ifndef _WIN32
  if (converts_) return Run(conv_->toTerm, in, out);
#endif
  out = in;
  return true;
}

std::string TerminalText::Show(const std::string& in) const {
  std::string out;
  if (ToTerminal(in, out)) return out;
  ++unconverted_;
  return in;
}

}  // namespace inspect
