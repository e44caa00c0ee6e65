// Line and word reading shared by the text importers of this directory.
#pragma once

#include <cstdio>
#include <string>

namespace textline {

// Reads the next line (with its line feed, if any) into `line`, whatever its
// length; bytes after a NUL are dropped. False at the end of the file.
bool ReadLine(std::FILE* fp, std::string& line);

// Takes the next word (as scanf's "%s" does: white space is space, tab, LF,
// VT, FF, CR) from `line` starting at `pos` into `word`; false when none is
// left. `pos` moves past the word.
bool NextWord(const std::string& line, size_t& pos, std::string& word);

// Drops a leading UTF-8 byte-order mark.
void StripBom(std::string& line);

}  // namespace textline
