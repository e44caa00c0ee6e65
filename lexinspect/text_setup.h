// What the commands that read or print words set up from --encoding and
// --terminal-encoding, with the message when it cannot be done.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "options.h"
#include "terminal_text.h"

class CPDAT;

namespace inspect {

// The options a command runs with on `dict`: as given when --encoding was
// given. Otherwise, when standard output is a terminal (a person reads it),
// the encoding detected from the dictionary's words (modes 0 and 1), so that
// words typed and printed are converted and texts walk whole characters;
// pipes and files keep the bytes, as scripts rely on.
Options ForDictionary(const Options& given, const CPDAT& dict);

// After words were not found: notes on standard error which encoding they
// were looked up in and, when it was bytes, the one the words look like.
void NoteLookupEncoding(const Options& given, const Options& used, const CPDAT& dict);

// True when the dictionary can be walked under options.encoding; otherwise
// prints why on standard error.
bool EncodingFits(const CPDAT& dict, const std::string& path, const Options& options);

// True when the terminal converter is usable; otherwise prints why.
bool TerminalReady(const TerminalText& terminal);

// A word typed on the terminal in the dictionary's encoding; false, with a
// message on standard error naming the word, when it does not convert.
bool WordForDictionary(const TerminalText& terminal, const std::string& typed, std::string& word);

// Calls `each(typed, word)` with every word the operands from `first` on (or
// standard input) give, in the dictionary's encoding; `each` returns false
// when it found nothing. A word that does not convert prints
// "TYPED<TAB>cannot be converted to ENC" instead. Result: kOk when every
// word converted and was found, else kNotFound; kBadUsage when standard
// input failed while its words were read.
int ForEachDictionaryWord(const Options& options, size_t first, const TerminalText& terminal,
                          const std::function<bool(const std::string& typed, const std::string& word)>& each);

// The id of `word` in `dict`; -1 when it is not a word (or too long to be one).
int32_t FindWord(const CPDAT& dict, const std::string& word);

// Notes on standard error how many printed texts did not convert.
void NoteUnconverted(const TerminalText& terminal);

}  // namespace inspect
