// Why the last file operation of this thread failed. Loaders, importers and
// savers answer with a bool or a count; at the point of failure they note
// the file and the reason here, and a command that reports the failure reads
// it for its one line on standard error. The reason texts are made here.
#pragma once

#include <cstdio>
#include <string>

namespace file_problem {

// An input could not be opened; `error` is the errno of the attempt
// (ENOENT reads as missing, anything else as unreadable).
void CannotOpen(const std::string& path, int error);
// A read after a successful open failed.
void ReadFailed(const std::string& path, int error);
// The file was read but does not hold together; `why` says what is wrong.
void Damaged(const std::string& path, const std::string& why);
// The file was read but gives nothing to work with ("is empty").
void Unusable(const std::string& path, const std::string& why);
// An import read `lines` lines from the open `fp` and kept nothing: notes
// a read error when there was one, else that the file is empty or holds
// `none` ("no word of the dictionary": "holds no word of the dictionary").
void NothingRead(const std::string& path, std::FILE* fp, long long lines, const std::string& none);
// Memory ran out `what` ("while reading FILE" reads "reading FILE").
void OutOfMemory(const std::string& what);
// An output could not be created, or a write, flush, close or the final
// rename failed; `error` is the errno of the failing call (0: unknown).
void CannotCreate(const std::string& path, int error);
void WriteFailed(const std::string& path, int error);

// "PATH: REASON" of the last note; empty when there is none.
const std::string& Last();
void Clear();

// Opens an input for reading ("rb" or "r"). A directory is refused as
// unreadable; every failure is noted (CannotOpen) and gives null.
std::FILE* OpenInput(const char* path, const char* mode = "rb");

}  // namespace file_problem
