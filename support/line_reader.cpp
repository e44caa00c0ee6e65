/*
 * Next cuts lines out of a 64 KiB buffer that Fill reloads once it is used up, gathering a line
 * that crosses its end over several fills.
 */
#include "line_reader.h"

#include <cstring>

LineReader::LineReader(std::FILE* fp) : fp_(fp), buf_(1 << 16) {}

bool LineReader::Fill() {
  if (eof_) return false;
  pos_ = 0;
  end_ = std::fread(buf_.data(), 1, buf_.size(), fp_);
  if (end_ == 0) eof_ = true;
  return end_ > 0;
}

bool LineReader::Failed() const { return std::ferror(fp_) != 0; }

bool LineReader::Next(std::string& line, std::string& ending) {
  line.clear();
  ending.clear();
  bool any = false;
  while (pos_ < end_ || Fill()) {
    any = true;
    const char* start = buf_.data() + pos_;
    const void* nl = std::memchr(start, '\n', end_ - pos_);
    if (!nl) {
      line.append(start, end_ - pos_);
      pos_ = end_;
      continue;
    }
    size_t len = static_cast<const char*>(nl) - start;
    line.append(start, len);
    pos_ += len + 1;
    ending = "\n";
    // Tested on the gathered line, so a "\r" that ended the previous buffer still counts.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      ending = "\r\n";
    }
    return true;
  }
  // True for a last line without a line feed.
  return any;
}

