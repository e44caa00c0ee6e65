#include "input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "file_problem.h"
#include "platform.h"

namespace {
constexpr size_t kPeek = 4096;
}

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const char* path, const char* mode) {
  Close();
  error_ = 0;
  noText_ = false;
  head_.clear();
  headPos_ = 0;
  path_ = path;
  fp_ = file_problem::OpenInput(path, mode);
  if (!fp_) return false;
  if (platform::KindOfStream(fp_) == platform::FileKind::kPipe) PeekPipe();
  return true;
}

void InputFile::Close() {
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
}

void InputFile::PeekPipe() {
  head_.resize(kPeek);
  size_t got = std::fread(&head_[0], 1, kPeek, fp_);
  head_.resize(got);
  Check(got < kPeek);
  if (std::memchr(head_.data(), '\0', head_.size())) {
    noText_ = true;
    file_problem::Unusable(path_, "is no text (a zero byte in its first " + std::to_string(head_.size()) + " bytes)");
  }
}

void InputFile::Check(bool gotNothing) {
  if (gotNothing && error_ == 0 && std::ferror(fp_)) {
    error_ = errno != 0 ? errno : EIO;
    file_problem::ReadFailed(path_, error_);
  }
}

char* InputFile::Gets(char* buf, int size) {
  endsLine_ = true;
  if (!fp_ || size < 2 || Failed()) return nullptr;
  const size_t last = static_cast<size_t>(size) - 1;
  if (headPos_ < head_.size()) {
    // The peeked bytes first, up to a line feed or a full buffer.
    size_t n = 0;
    while (n < last && headPos_ < head_.size()) {
      const char c = head_[headPos_++];
      buf[n++] = c;
      if (c == '\n') break;
    }
    buf[n] = '\0';
    if (buf[n - 1] == '\n' || n == last) {
      endsLine_ = buf[n - 1] == '\n';
      return buf;
    }
    // The line goes on in the stream.
    char* rest = Gets(buf + n, size - static_cast<int>(n));
    if (!rest) endsLine_ = true;  // the end of the file ends the line
    return Failed() ? nullptr : buf;
  }
  // fgets writes a terminator at buf[last] only when it fills the buffer.
  buf[last] = 1;
  errno = 0;
  char* r = std::fgets(buf, size, fp_);
  if (!r) {
    Check(true);
    return nullptr;
  }
  if (std::ferror(fp_)) {
    // A piece read before the failure is not handed out as a whole line.
    Check(true);
    return nullptr;
  }
  const bool full = buf[last] == '\0';
  endsLine_ = !full || buf[last - 1] == '\n';
  return r;
}

size_t InputFile::Read(void* buf, size_t size, size_t count) {
  if (!fp_ || size == 0 || Failed()) return 0;
  char* to = static_cast<char*>(buf);
  size_t want = size * count, have = 0;
  if (headPos_ < head_.size()) {
    have = std::min(want, head_.size() - headPos_);
    std::memcpy(to, head_.data() + headPos_, have);
    headPos_ += have;
  }
  errno = 0;
  if (have < want) have += std::fread(to + have, 1, want - have, fp_);
  Check(have < want);
  return have / size;
}

std::string InputFile::Reason() const {
  if (error_ != 0) return std::strerror(error_);
  if (noText_) return "no text (a zero byte in its first " + std::to_string(head_.size()) + " bytes)";
  return std::string();
}
