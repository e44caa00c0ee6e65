// WordList, Unigram, PartOfSpeech and IdMap: the files lexforge commands 2,
// 3, 5 and 4 write, loaded for reading.
#include <pybind11/stl.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bindings.h"
#include "id_maps.h"
#include "pdat.h"
#include "pos.h"
#include "text_arg.h"
#include "unigram.h"
#include "word_list.h"

namespace pylex {

namespace {

// Loads `T` from `path` with `load`, releasing the GIL; FileNotFoundError or
// ValueError as for every file of the module.
template <class T, class Load>
std::unique_ptr<T> LoadFile(const py::object& path, std::unique_ptr<T> object, const char* what, Load load) {
  // The path conversion and the raising of errors use Python objects, so both stay outside the
  // inner block that gives up the GIL.
  const std::string p = PathBytes(path);
  // Trying to open the file first separates two failures: a missing or unreadable file raises its
  // OSError here, while content that load rejects ends as the ValueError of Refused.
  RequireReadable(p);
  bool ok;
  {
    // load may run without the GIL because it gets just the C++ object and a C string; a callback
    // that touched Python objects would break this. The block ends before Refused, which needs the
    // GIL back.
    py::gil_scoped_release release;
    ok = load(*object, p.c_str());
  }
  // Refused throws, so the unique_ptr frees the rejected object and Python never gets to see a
  // partly loaded one.
  if (!ok) Refused(p, what);
  return object;
}

// The id of `word` in `dictionary`, -1 when it has none.
// encoding None or "auto": the dictionary's; errors as str.encode takes it.
int32_t IdOf(const py::handle& word, const py::handle& given, const py::object& encoding, const char* errors) {
  // This local keeps the Python dictionary object alive while dict is in use.
  const py::object dictionary = AsDictionary(given);
  const CPDAT& dict = DictionaryOf(dictionary);
  // None is tested first, since casting it to std::string would throw.
  const bool automatic = encoding.is_none() || encoding.cast<std::string>() == "auto";
  // The search goes by bytes, so a str has to be encoded as the dictionary's words are: two common
  // Chinese characters take 4 bytes in GBK but 6 in UTF-8. A bytes word passes unchanged whatever
  // the encoding. The temporary strings behind the c_str() calls live until TextBytes has
  // returned.
  const std::string w =
      TextBytes(word, automatic ? DictionaryEncoding(dictionary).c_str() : encoding.cast<std::string>().c_str(), errors);
  return dict.SearchN(w.data(), static_cast<uint32_t>(w.size()));
}

// With size 5 the ids 0 to 4 pass, and 5 raises "id 5 outside 0..4". A negative id is refused too,
// so -1 does not mean the last element as it does for a Python list. Python's fallback iteration
// over a class that has __getitem__ but no __iter__ ends at this IndexError.
void RequireIndex(int64_t id, int64_t size) {
  if (id < 0 || id >= size) throw py::index_error("id " + std::to_string(id) + " outside 0.." + std::to_string(size - 1));
}

// An id outside the index gives an empty list, which is how the -1 of IdOf becomes [] in tags().
py::list Tags(const CPOS& pos, int32_t id) {
  py::list tags;
  if (id < 0 || id >= static_cast<int32_t>(pos.GetIndex().size())) return tags;
  const POSRange& r = pos.GetIndex()[static_cast<size_t>(id)];
  // A negative first yields no tags, whatever count holds. With first 10 and count 3 the loop
  // reads entries 10, 11 and 12.
  for (int32_t k = 0; r.first >= 0 && k < r.count; ++k) {
    const POSEntry& e = pos.GetEntries()[static_cast<size_t>(r.first + k)];
    tags.append(py::make_tuple(static_cast<int>(e.tag), e.freq));
  }
  return tags;
}

py::list Targets(const CIDMaps& map, int32_t id) {
  const int32_t* targets = nullptr;
  // The targets are copied into a new Python list below. When n is zero or less the loop does not
  // run and the pointer is never read.
  const int32_t n = map.GetTargets(id, &targets);
  py::list out;
  for (int32_t k = 0; k < n; ++k) out.append(targets[k]);
  return out;
}

}  // namespace

// None of the four classes gets a Python constructor: the static load is the way to make an
// instance, so one that a script holds has been accepted by its Load.
void RegisterResources(py::module_& m) {
  const char* enc = kDefaultEncoding;

  py::class_<CWordList>(m, "WordList", "A word list data file (.wordlist): word id to the word's bytes.")
      .def_static(
          "load",
          [](const py::object& path, bool scrambled) {
            // The scrambled flag goes to the constructor, so it is settled before Load reads the
            // file.
            return LoadFile(path, std::make_unique<CWordList>(scrambled, nullptr), "word list (.wordlist)",
                            [](CWordList& l, const char* p) { return l.Load(p); });
          },
          py::arg("path"), py::arg("scrambled") = false,
          "Loads a .wordlist file; scrambled as it was written (lexforge 2 with T).\n"
          "ValueError when it does not hold together or was scrambled otherwise.")
      .def(
          "word",
          [](const CWordList& l, int32_t id, const py::object& encoding) -> py::object {
            if (id < 0 || id >= l.GetIndexSize()) return py::none();
            const char* w = l.GetWord(id);
            // With encoding None, asStr is false and Result ignores its encoding argument, so the
            // empty string is just a filler. The word ends at its first zero byte, because strlen
            // measures it.
            const bool asStr = !encoding.is_none();
            return Result(w, std::strlen(w), asStr, asStr ? encoding.cast<std::string>().c_str() : "");
          },
          py::arg("id"), py::arg("encoding") = enc,
          "The word of an id ('' for an id without one), None outside the list;\n"
          "bytes when encoding is None.")
      .def(
          "__getitem__",
          [](const CWordList& l, int32_t id) {
            RequireIndex(id, l.GetIndexSize());
            const char* w = l.GetWord(id);
            return Result(w, std::strlen(w), true, kDefaultEncoding);
          },
          py::arg("id"), "The word of an id as str (GBK); IndexError outside the list.")
      .def("__len__", [](const CWordList& l) { return l.GetIndexSize(); }, "The number of ids (the index size).")
      .def("__repr__",
           [](const CWordList& l) {
             return "<lexforge.WordList: " + std::to_string(l.GetItemCount()) + " words, " +
                    std::to_string(l.GetIndexSize()) + " ids" + (l.IsScrambled() ? ", scrambled" : "") + ">";
           })
      .def_property_readonly("item_count", &CWordList::GetItemCount, "The number of words stored.")
      .def_property_readonly("scrambled", &CWordList::IsScrambled, "Whether the string block is scrambled.");

  py::class_<CUnigram>(m, "Unigram", "A unigram table: one frequency per word id.")
      .def_static(
          "load",
          [](const py::object& path) {
            return LoadFile(path, std::make_unique<CUnigram>(), "unigram file",
                            [](CUnigram& u, const char* p) { return u.Load(p); });
          },
          py::arg("path"),
          "Loads a unigram file (lexforge 3). FileNotFoundError when it is missing,\n"
          "ValueError when it does not hold together.")
      .def(
          "__getitem__",
          [](const CUnigram& u, int32_t id) {
            RequireIndex(id, static_cast<int64_t>(u.GetTable().size()));
            return u.GetTable()[static_cast<size_t>(id)];
          },
          py::arg("id"), "The frequency of a word id; IndexError outside the table.")
      .def(
          "frequency",
          [](const CUnigram& u, const py::handle& word, const py::handle& dictionary, const py::object& encoding,
             const char* errors) -> py::object {
            const int32_t id = IdOf(word, dictionary, encoding, errors);
            // None covers two cases: a word the dictionary does not know (-1), and a word whose id
            // lies past the table, such as id 1200 with a table of 1000. The answer is meaningful
            // when the dictionary numbers its words as the table does.
            if (id < 0 || id >= static_cast<int32_t>(u.GetTable().size())) return py::none();
            return py::int_(u.GetTable()[static_cast<size_t>(id)]);
          },
          py::arg("word"), py::arg("dictionary"), py::arg("encoding") = "auto", py::arg("errors") = "strict",
          "The frequency of a word, looked up in the dictionary (a str word in the\n"
          "dictionary's encoding unless one is given, errors as str.encode takes it);\n"
          "None when unknown.")
      .def("__len__", [](const CUnigram& u) { return u.GetTable().size(); }, "The number of ids in the table.")
      .def("__repr__",
           [](const CUnigram& u) {
             return "<lexforge.Unigram: " + std::to_string(u.GetTable().size()) + " ids, " +
                    std::to_string(u.GetCount()) + " counted, total " + std::to_string(u.GetTotalFreq()) + ">";
           })
      .def_property_readonly("count", &CUnigram::GetCount, "The number of lines counted when it was built.")
      .def_property_readonly("total", &CUnigram::GetTotalFreq, "The sum of the frequencies.");

  py::class_<CPOS>(m, "PartOfSpeech", "A part-of-speech dictionary: (tag, frequency) pairs per word id.")
      .def_static(
          "load",
          [](const py::object& path) {
            return LoadFile(path, std::make_unique<CPOS>(), "part-of-speech file",
                            [](CPOS& pos, const char* p) { return pos.Load(p); });
          },
          py::arg("path"),
          "Loads a part-of-speech file (lexforge 5). FileNotFoundError when it is\n"
          "missing, ValueError when it does not hold together.")
      .def(
          "__getitem__",
          [](const CPOS& pos, int32_t id) {
            // The check comes first because Tags answers a bad id with []. After it, an empty list
            // means a valid id that has no tags.
            RequireIndex(id, pos.GetIndexSize());
            return Tags(pos, id);
          },
          py::arg("id"), "[(tag, frequency), ...] of a word id; IndexError outside the index.")
      .def(
          "tags",
          [](const CPOS& pos, const py::handle& word, const py::handle& dictionary, const py::object& encoding,
             const char* errors) { return Tags(pos, IdOf(word, dictionary, encoding, errors)); },
          py::arg("word"), py::arg("dictionary"), py::arg("encoding") = "auto", py::arg("errors") = "strict",
          "[(tag, frequency), ...] of a word, looked up in the dictionary (a str word\n"
          "in the dictionary's encoding unless one is given, errors as str.encode\n"
          "takes it); [] when unknown.")
      .def("__len__", [](const CPOS& pos) { return pos.GetIndexSize(); }, "The number of ids in the index.")
      .def("__repr__",
           [](const CPOS& pos) {
             return "<lexforge.PartOfSpeech: " + std::to_string(pos.GetIndexSize()) + " ids, " +
                    std::to_string(pos.GetEntryCount()) + " entries>";
           })
      .def_property_readonly("entry_count", &CPOS::GetEntryCount, "The number of (tag, frequency) entries.");

  // targets() and indexing are bound to the same function, so indexing makes no RequireIndex call
  // here, unlike in the three classes above.
  py::class_<CIDMaps>(m, "IdMap", "An id map (.map): the target ids of each source id.")
      .def_static(
          "load",
          [](const py::object& path) {
            return LoadFile(path, std::make_unique<CIDMaps>(), "id map (.map)",
                            [](CIDMaps& map, const char* p) { return map.Load(p); });
          },
          py::arg("path"),
          "Loads an id map (lexforge 4). FileNotFoundError when it is missing,\n"
          "ValueError when it does not hold together.")
      .def("targets", &Targets, py::arg("id"), "Target ids of a source id, ascending; [] when none.")
      .def("__getitem__", &Targets, py::arg("id"), "Target ids of a source id, as targets().")
      .def("__len__", &CIDMaps::GetIndexSize, "The number of source ids in the index.")
      .def("__repr__",
           [](const CIDMaps& map) {
             return "<lexforge.IdMap: " + std::to_string(map.GetIndexSize()) + " source ids, " +
                    std::to_string(map.GetDataSize()) + " pairs>";
           })
      .def_property_readonly("pair_count", &CIDMaps::GetDataSize, "The number of (source, target) pairs.");
}

}  // namespace pylex
