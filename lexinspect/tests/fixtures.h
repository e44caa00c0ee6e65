// Running lexinspect and making small resources with lexforge for its tests.
#pragma once

#include <string>

#include "test_util.h"

namespace inspect_test {

struct Result {
  int status = -1;   // -1 when the program did not exit normally (a crash)
  std::string out;   // standard output
  std::string err;   // standard error
};

// Runs "lexinspect ARGS" (ARGS already quoted) with `input` on standard input.
Result Inspect(const testutil::TempDir& dir, const std::string& args, const std::string& input = "");

// lexforge 1: a byte-mode dictionary of the first token of each line of `words`.
std::string BuildDict(const testutil::TempDir& dir, const std::string& name, const std::string& words);

// lexforge 2: the word list of `words` against `pdat`, scrambled when asked.
std::string BuildWordList(const testutil::TempDir& dir, const std::string& name, const std::string& words,
                          const std::string& pdat, bool scrambled = false);

// lexforge 4: the map between two dictionaries from line-aligned word texts.
std::string BuildMap(const testutil::TempDir& dir, const std::string& name, const std::string& sourcePdat,
                     const std::string& sourceWords, const std::string& targetPdat, const std::string& targetWords);

// Lines of a text, without their line feeds.
std::string Lines(std::initializer_list<const char*> lines);

}  // namespace inspect_test
