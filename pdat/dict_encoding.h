// The text encoding of a loaded dictionary, detected from its words (rebuilt
// from the cells) by the rule of word_encoding.h: used where the caller names
// none (lexinspect on a terminal without --encoding, the Python module's encoding='auto').
#pragma once

#include "text_encoding.h"
#include "word_encoding.h"

class CPDAT;

// kUTF8 or kGBK; the counts behind the answer through `evidence` when given.
// Dictionaries in modes 0 and 2 are judged by the forms they store.
TextEncoding DetectDictEncoding(const CPDAT& dict, WordEncodingEvidence* evidence = nullptr);

