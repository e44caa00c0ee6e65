#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "command_table.h"
#include "output_file.h"

namespace {

// What the stopped command had already done to its outputs: the ones it
// had not finished were removed on the way out.
std::string WhatWasKept() {
  std::string last;
  const int replaced = ReplacedOutputs(&last);
  if (replaced == 0) return "no output was replaced";
  return std::to_string(replaced) + (replaced == 1 ? " output was" : " outputs were") +
         " already complete and replaced (the last: " + last + "); nothing else was";
}

}  // namespace

int main(int argc, char** argv) {
  // Memory running out is a failure with a message, never an abort.
  try {
    return RunLexforge(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fprintf(stderr, "lexforge: out of memory while running command %s; %s\n", argc > 1 ? argv[1] : "",
                 WhatWasKept().c_str());
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "The command was stopped: %s; %s\n", e.what(), WhatWasKept().c_str());
  }
  return 1;
}
