// Shared plumbing of the fuzz targets: a private scratch directory (the
// loaders read paths, so every input goes through a file), quiet standard
// output, and daily logs that cannot fill the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPDAT;

namespace fuzz {

// The scratch directory of this process (created on first use, in /dev/shm
// when it exists). Also makes it the daily log directory (the working
// directory stays: libFuzzer's paths may be relative to it), and sends standard output to /dev/null unless
// LEXFORGE_FUZZ_VERBOSE is set: the importers print progress lines.
const std::string& ScratchDir();

// ScratchDir() + "/" + name.
std::string PathIn(const std::string& name);

// Writes `size` bytes to ScratchDir()/name and returns the path. Aborts when
// the file cannot be written: a harness that silently tests nothing is worse
// than one that stops.
std::string WriteFile(const std::string& name, const uint8_t* data, size_t size);
std::string WriteFile(const std::string& name, const std::string& bytes);

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Whether the file at `path` holds exactly `bytes` (read in small pieces,
// no allocation the size of the file).
bool FileEquals(const std::string& path, const std::string& bytes);

// Call once per input: every so often removes the daily logs and report
// files that the code under test appends to.
void EndOfInput();

// Fails the run (abort, so libFuzzer keeps the input) with a message.
[[noreturn]] void Fail(const char* what);
inline void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// The remaining bytes split at the first occurrence of a separator byte
// sequence: `head` before it, `tail` after it (tail empty and false when the
// separator does not occur).
bool SplitAt(const uint8_t* data, size_t size, const std::string& separator, std::string& head, std::string& tail);

// The separator in front of an optional extra file in an input.
inline std::string FileSeparator() { return std::string("\0FILE\0", 6); }

// Words of the small dictionaries the targets look things up in: GBK words
// of the bundled samples plus a few ASCII and mixed ones.
const std::vector<std::string>& SampleWords();

// A dictionary of the sample words in `mode` (0, 1 or 2), built once.
const CPDAT& SampleDict(int mode);

}  // namespace fuzz
