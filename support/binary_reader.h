// BinaryReader: the one way the loaders read their binary files. A file is
// hostile until checked: its length is known before anything is read, no
// read goes past it, and records land in the caller's temporaries, which the
// caller checks and only then swaps into its object. Records are the memory
// image of little-endian integers.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <type_traits>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the files are little-endian memory images");

class BinaryReader {
 public:
  BinaryReader() = default;
  ~BinaryReader() { Close(); }
  BinaryReader(const BinaryReader&) = delete;
  BinaryReader& operator=(const BinaryReader&) = delete;

  // Opens `path`. With `noteFailure` a failure is noted as
  // file_problem::OpenInput notes it (a directory is refused); else quietly.
  bool Open(const char* path, bool noteFailure);
  void Close();

  // The file's length in bytes, -1 when it cannot be told (no regular file).
  long long Length() const { return length_; }

  // Reads `count` records into dst. False when they would run past the
  // length (errno 0) or the read fails (errno says why).
  template <class T>
  bool Read(T* dst, size_t count) {
    static_assert(std::is_trivially_copyable<T>::value, "records are plain bytes");
    if (count == 0) return true;
    if (length_ < 0 || count > static_cast<unsigned long long>(length_ - pos_) / sizeof(T)) {
      errno = 0;
      return false;
    }
    const size_t got = std::fread(dst, sizeof(T), count, fp_);
    pos_ += static_cast<long long>(got * sizeof(T));
    return got == count;
  }
  // Sizes `v` to `count` records and reads them into it.
  template <class V>
  bool ReadInto(V& v, size_t count) {
    v.resize(count);
    return Read(v.data(), count);
  }

 private:
  std::FILE* fp_ = nullptr;
  long long length_ = -1;
  long long pos_ = 0;
};
