// Text and path arguments of the module. Resources hold bytes (GBK for most);
// a str is encoded with the caller's encoding and results go back as str in
// the same encoding, bytes pass unchanged both ways.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>

namespace pylex {

namespace py = pybind11;

// The default encoding of texts and words: the resources' own.
extern const char kDefaultEncoding[];

// The bytes of `text` (bytes, bytearray, or str encoded with `encoding`).
// TypeError for anything else; the codec's error for a str it cannot encode.
std::string TextBytes(const py::handle& text, const char* encoding);
// The same, with `errors` as str.encode takes it ("strict", "replace", ...).
std::string TextBytes(const py::handle& text, const char* encoding, const char* errors);

// Whether results for `text` go back as str.
bool IsStr(const py::handle& text);

// `bytes` as str decoded with `encoding` when asStr, else as bytes. Bytes the
// encoding cannot read (a character cut by a byte-mode dictionary, say)
// decode as lone surrogates, so joining and encoding with "surrogateescape"
// gives the bytes back.
py::object Result(const char* bytes, size_t n, bool asStr, const char* encoding);
inline py::object Result(const std::string& s, bool asStr, const char* encoding) {
  return Result(s.data(), s.size(), asStr, encoding);
}

// A file system path from str, bytes or os.PathLike.
std::string PathBytes(const py::handle& path);

// Raises the OSError subclass of the reason (FileNotFoundError,
// PermissionError, ...) when `path` cannot be opened for reading.
void RequireReadable(const std::string& path);

// Raises ValueError: the file was opened but refused as `what`.
[[noreturn]] void Refused(const std::string& path, const char* what);

// Raises the OSError of errno (or a plain OSError) for a file not written.
[[noreturn]] void NotWritten(const std::string& path);

// Raises ValueError when the bytes hold a zero byte: the classes read texts
// up to the first one.
void RequireNoZero(const std::string& bytes, const char* what);

}  // namespace pylex
