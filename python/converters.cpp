// CodeTran (GBK <-> UTF-8 word translator) and StrTran (string
// transformation dictionary).
#include <memory>
#include <string>
#include <vector>

#include "bindings.h"
#include "code_tran.h"
#include "str_tran.h"
#include "text_arg.h"

namespace pylex {

namespace {

// Holds one loaded translator and the directory it came from, which the error messages and
// data_dir report. A constructed object has at least one working direction; Convert checks the one
// it is asked for.
class CodeTran {
 public:
  explicit CodeTran(const py::object& dataDir) {
    dir_ = dataDir.is_none() ? CCodeTran::DataDir() : PathBytes(dataDir);
    {
      // Loading touches no Python object, so other Python threads may run meanwhile. The inner
      // block ends first, so the GIL is held again when errors are raised below.
      py::gil_scoped_release release;
      tran_ = std::make_unique<CCodeTran>(dir_);
    }
    // One working direction is enough to keep the object; construction fails only when both are
    // missing.
    if (!tran_->CanUtf8ToGbk() && !tran_->CanGbkToUtf8()) {
      // The first file the translator reads tells a missing directory from
      // refused resources.
      RequireReadable(dir_ + "/GBK.pdat");
      throw py::value_error(dir_ + ": the translator's resources (GBK.pdat, GBK.wordlist, UTF8.pdat, "
                                   "UTF8.wordlist, UTF2GBK.map, GBK2UTF.map) cannot be loaded");
    }
  }

  // Bytes give the translator's bytes. A str is encoded in the source
  // encoding and the result decoded piece by piece: converted text in the
  // target encoding, text left as it was (protected spans, runs without a
  // translation) in the source one, without the "^^" markers added around
  // the latter. So a str comes back as the right str.
  py::object Convert(const py::handle& text, bool toGbk, const char* errors) const {
    // The constructor accepts a translator with a single direction, so the requested one is tested
    // here, before the text is encoded.
    if (!(toGbk ? tran_->CanUtf8ToGbk() : tran_->CanGbkToUtf8()))
      throw py::value_error(dir_ + ": the resources of this direction cannot be loaded");
    const char* source = toGbk ? "utf-8" : "gbk";
    const char* target = toGbk ? "gbk" : "utf-8";
    const std::string in = TextBytes(text, source, errors);
    // The translator is handed a C string: a zero byte inside the text would end it early and the
    // rest would be lost without an error.
    RequireNoZero(in, "the text");
    std::string out;
    // Ranges [from, to) of `out` that are still in the source encoding. They are collected on each
    // call but used only for a str.
    std::vector<CCodeTran::SourceSpan> spans;
    {
      py::gil_scoped_release release;
      if (toGbk) tran_->Utf8ToGbk(in.c_str(), out, &spans);
      else tran_->GbkToUtf8(in.c_str(), out, &spans);
    }
    // Bytes go back as they are, markers included. A str needs the steps below, because `out` may
    // mix two encodings and no single codec could decode it whole.
    if (!IsStr(text)) return Result(out, false, target);
    // The length test comes first, so a position at or near the end of `out` is simply no marker.
    auto markerAt = [&](size_t p) { return p + 2 <= out.size() && out.compare(p, 2, "^^") == 0; };
    py::list parts;
    // `at` is the first byte of `out` not yet placed in a part. The spans have to come in
    // ascending order without overlap, or the length `plainEnd - at` would wrap around.
    size_t at = 0;
    for (const CCodeTran::SourceSpan& span : spans) {
      size_t plainEnd = span.from;
      // The opening marker is cut from the plain text before the span, and only if it lies at or
      // after `at`, so bytes already used are not taken again. With out = "ab^^XY^^cd" and a
      // marked span [4, 6), plainEnd goes from 4 to 2, the parts are "ab" and "XY", and `at`
      // becomes 8, past the closing marker.
      if (span.marked && plainEnd >= at + 2 && markerAt(plainEnd - 2)) plainEnd -= 2;
      parts.append(Result(out.data() + at, plainEnd - at, true, target));
      parts.append(Result(out.data() + span.from, span.to - span.from, true, source));
      at = span.to + (span.marked && markerAt(span.to) ? 2 : 0);
    }
    // The text after the last span, or all of `out` when there are no spans, is in the target
    // encoding.
    parts.append(Result(out.data() + at, out.size() - at, true, target));
    return py::str("").attr("join")(parts);
  }

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::unique_ptr<CCodeTran> tran_;
};

class StrTran {
 public:
  explicit StrTran(const py::object& prefix) : prefix_(PathBytes(prefix)), tran_(prefix_.c_str()) {
    // Probed before Load, so that an unreadable source dictionary raises its own file error
    // instead of the general message below.
    RequireReadable(tran_.SrcDictPath());
    bool ok;
    {
      py::gil_scoped_release release;
      ok = tran_.Load();
    }
    if (!ok)
      throw py::value_error(prefix_ + ": the string transformation resources (Xing.pdat, Xing.wordlist, Zi.pdat, "
                                      "Zi.wordlist, Xing2Zi.map) cannot be loaded");
  }

  // A text without any source string comes back as it is.
  py::object Convert(const py::handle& text, const char* encoding, const char* errors) const {
    const std::string in = TextBytes(text, encoding, errors);
    RequireNoZero(in, "the text");
    std::string out;
    bool replaced;
    {
      py::gil_scoped_release release;
      // A null return means that no source string was found; `out` is then ignored and the input
      // bytes are returned.
      replaced = tran_.Convert(in.c_str(), out, tran_.SrcDict(), tran_.Map(), tran_.TgtList()) != nullptr;
    }
    // A str result is decoded with the same encoding its text was encoded with, so the
    // dictionary's strings have to be in that encoding too.
    return Result(replaced ? out : in, IsStr(text), encoding);
  }

  const std::string& prefix() const { return prefix_; }

 private:
  // Must stay declared before tran_: members are built in this order, and tran_ is constructed
  // from this string's c_str().
  std::string prefix_;
  CStrTran tran_;
};

}  // namespace

void RegisterConverters(py::module_& m) {
  py::class_<CodeTran>(m, "CodeTran",
                       "The GBK/UTF-8 word translator over a data directory holding GBK.pdat,\n"
                       "GBK.wordlist, UTF8.pdat, UTF8.wordlist, UTF2GBK.map and GBK2UTF.map\n"
                       "(default: $LEXFORGE_DATA_DIR, else the platform's data directory).")
      .def(py::init<const py::object&>(), py::arg("data_dir") = py::none(),
           "Loads the six resources from data_dir (None: $LEXFORGE_DATA_DIR, else the\n"
           "platform's data directory). FileNotFoundError when the directory lacks\n"
           "them, ValueError when neither direction can be loaded.")
      .def(
          "utf8_to_gbk",
          [](const CodeTran& t, const py::handle& text, const char* errors) { return t.Convert(text, true, errors); },
          py::arg("text"), py::arg("errors") = "strict",
          "UTF-8 bytes to GBK bytes, or a str to a str. In bytes, text that cannot be\n"
          "converted is copied (as UTF-8) between '^^' markers; a str comes back whole,\n"
          "converted words as the translator gives them and the rest as it was.\n"
          "errors: what encoding a str as UTF-8 does with a character it cannot\n"
          "encode, as str.encode takes it.")
      .def(
          "gbk_to_utf8",
          [](const CodeTran& t, const py::handle& text, const char* errors) { return t.Convert(text, false, errors); },
          py::arg("text"), py::arg("errors") = "strict",
          "GBK bytes to UTF-8 bytes, or a str to a str (text that cannot be converted\n"
          "is marked with '^^' in bytes, and comes back as it was in a str). errors:\n"
          "what encoding a str as GBK does with a character GBK lacks, as str.encode\n"
          "takes it.")
      .def_property_readonly(
          "data_dir", [](const CodeTran& t) { return py::module_::import("os").attr("fsdecode")(py::bytes(t.dir())); },
          "The data directory the resources were loaded from.")
      .def("__repr__", [](const CodeTran& t) {
        // os.fsdecode keeps path bytes it cannot decode as surrogates, and repr escapes those, so
        // the cast to std::string works for such paths too.
        return "<lexforge.CodeTran: " + py::repr(py::module_::import("os").attr("fsdecode")(py::bytes(t.dir()))).cast<std::string>() + ">";
      });

  py::class_<StrTran>(m, "StrTran",
                      "A string transformation dictionary, as lexforge command 9 builds it under a\n"
                      "location prefix (prefix + 'Xing.pdat', ...).")
      .def(py::init<const py::object&>(), py::arg("prefix"),
           "Loads the resources under the location prefix. FileNotFoundError when\n"
           "they are missing, ValueError when they cannot be loaded.")
      .def("convert", &StrTran::Convert, py::arg("text"), py::arg("encoding") = static_cast<const char*>(kDefaultEncoding),
           py::arg("errors") = "strict",
           "Replaces each longest source string by its target; text between '^^'\n"
           "markers is copied without them. A str is encoded with encoding, errors as\n"
           "str.encode takes it.")
      .def("__repr__", [](const StrTran& t) {
        return "<lexforge.StrTran: " + py::repr(py::module_::import("os").attr("fsdecode")(py::bytes(t.prefix()))).cast<std::string>() + ">";
      });
}

}  // namespace pylex
