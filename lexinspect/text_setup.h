// What the commands that read or print words set up from --encoding and
// --terminal-encoding, with the message when it cannot be done.
#pragma once

#include <string>

#include "options.h"
#include "terminal_text.h"

class CPDAT;

namespace inspect {

// True when the dictionary can be walked under options.encoding; otherwise
// prints why on standard error.
bool EncodingFits(const CPDAT& dict, const std::string& path, const Options& options);

// True when the terminal converter is usable; otherwise prints why.
bool TerminalReady(const TerminalText& terminal);

// A word typed on the terminal in the dictionary's encoding; false, with a
// message on standard error naming the word, when it does not convert.
bool WordForDictionary(const TerminalText& terminal, const std::string& typed, std::string& word);

// Notes on standard error how many printed texts did not convert.
void NoteUnconverted(const TerminalText& terminal);

}  // namespace inspect
