// The parts of the module, each registered by its own source file.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "text_encoding.h"

class CPDAT;

namespace pylex {

void RegisterDictionary(pybind11::module_& m);
void RegisterResources(pybind11::module_& m);
void RegisterConverters(pybind11::module_& m);
void RegisterTermSift(pybind11::module_& m);
void RegisterCorpusFiles(pybind11::module_& m);
// Dictionary.cut and cut_tagged, added to the class RegisterDictionary made.
void RegisterProbableCut(pybind11::module_& m);

// The trie of a Dictionary object (TypeError for anything else).
const CPDAT& DictionaryOf(const pybind11::handle& dictionary);
// `dictionary` itself when it is a Dictionary, else the one loaded from the
// path it names (TypeError for anything else).
pybind11::object AsDictionary(const pybind11::handle& dictionary);
// The codec a str text is encoded with and the walk that reads it, for a
// segmentation given `encoding` ("auto"/None: the dictionary's) and
// `characters` (None: whole characters of the codec for a str, bytes for
// bytes; False/"bytes", True, "gbk", "utf-8"). ValueError for a walk the
// dictionary cannot take, LookupError for an unknown encoding.
struct TextWalk {
  std::string codec;
  TextEncoding walk;
};
TextWalk DictionaryWalk(const pybind11::handle& dictionary, const pybind11::object& encoding,
                        const pybind11::object& characters, bool str);
// Its text encoding (detected from its words unless it was given).
std::string DictionaryEncoding(const pybind11::handle& dictionary);

}  // namespace pylex
