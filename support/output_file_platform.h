// What OutputFile needs from the system, one implementation per system
// (output_file_posix.cpp, output_file_win.cpp): the temporary file beside a
// target, the move over the target and the identity of two names.
#pragma once

#include <cstdio>
#include <string>

namespace output_platform {

// Creates a temporary file no one else has beside `target`, named after
// `tag`, and returns its descriptor with its name in `temp`. `realTarget`
// becomes the file the temporary will replace (through a symbolic link the
// file it points at, unless `replaceLinks`). A target that exists but is no
// regular file is opened in place instead: -1 with `inPlace` set. -1 with
// `inPlace` null and errno set when nothing could be created, or when the
// target exists and may not be written.
int CreateTemp(const std::string& target, bool text, bool replaceLinks, const std::string& tag,
               std::string& realTarget, std::string& temp, std::FILE*& inPlace);

// The stream of a descriptor from CreateTemp; null (the descriptor closed,
// errno set) on failure.
std::FILE* StreamOf(int fd, bool text);

// Moves the complete `temp` over `target`; false with errno set.
bool MoveOver(const std::string& temp, const std::string& target);

// True when two different names lead to the same regular file.
bool SameFileOnDisk(const std::string& input, const std::string& output);

}  // namespace output_platform
