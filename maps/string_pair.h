// StringPair: a source string and its target string, both owned.
#pragma once

#include <string>

struct StringPair {
  std::string source;
  std::string target;
};
