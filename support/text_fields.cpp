#include "text_fields.h"

namespace text_fields {

bool ReadLine(std::FILE* fp, std::string& line) {
  line.clear();
  char buf[4096];
  const size_t last = sizeof buf - 1;
  bool any = false;
  bool cut = false;  // a NUL was read: the rest of the line is dropped
  while (true) {
    // fgets writes its terminator at buf[last] only when it fills the
    // buffer, which tells a full read from one that ended the line, also
    // when a NUL inside hides how much was read.
    buf[last] = 1;
    if (!std::fgets(buf, sizeof buf, fp)) break;
    any = true;
    const size_t n = std::strlen(buf);
    if (!cut) line.append(buf, n);
    const bool full = buf[last] == '\0';
    if (full && n < last) cut = true;
    if (!full || buf[last - 1] == '\n') break;
  }
  return any;
}

bool ReadLine(InputFile& in, std::string& line) {
  line.clear();
  char buf[4096];
  bool any = false;
  bool cut = false;
  while (in.Gets(buf, sizeof buf)) {
    any = true;
    const size_t n = std::strlen(buf);
    if (!cut) line.append(buf, n);
    if (in.PieceEndsLine()) break;
    if (n < sizeof buf - 1) cut = true;
  }
  return any && !in.Failed();
}

}  // namespace text_fields
