// The one way the importers read their files: like fgets and fread, but a
// failed read (EIO, a vanished network file) is never taken for the end of
// the file. A pipe is looked into as it is read: a zero byte among its first
// 4096 bytes marks it as no text, without a second open that would eat its
// input. Every failure is noted for the command (file_problem).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `path` ("rb" unless `mode` says otherwise). False when it cannot
  // be opened or is a directory; errno tells why.
  bool Open(const char* path, const char* mode = "rb");
  bool IsOpen() const { return fp_ != nullptr; }
  std::FILE* Stream() const { return fp_; }
  void Close();

  // fgets: the next piece of at most size - 1 bytes, up to and with a line
  // feed. Null at the end of the file and after a failed read; Failed()
  // tells which. PieceEndsLine() says whether the piece ended its line, also
  // when a zero byte inside hides its line feed from strlen.
  char* Gets(char* buf, int size);
  bool PieceEndsLine() const { return endsLine_; }

  // fread: the count of whole items read; short at the end or on a failure.
  size_t Read(void* buf, size_t size, size_t count);

  // A read failed (the reason in Reason()), or a pipe proved to hold no
  // text (NoText()).
  bool Failed() const { return error_ != 0 || noText_; }
  bool NoText() const { return noText_; }
  // Why: the system's text for the read error, or "no text (a zero byte in
  // its first N bytes)".
  std::string Reason() const;

 private:
  void Check(bool gotNothing);
  void PeekPipe();

  std::FILE* fp_ = nullptr;
  std::string path_;
  int error_ = 0;
  bool endsLine_ = true;
  bool noText_ = false;
  std::string head_;   // the first bytes of a pipe, not yet handed out
  size_t headPos_ = 0;
};
