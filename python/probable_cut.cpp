// Dictionary.cut and Dictionary.cut_tagged: the most probable path over the
// dictionary's words, weighed by a unigram table, with the tags of a
// part-of-speech file.
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bindings.h"
#include "lexicon_files.h"
#include "pdat.h"
#include "pos.h"
#include "pos_tags.h"
#include "probable_path.h"
#include "str_tokens.h"
#include "text_arg.h"
#include "unigram.h"

namespace pylex {

namespace {

// The classes of the module, for arguments that may be objects or paths.
struct Types {
  py::object unigram, pos;
};
Types* g_types = nullptr;  // set once at import, never released (outlives the interpreter's objects)

// The weights of a (dictionary, unigram table, encoding) take one pass over
// the table: the last few are kept, with the objects they were made from
// (so their addresses stay theirs).
struct CachedPath {
  py::object dict, unigram;
  TextEncoding encoding;
  std::shared_ptr<const ProbablePath> path;
};
std::vector<CachedPath>* g_paths = nullptr;
constexpr size_t kCachedPaths = 8;

// `arg` as an object of `type` (bound to T): itself, or loaded from the path
// it is, with the errors of T's own load.
template <class T>
py::object Loaded(const py::object& arg, const py::object& type, const char* what) {
  if (py::isinstance(arg, type)) return arg;
  const std::string p = PathBytes(arg);
  RequireReadable(p);
  auto table = std::make_unique<T>();
  bool ok;
  {
    py::gil_scoped_release release;
    ok = table->Load(p.c_str());
  }
  if (!ok) Refused(p, what);
  return py::cast(std::move(table));
}

std::shared_ptr<const ProbablePath> PathFor(const py::object& self, const py::object& unigramArg,
                                            TextEncoding encoding) {
  const py::object unigram = Loaded<CUnigram>(unigramArg, g_types->unigram, "unigram file");
  for (const CachedPath& c : *g_paths)
    if (c.dict.is(self) && c.unigram.is(unigram) && c.encoding == encoding) return c.path;
  const CPDAT& dict = DictionaryOf(self);
  const CUnigram& table = unigram.cast<const CUnigram&>();
  const std::string misfit = UnigramMisfit(dict, table);
  if (!misfit.empty()) throw py::value_error("the unigram table " + misfit);
  auto path = std::make_shared<const ProbablePath>(dict, table.GetTable(), table.GetTotalFreq(), encoding);
  if (g_paths->size() >= kCachedPaths) g_paths->erase(g_paths->begin());
  g_paths->push_back({self, unigram, encoding, path});
  return path;
}

// Token ends (and ids) of `text` by the most probable path; `codec` gets
// the encoding the tokens decode with.
std::string CutText(const py::object& self, const py::handle& text, const py::object& unigram,
                    const py::object& characters, const py::object& encoding, const char* errors,
                    std::string& codec, std::vector<size_t>& ends, std::vector<int32_t>* ids) {
  TextWalk how = DictionaryWalk(self, encoding, characters, IsStr(text));
  const std::shared_ptr<const ProbablePath> path = PathFor(self, unigram, how.walk);
  std::string t = TextBytes(text, how.codec.c_str(), errors);
  codec = std::move(how.codec);
  {
    py::gil_scoped_release release;
    // Many short texts (one call per sentence) are the usual use: the
    // working space stays with the thread.
    thread_local ProbablePath::Scratch scratch;
    path->Cut(t.data(), t.size(), ends, ids, scratch);
  }
  return t;
}

py::list Tokens(const std::string& t, const std::vector<size_t>& ends, bool asStr, const std::string& codec) {
  if (asStr) return StrTokens(t, ends, codec.c_str());
  py::list tokens;
  size_t from = 0;
  for (size_t e : ends) tokens.append(Result(t.data() + from, e - from, false, codec.c_str())), from = e;
  return tokens;
}

py::list Cut(const py::object& self, const py::handle& text, const py::object& unigram,
             const py::object& characters, const py::object& encoding, const char* errors) {
  std::vector<size_t> ends;
  std::string codec;
  const std::string t = CutText(self, text, unigram, characters, encoding, errors, codec, ends, nullptr);
  return Tokens(t, ends, IsStr(text), codec);
}

// tag_names: None, a mapping of numbers to names, or the path of a table of
// "NUMBER NAME" lines.
std::unique_ptr<TagNames> NamesArg(const py::object& tagNames) {
  if (tagNames.is_none()) return nullptr;
  auto names = std::make_unique<TagNames>();
  if (py::isinstance<py::dict>(tagNames)) {
    for (const auto& item : tagNames.cast<py::dict>()) {
      const int tag = item.first.cast<int>();
      if (tag < 0 || tag > 255) throw py::value_error("tag numbers are 0-255, not " + std::to_string(tag));
      names->Set(static_cast<uint8_t>(tag), item.second.cast<std::string>());
    }
    return names;
  }
  const std::string p = PathBytes(tagNames);
  RequireReadable(p);
  std::string error;
  if (!names->Load(p, error)) throw py::value_error(error);
  return names;
}

py::list CutTagged(const py::object& self, const py::handle& text, const py::object& unigram,
                   const py::object& posArg, const py::object& characters, const py::object& encoding,
                   const char* errors, const py::object& tagNames, bool allTags) {
  const py::object posObject = Loaded<CPOS>(posArg, g_types->pos, "part-of-speech file");
  const CPOS& pos = posObject.cast<const CPOS&>();
  const std::string misfit = PosMisfit(DictionaryOf(self), pos);
  if (!misfit.empty()) throw py::value_error("the part-of-speech table " + misfit);
  const std::unique_ptr<TagNames> names = NamesArg(tagNames);
  std::vector<size_t> ends;
  std::vector<int32_t> ids;
  std::string codec;
  const std::string t = CutText(self, text, unigram, characters, encoding, errors, codec, ends, &ids);
  const py::list tokens = Tokens(t, ends, IsStr(text), codec);
  py::list pairs(ends.size());
  for (size_t k = 0; k < ends.size(); ++k) {
    const std::string tag = TagText(pos, ids[k], allTags, names.get());
    PyList_SET_ITEM(pairs.ptr(), static_cast<Py_ssize_t>(k), py::make_tuple(tokens[k], tag).release().ptr());
  }
  return pairs;
}

}  // namespace

void RegisterProbableCut(py::module_& m) {
  g_types = new Types{m.attr("Unigram"), m.attr("PartOfSpeech")};
  g_paths = new std::vector<CachedPath>();
  py::object cls = m.attr("Dictionary");
  const char* kAuto = "auto";
  cls.attr("cut") = py::cpp_function(
      &Cut, py::name("cut"), py::is_method(cls), py::arg("text"), py::arg("unigram"), py::kw_only(),
      py::arg("characters") = py::none(), py::arg("encoding") = kAuto, py::arg("errors") = "strict",
      "The text cut by the most probable path into a list of tokens: at each\n"
      "character the candidates are the words beginning there whose frequency in\n"
      "the unigram table is above 0, or the one character where there is none\n"
      "(counting as frequency 1); the path with the greatest sum of\n"
      "log(frequency) - log(total) wins, of equal sums the longer token first.\n"
      "unigram: a Unigram of this dictionary (lexforge 3) or its path; the\n"
      "weights of the last few tables are kept between calls. characters,\n"
      "encoding and errors as for segment: by default a str is encoded with the\n"
      "dictionary's encoding and read by its whole characters, bytes byte by\n"
      "byte. ValueError for a table of another dictionary.");
  cls.attr("cut_tagged") = py::cpp_function(
      &CutTagged, py::name("cut_tagged"), py::is_method(cls), py::arg("text"), py::arg("unigram"),
      py::arg("pos"), py::kw_only(), py::arg("characters") = py::none(), py::arg("encoding") = kAuto,
      py::arg("errors") = "strict",
      py::arg("tag_names") = py::none(), py::arg("all_tags") = false,
      "cut, each token as (token, tag): the first tag of its word in pos (a\n"
      "PartOfSpeech of this dictionary, lexforge 5, or its path), all of them\n"
      "joined by ',' with all_tags; a tag as its number, or its name from\n"
      "tag_names ({number: name} or the file tools/pos_tags_to_numbers.py\n"
      "--tag-names writes). 'unknown' for a token that is no word, 'untagged'\n"
      "for a word without tags.");
}

}  // namespace pylex
