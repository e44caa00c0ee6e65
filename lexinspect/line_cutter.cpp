/*
 * Cuts one line into tokens and appends them to the output, separated and converted back if the
 * line was converted.
 */
#include "line_cutter.h"

#include "char_walks.h"
#include "pdat.h"

namespace inspect {

void LineCutter::Cut(const std::string& line, std::vector<char>& out, std::vector<size_t>& ends,
                     std::string& joined) {
  std::string converted;
  const std::string* text = &line;
  if (terminal.Converts()) {
    // A line that fails to convert is cut in its original bytes, which are then also written back
    // unconverted.
    if (terminal.ToDictionary(line, converted)) text = &converted;
    else ++unconvertedLines;
  }
  if (probable) probable->Cut(text->data(), text->size(), ends, scratch);
  else MaxMatchSegmentEncoded(dict, encoding, text->c_str(), text->size(), out, &ends);
  size_t prev = 0;
  // Ends of 3 and 5 give the bytes 0 to 2 and 3 to 4.
  for (size_t k = 0; k < ends.size(); ++k) {
    if (k > 0) joined += separator;
    if (text == &converted) joined += terminal.Show(text->substr(prev, ends[k] - prev));
    else joined.append(*text, prev, ends[k] - prev);
    prev = ends[k];
    if (probable && probable->Tagged()) joined += '/' + probable->Tag(scratch, k);
  }
}

}  // namespace inspect
