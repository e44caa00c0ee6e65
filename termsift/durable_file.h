// The user dictionary is the one file the library cannot recreate: it is
// written so that it survives a power loss once the save has returned.
#pragma once

#include <string>

namespace termsift {

// Writes `bytes` as the whole content of `path` through a temporary file
// beside it, which is synced to the disk before it replaces `path`; then
// the directory, so that the rename itself is on the disk (Linux; Windows
// writes the rename through); OutputFile does all of it. False with `error`
// set when anything failed; `path` is then the previous file.
bool WriteFileDurably(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace termsift
