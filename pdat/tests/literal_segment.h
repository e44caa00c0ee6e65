// The segmentation model: forward maximum matching written from its rule,
// not from the walk's steps, over any cells and code table (also garbage
// ones read from a file), with the characters of the literal model's
// NextChar. Under an encoding a character is a whole character of it, cut
// by NextChar into the units the trie steps over; under bytes it is what
// NextChar reads. Every segmentation entry point must give what it gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "literal_model.h"
#include "text_encoding.h"

class CPDAT;

namespace model {

// The length of the character at p of `text` under the encoding's own rule
// (bytes: 1), taking the text's end as its end.
size_t CharLength(TextEncoding encoding, const std::string& text, size_t p);

struct Tokens {
  std::vector<size_t> ends;   // the text position behind each token
  std::vector<int32_t> ids;   // the word a token is, -1 when none or the walk tells no ids
  // The output buffer's text: every token followed by a tab.
  std::string Output(const std::string& text) const;
};

// Whether the walks give word ids for `d`: modes 0 and 1 with a code table
// whose entries are -1 or above.
bool TellsIds(const LiteralPdat& d);

Tokens Segment(const LiteralPdat& d, TextEncoding encoding, const std::string& text);

// `m` gets the cells, code table and mode of a ready dictionary.
void Mirror(const CPDAT& d, LiteralPdat& m);

// Every in-memory segmentation entry point that can read `d` under the
// encoding against Segment: output, token ends and ids. "" when all agree,
// else what differs first.
std::string SegmentDifference(const CPDAT& d, const LiteralPdat& m, TextEncoding encoding, const std::string& text);

}  // namespace model
