// The `characters` argument of the segmentations: which characters the walk
// reads.
#pragma once

#include <pybind11/pybind11.h>

#include "text_encoding.h"

class CPDAT;

namespace pylex {

// False or "bytes" (every byte a character, as the dictionary's mode reads
// it), "gbk", "utf-8", or True for `encoding` (that of str texts).
// ValueError for another value, or one `dict` cannot be walked under.
TextEncoding CharactersArg(const pybind11::object& characters, const char* encoding, const CPDAT& dict);

}  // namespace pylex
