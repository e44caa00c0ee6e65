// Words typed on the terminal and words printed to it, converted between the
// terminal's encoding and the dictionary's (iconv). Nothing is converted when
// the dictionary's encoding is bytes, when the terminal's is "bytes", or when
// both are the same; the default terminal encoding comes from the locale
// (LC_ALL, LC_CTYPE, LANG), and a locale that names only ASCII (the C
// locale) converts nothing either. Builds without iconv (Windows) convert
// nothing and refuse a conversion that would be needed.
#pragma once

#include <memory>
#include <string>

#include "text_encoding.h"

namespace inspect {

class TerminalText {
 public:
  // `terminal`: an iconv name, "bytes", or empty for the locale's.
  TerminalText(const std::string& terminal, TextEncoding dictionary);
  ~TerminalText();
  TerminalText(const TerminalText&) = delete;
  TerminalText& operator=(const TerminalText&) = delete;

  // Empty when the converter is usable; otherwise why not (unknown name,
  // no iconv in this build).
  const std::string& Error() const { return error_; }
  bool Converts() const { return converts_; }
  // "UTF-8 to gbk" and the like, for messages.
  std::string Direction() const;

  // Terminal text to dictionary text / back. False, `out` unspecified, when
  // a byte sequence cannot be converted; without conversion out = in.
  bool ToDictionary(const std::string& in, std::string& out) const;
  bool ToTerminal(const std::string& in, std::string& out) const;

  // ToTerminal, or the bytes as they are when they do not convert (counted).
  std::string Show(const std::string& in) const;
  // How many texts Show printed unconverted.
  long long Unconverted() const { return unconverted_; }

 private:
  // The iconv name of a dictionary encoding.
  static const char* IconvName(TextEncoding e);
  // Sets up the conversion between terminal_ and dictionary_, or error_
  // (one implementation per system: terminal_text_posix.cpp, _win.cpp).
  void OpenConverters();

  struct Converters;
  std::shared_ptr<Converters> conv_;  // shared: its deleter comes with it from the platform file
  std::string terminal_;
  TextEncoding dictionary_;
  bool converts_ = false;
  std::string error_;
  mutable long long unconverted_ = 0;
};

// The locale's character set (nl_langinfo(CODESET)), or "" where unknown.
std::string LocaleCodeset();

}  // namespace inspect
