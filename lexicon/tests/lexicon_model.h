// Literal models of the unigram and part-of-speech imports, written from the
// steps of the algorithms: sscanf for the fields, a map per word for the
// part-of-speech table. They give the bytes the real code must write.
#pragma once

#include <cstdint>
#include <string>

class CPDAT;

namespace lexmodel {

struct Output {
  int32_t result = 0;   // what ImportText returns
  std::string file;     // bytes of the saved file
  std::string report;   // unigram report
  std::string printed;  // progress output
  std::string logged;   // log messages
};

Output Unigram(const std::string& text, const CPDAT& dict);
Output Pos(const std::string& text, const CPDAT& dict);

// One entry of a part-of-speech file as the tests write it by hand: a tag
// below 256 (little-endian 32 bits) and a frequency.
inline std::string PosEntry(int tag, int32_t freq) {
  std::string e(8, '\0');
  e[0] = static_cast<char>(tag);
  for (int i = 0; i < 4; ++i) e[4 + i] = static_cast<char>(static_cast<uint32_t>(freq) >> (8 * i));
  return e;
}

}  // namespace lexmodel
