/*
 * Turns the Python `characters` value into the walk a segmentation takes, and refuses a walk the
 * dictionary cannot be read under.
 */
#include "characters_arg.h"

#include <string>

#include "char_walks.h"
#include "pdat.h"

namespace pylex {

namespace py = pybind11;

TextEncoding CharactersArg(const py::object& characters, const char* encoding, const CPDAT& dict) {
  TextEncoding walk = TextEncoding::kBytes;
  // False leaves the walk at kBytes; True parses `encoding` into it. A str is parsed in the next
  // branch.
  if (py::isinstance<py::bool_>(characters)) {
    if (characters.cast<bool>() && !ParseTextEncoding(encoding, walk))
      throw py::value_error(std::string("characters=True reads gbk or utf-8 characters, not ") + encoding);
  } else if (!py::isinstance<py::str>(characters) || !ParseTextEncoding(characters.cast<std::string>(), walk)) {
    throw py::value_error("characters must be False, True, 'bytes', 'gbk' or 'utf-8'");
  }
  if (!CanSegmentEncoded(dict, walk)) throw py::value_error("a NORMALISING dictionary is segmented by bytes only");
  return walk;
}

}  // namespace pylex
