// The terminal conversion where iconv and the locale's codeset exist.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <vector>

#include "terminal_text.h"

namespace inspect {

std::string LocaleCodeset() {
  // A locale of its own, so that the program's C locale stays as it is.
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return "";
  const char* codeset = nl_langinfo_l(CODESET, loc);
  // Copied before freelocale, because the string may belong to the locale object.
  std::string result = codeset ? codeset : "";
  freelocale(loc);
  return result;
}

struct TerminalText::Converters {
  // iconv_open reports failure as -1, so that value marks a descriptor that is not open. If only
  // one of the two opens, the destructor closes just that one.
  iconv_t toDict = reinterpret_cast<iconv_t>(-1), toTerm = reinterpret_cast<iconv_t>(-1);
  ~Converters() {
    if (toDict != reinterpret_cast<iconv_t>(-1)) iconv_close(toDict);
    if (toTerm != reinterpret_cast<iconv_t>(-1)) iconv_close(toTerm);
  }
};

void TerminalText::OpenConverters() {
  conv_ = std::make_shared<Converters>();
  // iconv_open takes the target encoding first, then the source.
  conv_->toDict = iconv_open(IconvName(dictionary_), terminal_.c_str());
  conv_->toTerm = iconv_open(terminal_.c_str(), IconvName(dictionary_));
  if (conv_->toDict == reinterpret_cast<iconv_t>(-1) || conv_->toTerm == reinterpret_cast<iconv_t>(-1)) {
    error_ = "unknown terminal encoding " + terminal_ + " (an iconv name, or bytes)";
    return;
  }
  converts_ = true;
}

TerminalText::~TerminalText() = default;

namespace {
bool Run(iconv_t cd, const std::string& in, std::string& out) {
  // The descriptor is reused for every text, so it goes back to its initial state first; an
  // earlier text that failed halfway could otherwise affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.clear();
  // Three input bytes give a 28-byte buffer. The size is no limit on the result, since the loop
  // empties the buffer into `out` after each call.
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
    // E2BIG only means the buffer is full: src and left have advanced, so the next round resumes
    // there. An invalid sequence, or one cut off at the end of the input, fails the whole text.
    if (errno != E2BIG) return false;
  }
  // Shift states (none in GBK or UTF-8, but some iconv names have them).
  char* dst = buf.data();
  size_t room = buf.size();
  if (iconv(cd, nullptr, nullptr, &dst, &room) == static_cast<size_t>(-1)) return false;
  out.append(buf.data(), buf.size() - room);
  return true;
}
}  // namespace

bool TerminalText::ToDictionary(const std::string& in, std::string& out) const {
  if (converts_) return Run(conv_->toDict, in, out);
  out = in;
  return true;
}

bool TerminalText::ToTerminal(const std::string& in, std::string& out) const {
  if (converts_) return Run(conv_->toTerm, in, out);
  out = in;
  return true;
}

}  // namespace inspect
