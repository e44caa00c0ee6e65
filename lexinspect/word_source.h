// Where lookup and prefix take their words: the operands after the
// dictionary, or, when there are none, the lines of standard input.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace inspect {

// Calls `each` with every word in order. False when standard input could
// not be read to its end.
bool ForEachWord(const std::vector<std::string>& operands, size_t first,
                 const std::function<void(const std::string&)>& each);

}  // namespace inspect
