// Dictionary: a CPDAT with its lookups and segmentation.
#include <pybind11/stl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bindings.h"
#include "char_walks.h"
#include "characters_arg.h"
#include "dict_words.h"
#include "pdat.h"
#include "str_tokens.h"
#include "text_arg.h"
#include "text_encoding.h"

namespace pylex {

namespace {

class Dictionary {
 public:
  explicit Dictionary(std::unique_ptr<CPDAT> dict) : dict_(std::move(dict)) {}
  const CPDAT& dict() const { return *dict_; }

  static std::unique_ptr<Dictionary> Load(const py::object& path) {
    const std::string p = PathBytes(path);
    RequireReadable(p);
    auto dict = std::make_unique<CPDAT>(CPDAT::kByte);
    bool ok;
    {
      py::gil_scoped_release release;
      ok = dict->Load(p.c_str());
    }
    if (!ok) Refused(p, "dictionary (.pdat)");
    return std::make_unique<Dictionary>(std::move(dict));
  }

  static std::unique_ptr<Dictionary> Build(const py::iterable& words, int32_t mode, const char* encoding) {
    CheckMode(mode);
    std::vector<std::string> list;
    for (const py::handle& w : words) {
      list.push_back(TextBytes(w, encoding));
      if (list.back().empty()) throw py::value_error("an empty word");
      RequireNoZero(list.back(), "a word");
    }
    auto dict = std::make_unique<CPDAT>(mode);
    {
      py::gil_scoped_release release;
      dict->ResetBuild();
      for (const std::string& w : list) dict->AddWord(w.c_str(), dict->GetWordCount());
      dict->Build();
    }
    return std::make_unique<Dictionary>(std::move(dict));
  }

  static std::unique_ptr<Dictionary> FromWordList(const py::object& path, int32_t mode) {
    CheckMode(mode);
    const std::string p = PathBytes(path);
    RequireReadable(p);
    auto dict = std::make_unique<CPDAT>(mode);
    int32_t count;
    {
      py::gil_scoped_release release;
      count = dict->ImportWordList(p.c_str(), nullptr);
    }
    if (count == 0) Refused(p, "word list (it yields no word)");
    return std::make_unique<Dictionary>(std::move(dict));
  }

  void Save(const py::object& path) const {
    const std::string p = PathBytes(path);
    bool ok;
    {
      py::gil_scoped_release release;
      errno = 0;
      ok = dict_->Save(p.c_str());
    }
    if (!ok) NotWritten(p);
  }

  py::object Lookup(const py::handle& word, const char* encoding) const {
    const std::string w = TextBytes(word, encoding);
    const int32_t id = dict_->SearchN(w.data(), static_cast<uint32_t>(w.size()));
    return id >= 0 ? py::object(py::int_(id)) : py::object(py::none());
  }

  py::object Longest(const py::handle& text, const char* encoding) const {
    const std::string t = TextBytes(text, encoding);
    int32_t id = -1;
    const int32_t n = dict_->MatchLongest(t.c_str(), &id, nullptr);
    if (n <= 0 || id < 0) return py::none();
    return py::make_tuple(Result(t.data(), static_cast<size_t>(n), IsStr(text), encoding), id);
  }

  py::list Prefixes(const py::handle& text, const char* encoding) const {
    std::string t = TextBytes(text, encoding);
    t.resize(std::min(t.size(), t.find('\0')));
    py::list found;
    for (const auto& prefix : dict_->CommonPrefixes(t.data(), t.size()))
      found.append(py::make_tuple(Result(t.data(), prefix.first, IsStr(text), encoding), prefix.second));
    return found;
  }

  // Options join as further keyword arguments; the plain call keeps the
  // tokens of lexforge command 6.
  py::list Segment(const py::handle& text, const char* encoding, const py::object& characters) const {
    const TextEncoding walk = WalkEncoding(characters, encoding);
    const std::string t = TextBytes(text, encoding);
    std::vector<size_t> ends;
    {
      py::gil_scoped_release release;
      std::vector<char> out;
      MaxMatchSegmentEncoded(*dict_, walk, t.data(), t.size(), out, &ends);
    }
    if (IsStr(text)) return StrTokens(t, ends, encoding);
    py::list tokens(ends.size());
    size_t from = 0;
    for (size_t k = 0; k < ends.size(); from = ends[k++])
      PyList_SET_ITEM(tokens.ptr(), static_cast<Py_ssize_t>(k),
                      Result(t.data() + from, ends[k] - from, false, encoding).release().ptr());
    return tokens;
  }

  // The text position behind each token, as one buffer of unsigned 64-bit
  // integers: no Python object per token.
  py::object SegmentOffsets(const py::handle& text, const py::object& characters) const {
    if (IsStr(text)) throw py::type_error("segment_offsets takes bytes: its offsets count bytes");
    const TextEncoding walk = WalkEncoding(characters, kDefaultEncoding);
    const std::string t = TextBytes(text, kDefaultEncoding);
    std::vector<uint64_t> ends;
    {
      py::gil_scoped_release release;
      SegmentEndsEncoded(*dict_, walk, t.data(), t.size(), ends);
    }
    auto buf = py::reinterpret_steal<py::bytes>(
        PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(ends.size() * sizeof(uint64_t))));
    if (!buf) throw py::error_already_set();
    if (!ends.empty()) std::memcpy(PyBytes_AS_STRING(buf.ptr()), ends.data(), ends.size() * sizeof(uint64_t));
    return py::memoryview(buf).attr("cast")("Q");
  }

  // (id, word) by id, rebuilt from the cells; modes 0 and 2 give the forms
  // the dictionary stores (small letters, ASCII forms).
  py::list Words(const py::object& encoding) const {
    const bool asStr = !encoding.is_none();
    const std::string enc = asStr ? encoding.cast<std::string>() : std::string();
    std::vector<std::pair<int32_t, std::string>> words;
    {
      py::gil_scoped_release release;
      DictWords walk(*dict_);
      words.reserve(walk.Words().size());
      for (const WordCell& w : walk.Words()) words.emplace_back(w.id, walk.WordAt(w.cell));
    }
    py::list out;
    for (const auto& w : words) out.append(py::make_tuple(w.first, Result(w.second, asStr, enc.c_str())));
    return out;
  }

 private:
  // characters: False or "bytes" (every byte a character), "gbk", "utf-8",
  // or True for the encoding of str texts.
  TextEncoding WalkEncoding(const py::object& characters, const char* encoding) const {
    return CharactersArg(characters, encoding, *dict_);
  }

  static void CheckMode(int32_t mode) {
    if (mode != CPDAT::kDoubleByte && mode != CPDAT::kByte && mode != CPDAT::kNormalising)
      throw py::value_error("mode must be DOUBLE_BYTE (0), BYTE (1) or NORMALISING (2)");
  }

  std::unique_ptr<CPDAT> dict_;
};

}  // namespace

const CPDAT& DictionaryOf(const py::handle& dictionary) { return dictionary.cast<const Dictionary&>().dict(); }

void RegisterDictionary(py::module_& m) {
  m.attr("DOUBLE_BYTE") = static_cast<int>(CPDAT::kDoubleByte);
  m.attr("BYTE") = static_cast<int>(CPDAT::kByte);
  m.attr("NORMALISING") = static_cast<int>(CPDAT::kNormalising);
  const char* enc = kDefaultEncoding;
  py::class_<Dictionary>(m, "Dictionary",
                         "A double-array trie dictionary (.pdat): words to ids 0, 1, 2, ... in order of\n"
                         "first addition, read under one of three character modes.")
      .def_static("load", &Dictionary::Load, py::arg("path"),
                  "Loads a .pdat file. FileNotFoundError when it is missing, ValueError when\n"
                  "it does not hold together.")
      .def_static("build", &Dictionary::Build, py::arg("words"), py::arg("mode") = static_cast<int>(CPDAT::kByte),
                  py::arg("encoding") = enc,
                  "Builds from an iterable of words (str or bytes); ids follow first appearance.\n"
                  "mode BYTE (the default, as lexforge command 1), DOUBLE_BYTE or NORMALISING.")
      .def_static("from_word_list", &Dictionary::FromWordList, py::arg("path"),
                  py::arg("mode") = static_cast<int>(CPDAT::kByte),
                  "Builds from the first token of each line of a word-list file, as lexforge\n"
                  "command 1 does (printing its progress to standard output, as the command\n"
                  "does). ValueError when the file yields no word.")
      .def("save", &Dictionary::Save, py::arg("path"), "Writes the .pdat file; OSError when it cannot.")
      .def("lookup", &Dictionary::Lookup, py::arg("word"), py::arg("encoding") = enc,
           "The id of the word, or None.")
      .def("longest", &Dictionary::Longest, py::arg("text"), py::arg("encoding") = enc,
           "(word, id) of the longest word the text begins with, or None.")
      .def("prefixes", &Dictionary::Prefixes, py::arg("text"), py::arg("encoding") = enc,
           "[(word, id), ...] of every word the text begins with, shortest first.")
      .def("segment", &Dictionary::Segment, py::arg("text"), py::kw_only(), py::arg("encoding") = enc,
           py::arg("characters") = false,
           "The text cut by forward maximum matching into a list of tokens (the\n"
           "tokens of lexforge command 6): the longest word at each position, else\n"
           "one character with a following run of plain ASCII. Every byte of the text\n"
           "up to a first zero byte is in one token. Tokens are str for a str text;\n"
           "a character that a byte-mode dictionary cuts decodes with surrogateescape.\n"
           "characters='gbk' or 'utf-8' (True: the encoding argument's) reads whole\n"
           "characters: a word counts only when it ends on a character boundary and\n"
           "an unknown character stays one token (lexinspect segment --encoding).\n"
           "ValueError for another value, or a NORMALISING dictionary.")
      .def("segment_offsets", &Dictionary::SegmentOffsets, py::arg("text"), py::kw_only(),
           py::arg("characters") = false,
           "The token ends of segment(text) for a bytes text, as byte offsets in one\n"
           "memoryview of unsigned 64-bit integers (format 'Q'): token k is\n"
           "text[ends[k-1]:ends[k]]. No object per token, so it is the fast form for\n"
           "long texts. characters='gbk' or 'utf-8' as for segment. TypeError for a str.")
      .def("words", &Dictionary::Words, py::arg("encoding") = enc,
           "[(id, word), ...] by id; words as bytes when encoding is None.")
      .def("__iter__", [](const Dictionary& d) { return py::iter(d.Words(py::str(kDefaultEncoding))); })
      .def("__contains__", [](const Dictionary& d, const py::handle& w) { return !d.Lookup(w, kDefaultEncoding).is_none(); })
      .def("__len__", [](const Dictionary& d) { return d.dict().GetWordCount(); })
      .def_property_readonly("mode", [](const Dictionary& d) { return d.dict().GetMode(); })
      .def_property_readonly("size", [](const Dictionary& d) { return d.dict().GetSize(); },
                             "Highest cell index in use.");
}

}  // namespace pylex
