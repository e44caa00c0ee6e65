// Checks a command makes before it opens anything for writing.
#pragma once

#include <initializer_list>

// True (after naming the clash on standard error) when one of `outputs`
// names the same file as one of `inputs` or as another output: writing it
// would destroy what the command reads, or one output would replace another.
bool OutputsClash(std::initializer_list<const char*> inputs, std::initializer_list<const char*> outputs);

// False (after noting why, file_problem) when the first bytes of a
// regular file or device already show it is no text: a zero byte in its
// first 4096 bytes. Pipes are not looked into, since that would eat their
// input: the import's reader (InputFile) checks their first bytes as it
// reads them. A file that cannot be opened passes, for the import to report.
// With devicesOnly, regular files pass unread (for readers that take a
// zero byte as the end of the text).
bool LooksLikeText(const char* path, bool devicesOnly = false);
