// One text (a line) of segment: cut by the dictionary under an encoding,
// its tokens joined by the separator, converted from and to the terminal's
// encoding when that is asked for; by forward maximum matching, or by the
// most probable path with the tokens' tags. One per thread: the terminal's
// converters are not shared between threads.
#pragma once

#include <string>
#include <vector>

#include "probable_cut.h"
#include "terminal_text.h"
#include "text_encoding.h"

class CPDAT;

namespace inspect {

struct LineCutter {
  const CPDAT& dict;
  TextEncoding encoding;
  const std::string& separator;
  const TerminalText& terminal;
  long long unconvertedLines = 0;  // lines segmented as typed: they did not convert
  const ProbableCut* probable = nullptr;  // cut by the most probable path instead
  ProbableScratch scratch{};

  // Appends the tokens of `line`, joined by the separator, to `joined`; out
  // and ends are scratch space kept between calls.
  void Cut(const std::string& line, std::vector<char>& out, std::vector<size_t>& ends, std::string& joined);
};

}  // namespace inspect
