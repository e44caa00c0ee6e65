// Everything that differs between the Linux and the Windows build lives
// behind this header, so the subsystems stay free of #ifdefs.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

namespace platform {

// Separator between a directory and a file name: '/' or '\\'.
extern const char kPathSeparator;

// dir + separator + name; no separator is doubled when dir already ends in
// one, and an empty dir gives name alone (relative to the working directory).
std::string JoinPath(const std::string& dir, const std::string& name);

// Current working directory; false when the system cannot tell.
bool CurrentDirectory(std::string& out);

// Local calendar time of t; false when it cannot be converted.
bool LocalTime(std::time_t t, std::tm& out);

// Data directory default of the code translator when LEXFORGE_DATA_DIR is unset.
const char* DefaultDataDir();

// True when standard input is an interactive terminal.
bool StdinIsTerminal();

// True when standard error is a console or terminal (for progress lines).
bool StderrIsTerminal();

// True when standard output is a console or terminal (a person reads it).
bool StdoutIsTerminal();

// The "pause" after a command: waits for a key only on a terminal.
void Pause();

// Standard input and output in binary mode: bytes pass through unchanged
// (no CR added before LF, no CR dropped, 0x1A no end of file). Linux has
// no text mode, so there it does nothing.
void SetBinaryStdio();

// Size of an open stream's file; false when the status query fails.
bool FileSize(std::FILE* fp, long long& size);

// What a path or an open stream names. A pipe or socket cannot be read
// twice; a device has no size worth trusting.
enum class FileKind { kMissing, kRegular, kDevice, kPipe, kOther };
FileKind KindOfPath(const char* path);
FileKind KindOfStream(std::FILE* fp);

// Forces what was written to an open stream's file (flushed already) onto
// the disk: fsync, FlushFileBuffers on Windows. False on an error.
bool SyncFile(std::FILE* fp);

// Starts writing bytes [from, from + size) of an open stream's file (flushed
// already) to the disk without waiting for them, so that a later SyncFile
// finds them written. A hint: where the system has no such call, or the
// stream is no file, nothing happens.
void StartWriteBack(std::FILE* fp, long long from, long long size);

// Makes a rename or creation inside `dir` durable (fsync of the directory).
// Windows keeps no such state in a directory handle: there it does nothing.
bool SyncDirectory(const std::string& dir);

// Removes a file; safe to call from a signal handler.
void RemoveFileInSignal(const char* path);

// Calls `handler` on SIGINT and SIGTERM (Ctrl+C and Ctrl+Break on Windows).
void OnInterrupt(void (*handler)(int));

// Milliseconds from a monotonic clock.
double MonotonicMillis();

}  // namespace platform

// A fixed text that holds Chinese characters, in the encoding the console and
// file system of the platform expect (UTF-8 on Linux, GBK on Windows).
#if defined(_WIN32)
#define NATIVE_TEXT(utf8, gbk) gbk
#else
#define NATIVE_TEXT(utf8, gbk) utf8
#endif
