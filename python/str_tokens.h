// Byte tokens of a text back to str tokens, fast: for encodings whose
// character lengths follow from their bytes (the GBK family, UTF-8) the text
// is decoded once and each token that holds whole characters is a slice of
// it. A token that cuts a character (a byte-mode dictionary cuts the ones it
// does not know) is decoded alone with surrogateescape, as every token is
// for other encodings. The result equals decoding each token alone.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <vector>

namespace pylex {

// `bytes` is the strict encoding of a str in `encoding`; ends[k] is the byte
// position just past token k, ascending, the last one bytes.size().
pybind11::list StrTokens(const std::string& bytes, const std::vector<size_t>& ends, const char* encoding);

}  // namespace pylex
