// Command-line parsing: a subcommand, its operands and a few flags, which may
// stand anywhere; "--" ends the flags so that words may begin with '-'.
#pragma once

#include <string>
#include <vector>

#include "text_encoding.h"

namespace inspect {

struct Options {
  bool help = false;                  // --help / -h
  bool version = false;               // --version
  bool scrambled = false;             // --scrambled: .wordlist string blocks are scrambled
  bool allTags = false;               // --all-tags: every tag of a token (segment --pos)
  std::string separator = " ";        // --separator SEP / -s SEP (segment)
  TextEncoding encoding = TextEncoding::kBytes;  // --encoding: the dictionary's text
  bool encodingGiven = false;         // --encoding was given (else see ForDictionary)
  TextEncoding targetEncoding = TextEncoding::kBytes;  // --target-encoding (map): the target list's text
  bool targetEncodingGiven = false;   // else map takes --encoding's for the targets too
  std::string terminalEncoding;       // --terminal-encoding; empty: from the locale
  std::string wordList, unigram, pos; // --wordlist, --unigram, --pos (show, verify, segment)
  std::string tagNames;               // --tag-names FILE: tag numbers to names (segment --pos)
  std::string outputDir;              // --output-dir DIR / -o DIR (segment of files)
  std::string format;                 // --format lines|lexforge6 (segment of files)
  std::string jobs;                   // --jobs N / -j N (segment of files)
  std::string command;                // the first operand
  std::vector<std::string> operands;  // the operands after the command
  std::string error;                  // set when the command line is unusable
};

// Parses argv[1..argc). Flags that need a value and lack one, and unknown
// flags, set `error`.
Options ParseOptions(int argc, const char* const* argv);

// True when the command has between `min` and `max` operands; otherwise
// prints "usage: lexinspect SYNOPSIS" on standard error and returns false.
bool OperandCountFits(const Options& options, size_t min, size_t max, const char* synopsis);

}  // namespace inspect
