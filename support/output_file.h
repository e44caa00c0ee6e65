// OutputFile: an output that replaces its target only when it is complete.
// A regular (or not yet existing) target is written to a uniquely named
// temporary file beside it, which is renamed over the target once every
// write, the flush and the close succeeded; a failed or abandoned output
// leaves the previous file as it was. Targets that are not regular files
// (/dev/stdout, a pipe, /dev/full) are written directly, and their write
// errors are caught all the same. A temporary file is flushed and synced to
// the disk before the rename, and the directory after it, so that a crash
// leaves either the old file or the new one under the target's name.
//
// Temporary files are named after the target and the program
// ("out.pdat.lexforge-tmp-Ab12Cd"); on SIGINT or SIGTERM, once
// RemoveTemporaryFilesOnInterrupt was called, the live ones are removed and
// the process ends with status 130 or 143.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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

  // Ends the output: flush, sync, close and, for a temporary file, the
  // rename over the target (deferred to the active OutputSet, if there is
  // one). False when any write since Open, the flush, the sync, the close or
  // the rename failed; then the temporary file is gone, the target
  // untouched, errno tells why and the reason is noted (file_problem).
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
  int slot_ = -1;       // in the list of temporary files removed on a signal
  bool replaceLinks_ = false;
};

// The outputs of one command as one set: while a set is alive, a committed
// OutputFile of its thread is complete (written, synced, closed) but waits
// beside its target; the set's Commit renames them all, in the order they
// were committed. A set destroyed without Commit (a failed step, an
// exception) removes them, so no target of the set is replaced. Sets nest:
// the innermost one collects.
class OutputSet {
 public:
  OutputSet();
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // Renames every waiting output over its target and ends the set (later
  // outputs are replaced at once). False when a rename failed: errno,
  // FailedTarget() and file_problem tell which and why; that output and
  // those after it stay as they were, those before it were replaced.
  bool Commit();
  const std::string& FailedTarget() const { return failed_; }

 private:
  friend class OutputFile;
  struct Waiting {
    std::string temp, target, name;
    int slot;
  };
  static OutputSet*& Active();
  void Detach();

  std::vector<Waiting> waiting_;
  std::string failed_;
  OutputSet* outer_ = nullptr;
  bool attached_ = true;
};

// Names the program in temporary file names ("lexforge" unless set); call
// before the first output.
void SetTemporaryFileTag(const char* program);

// Installs the SIGINT/SIGTERM handler that removes the temporary files still
// open or waiting and ends the process with 130 or 143.
void RemoveTemporaryFilesOnInterrupt();

// How many targets this process has replaced so far, and the last of them:
// what a failure may honestly say was already written.
int ReplacedOutputs(std::string* last = nullptr);

// Writes `size` bytes as the whole content of `path` through an OutputFile.
// False when anything failed; the previous file is then unchanged.
bool WriteWholeOutput(const std::string& path, const void* data, size_t size, bool text = false);

// True when `output` would overwrite `input`: the same path text, or an
// existing regular file with the same device and inode (volume and file
// index on Windows). Outputs that are not regular files never count.
bool SameFile(const std::string& input, const std::string& output);
