#include "str_tokens.h"

#include <cctype>

#include "text_arg.h"
#include "text_encoding.h"

namespace pylex {

namespace {

// The encoding whose character lengths a Python codec name stands for:
// gbk or utf-8 under the names the walks know, or one of Python's aliases
// of them; kBytes for any other codec.
TextEncoding LengthsOf(const char* encoding) {
  TextEncoding known = TextEncoding::kBytes;
  if (ParseTextEncoding(encoding, known)) return known;
  std::string name;
  for (const char* c = encoding; *c; ++c)
    if (*c != '-' && *c != '_' && *c != ' ') name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  if (name == "gbk" || name == "cp936" || name == "936" || name == "ms936" || name == "gb2312") return TextEncoding::kGBK;
  if (name == "utf8" || name == "u8") return TextEncoding::kUTF8;
  return TextEncoding::kBytes;
}

py::list EachAlone(const std::string& bytes, const std::vector<size_t>& ends, const char* encoding) {
  py::list tokens(ends.size());
  size_t from = 0;
  for (size_t k = 0; k < ends.size(); from = ends[k++])
    PyList_SET_ITEM(tokens.ptr(), static_cast<Py_ssize_t>(k),
                    Result(bytes.data() + from, ends[k] - from, true, encoding).release().ptr());
  return tokens;
}

}  // namespace

py::list StrTokens(const std::string& bytes, const std::vector<size_t>& ends, const char* encoding) {
  const TextEncoding lengths = LengthsOf(encoding);
  if (lengths == TextEncoding::kBytes) return EachAlone(bytes, ends, encoding);
  // Character span of each token, or -1 when it cuts a character.
  std::vector<Py_ssize_t> first(ends.size()), last(ends.size());
  const unsigned char* t = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t p = 0, from = 0;  // p: start of the next character
  Py_ssize_t chars = 0;
  for (size_t k = 0; k < ends.size(); from = ends[k++]) {
    const bool startsWhole = p == from;
    first[k] = chars;
    while (p < ends[k]) {
      p += EncodedCharLength(lengths, t, p, bytes.size(), true);
      ++chars;
    }
    last[k] = chars;
    if (!startsWhole || p != ends[k]) first[k] = -1;
  }
  py::object whole = Result(bytes, true, encoding);
  if (p != bytes.size() || chars != PyUnicode_GET_LENGTH(whole.ptr())) return EachAlone(bytes, ends, encoding);
  py::list tokens(ends.size());
  from = 0;
  for (size_t k = 0; k < ends.size(); from = ends[k++]) {
    PyObject* token = first[k] >= 0 ? PyUnicode_Substring(whole.ptr(), first[k], last[k])
                                    : Result(bytes.data() + from, ends[k] - from, true, encoding).release().ptr();
    if (!token) throw py::error_already_set();
    PyList_SET_ITEM(tokens.ptr(), static_cast<Py_ssize_t>(k), token);
  }
  return tokens;
}

}  // namespace pylex
