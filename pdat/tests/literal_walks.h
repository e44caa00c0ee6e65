// The lookup walks written step by step from their text, over any cells and
// code table (also garbage ones read from a file), with the characters of
// the literal model's NextChar.
#pragma once

#include <cstdint>
#include <string>

#include "literal_model.h"

namespace model {

int32_t WalkSearchN(const LiteralPdat& d, const std::string& text);
int32_t WalkMatchLongest(const LiteralPdat& d, const std::string& text, int32_t* id, uint8_t* folded);

}  // namespace model
