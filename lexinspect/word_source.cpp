/*
 * Hands words to a callback from the operands or else from standard input, never both; lines read
 * before a failure have already been delivered.
 */
#include "word_source.h"

#include <cstdio>

#include "line_reader.h"

namespace inspect {

bool ForEachWord(const std::vector<std::string>& operands, size_t first,
                 const std::function<void(const std::string&)>& each) {
  if (operands.size() > first) {
    for (size_t i = first; i < operands.size(); ++i) each(operands[i]);
    return true;
  }
  LineReader reader(stdin);
  std::string line, ending;
  while (reader.Next(line, ending)) each(line);
  return !reader.Failed();
}

}  // namespace inspect
