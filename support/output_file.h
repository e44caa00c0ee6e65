// OutputFile: an output that replaces its target only when it is complete.
// A regular (or not yet existing) target is written to a uniquely named
// temporary file beside it, which is renamed over the target once every
// write, the flush and the close succeeded; a failed or abandoned output
// leaves the previous file as it was. Targets that are not regular files
// (/dev/stdout, a pipe, /dev/full) are written directly, and their write
// errors are caught all the same.
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  // An output that was not committed is discarded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // For outputs in a directory the program fills: a symbolic link at the
  // target is replaced itself instead of the file it points at, so that no
  // link left there can lead the output out of the directory. Call before
  // Open.
  void ReplaceLinks() { replaceLinks_ = true; }

  // Opens a stream for `target`, binary or (text = true) in the platform's
  // text mode. False when nothing can be created (missing or read-only
  // directory, a target that may not be written); errno tells why, and the
  // reason is noted for the command (file_problem).
  bool Open(const std::string& target, bool text = false);

  // The stream to write to; null unless Open succeeded.
  std::FILE* Stream() const { return fp_; }

  // Ends the output: flush, close and, for a temporary file, the rename over
  // the target. False when any write since Open, the flush, the close or the
  // rename failed; then the temporary file is gone, the target untouched
  // and the reason noted (file_problem).
  bool Commit();

  // Closes the stream and removes the temporary file; the target stays as
  // it was. Nothing happens when no output is open.
  void Discard();

 private:
  bool OpenStream(const std::string& target, bool text);

  std::FILE* fp_ = nullptr;
  std::string name_;    // the target as given, for messages
  std::string target_;  // the file to replace (a symbolic link resolved)
  std::string temp_;    // empty when the target is written directly
  bool replaceLinks_ = false;
};

// Writes `size` bytes as the whole content of `path` through an OutputFile.
// False when anything failed; the previous file is then unchanged.
bool WriteWholeOutput(const std::string& path, const void* data, size_t size, bool text = false);

// True when `output` would overwrite `input`: the same path text, or an
// existing regular file with the same device and inode (volume and file
// index on Windows). Outputs that are not regular files never count.
bool SameFile(const std::string& input, const std::string& output);
