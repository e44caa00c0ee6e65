// Reads a stream line by line with a fixed buffer, so input of any size is
// handled in pieces; lines may be of any length and hold any bytes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class LineReader {
 public:
  explicit LineReader(std::FILE* fp);

  // The next line without its ending, which goes to `ending` ("\n", "\r\n",
  // or "" for a last line without one). False at the end of the stream.
  bool Next(std::string& line, std::string& ending);

  // Whether the stream failed (a read error, not its end): what Next gave
  // before it is all that could be read.
  bool Failed() const;

 private:
  bool Fill();

  std::FILE* fp_;
  std::vector<char> buf_;
  size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
};

