// segment_file / segment_files: whole files segmented into result files, on
// threads of this process that share one Dictionary (the lexinspect
// segment --output-dir path).
#include <pybind11/stl.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bindings.h"
#include "char_scheme.h"
#include "char_walks.h"
#include "output_file.h"
#include "probable_cut.h"
#include "report_file.h"
#include "segment_files.h"
#include "text_arg.h"
#include "text_encoding.h"
#include "text_format.h"

namespace pylex {

namespace {

// Gathers the options both entry points share and raises ValueError for a bad one before any text
// is read. Needs the GIL, as it inspects Python objects.
SegmentFileOptions How(const py::object& dictionary, const std::string& format, const py::handle& separator,
                                const py::object& encoding) {
  const CPDAT& dict = DictionaryOf(dictionary);
  SegmentFileOptions how;
  // ParseTextEncoding writes straight into how.encoding, and None leaves the struct's default
  // there. The str test comes first, so another type gets this message and not a cast error.
  if (!encoding.is_none() &&
      (!py::isinstance<py::str>(encoding) || !ParseTextEncoding(encoding.cast<std::string>(), how.encoding)))
    throw py::value_error("encoding must be None, 'bytes', 'gbk' or 'utf-8'");
  // Checked for the default walk as well, so each options object returned here fits its
  // dictionary.
  if (!CanSegmentEncoded(dict, how.encoding))
    throw py::value_error("a NORMALISING dictionary is segmented by bytes only");
  // 'lines' assigns nothing: it stands for the default of how.format.
  if (format == "lexforge6") how.format = SegmentFormat::kLexforge6;
  else if (format != "lines") throw py::value_error("format is 'lines' or 'lexforge6', not '" + format + "'");
  // A str separator beyond ASCII is written in the dictionary's encoding.
  const bool ascii = !IsStr(separator) || PyUnicode_IS_ASCII(separator.ptr());
  // The dictionary's encoding is looked up only for a str with a character beyond ASCII; a bytes
  // separator counts as ascii here.
  how.separator = TextBytes(separator, ascii ? "ascii" : DictionaryEncoding(dictionary).c_str());
  return how;
}

// The most probable path's cut that unigram, pos, tag_names and all_tags
// name (paths), or null: forward maximum matching.
std::unique_ptr<ProbableCut> CutFor(const CPDAT& dict, const SegmentFileOptions& how, const py::object& unigram,
                                    const py::object& pos, const py::object& tagNames, bool allTags) {
  // Argument combinations are settled before a file is touched, so a wrong call gives ValueError
  // even when the files are missing too. Tagging arguments without unigram are refused, not
  // ignored.
  if (unigram.is_none()) {
    if (!pos.is_none() || !tagNames.is_none() || allTags)
      throw py::value_error("pos, tag_names and all_tags tag the tokens of the most probable path: they need unigram");
    return nullptr;
  }
  if (how.format == SegmentFormat::kLexforge6)
    throw py::value_error("format 'lexforge6' is forward maximum matching; unigram cuts lines");
  if (pos.is_none() && (!tagNames.is_none() || allTags))
    throw py::value_error("tag_names and all_tags name the tags of pos");
  ProbableCutFiles files;
  // Each path is probed while the GIL is held, so an unreadable file raises its own error. Load
  // reports only a text, which can become no more than a ValueError.
  auto readable = [](const py::object& path) {
    std::string p = PathBytes(path);
    RequireReadable(p);
    return p;
  };
  files.unigram = readable(unigram);
  if (!pos.is_none()) files.pos = readable(pos);
  if (!tagNames.is_none()) files.tagNames = readable(tagNames);
  files.allTags = allTags;
  std::string error;
  std::unique_ptr<ProbableCut> cut;
  {
    py::gil_scoped_release release;
    // The cut is loaded for the walk in how.encoding, so `how` has to be filled in before this
    // function is called.
    cut = ProbableCut::Load(dict, files, how.encoding, error);
  }
  if (!cut) throw py::value_error(error);
  return cut;
}

// Builds the result dictionary of one file, with the GIL held. A failed file is described here by
// 'ok' and 'error' and raises nothing, which lets a batch report the others.
py::dict Outcome(const py::handle& path, const py::handle& output, const FileOutcome& r) {
  py::dict d;
  d["path"] = path;
  d["output"] = output;
  d["ok"] = r.ok;
  d["bytes"] = r.bytesIn;
  d["output_bytes"] = r.bytesOut;
  d["tokens"] = r.tokens;
  // Both arms are made py::object because the conditional operator needs one common type.
  d["error"] = r.ok ? py::object(py::none()) : py::object(py::str(r.error));
  return d;
}

py::dict SegmentFile(const py::handle& dictionary, const py::object& path, const py::object& output,
                     const std::string& format, const py::handle& separator, const py::object& encoding,
                     const py::object& unigram, const py::object& pos, const py::object& tagNames, bool allTags) {
  // `d` keeps the Dictionary object alive for the whole call. `dict` refers into it and is used
  // while the GIL is released, when other Python threads could drop their own references.
  const py::object d = AsDictionary(dictionary);
  const CPDAT& dict = DictionaryOf(d);
  SegmentFileOptions how = How(d, format, separator, encoding);
  const std::unique_ptr<ProbableCut> cut = CutFor(dict, how, unigram, pos, tagNames, allTags);
  // A borrowed pointer: `cut` must outlive the segmentation below. Null means forward maximum
  // matching.
  how.lineCut = cut.get();
  // Converted before the GIL is released, since PathBytes reads Python objects.
  const std::string in = PathBytes(path), out = PathBytes(output);
  FileOutcome r;
  {
    py::gil_scoped_release release;
    r = SegmentOneFile(dict, in, out, how);
  }
  return Outcome(path, output, r);
}

// The order matters: options and unigram files are checked, then the outputs are planned, then the
// directory is made, and only then is text segmented. An argument error therefore leaves no new
// directory behind.
py::list SegmentFiles(const py::handle& dictionary, const py::iterable& paths, const py::object& outDir,
                      unsigned jobs, const std::string& format, const py::handle& separator,
                      const py::object& encoding, const py::object& unigram, const py::object& pos,
                      const py::object& tagNames, bool allTags) {
  const py::object d = AsDictionary(dictionary);
  const CPDAT& dict = DictionaryOf(d);
  SegmentFileOptions how = How(d, format, separator, encoding);
  const std::unique_ptr<ProbableCut> cut = CutFor(dict, how, unigram, pos, tagNames, allTags);
  how.lineCut = cut.get();
  // The caller's own path objects, returned unchanged in the results. Holding references matters
  // when `paths` is a generator, whose items may live no longer than one step of the loop.
  std::vector<py::object> given;
  std::vector<std::string> inputs, outputs;
  for (const py::handle& p : paths) {
    given.push_back(py::reinterpret_borrow<py::object>(p));
    inputs.push_back(PathBytes(p));
  }
  const std::string dir = PathBytes(outDir);
  std::string error;
  if (!PlanSegmentOutputs(inputs, dir, outputs, error)) throw py::value_error(error);
  std::error_code ec;
  // Makes only the last component: a missing parent directory sets `ec`, while a directory that
  // already exists does not.
  std::filesystem::create_directory(dir, ec);
  if (ec) {
    // Given (number, message, path), Python picks the OSError subclass itself, such as
    // PermissionError for EACCES, and fills in errno and filename.
    PyErr_SetObject(PyExc_OSError, py::make_tuple(ec.value(), ec.message(), dir).ptr());
    throw py::error_already_set();
  }
  std::vector<FileOutcome> outcomes;
  {
    py::gil_scoped_release release;
    // Five arguments beginning with the trie select the library's SegmentFiles, not this wrapper,
    // which takes eleven.
    outcomes = SegmentFiles(dict, inputs, outputs, how, jobs);
  }
  py::object fsdecode = py::module_::import("os").attr("fsdecode");
  py::list results;
  // inputs, given, outputs and outcomes are parallel: index i means the same file in each, so none
  // may be reordered or filtered alone.
  for (size_t i = 0; i < inputs.size(); ++i)
    results.append(Outcome(given[i], fsdecode(py::bytes(outputs[i])), outcomes[i]));
  return results;
}

// A result file of one scanned file: the header, then the unit (escaped in
// the encoding's scheme) before each line the library gave for the file.
py::bytes ResultFile(const std::string& unit, const std::string& lines, int encoding) {
  termsift::CharScheme scheme;
  // An unknown encoding number is refused before any output is built, because the unit cannot be
  // escaped without a scheme.
  if (!termsift::SchemeOfEncoding(encoding, scheme)) throw py::value_error("encoding must be 0, 1, 2 or 3");
  const std::string prefix = termsift::EscapeField(unit, scheme) + "\t";
  std::string out = termsift::ReportHeader(termsift::ReportKind::kResult);
  // Empty lines are dropped and a last line without a newline gets one. With unit "u" and lines
  // "a\n\nb", the header is followed by "u\ta\n" and "u\tb\n". After the last line `from` may be
  // one past the size, which also ends the loop.
  for (size_t from = 0; from < lines.size();) {
    size_t end = lines.find('\n', from);
    if (end == std::string::npos) end = lines.size();
    if (end > from) out.append(prefix).append(lines, from, end - from).append("\n");
    from = end + 1;
  }
  return py::bytes(out);
}

void WriteWhole(const py::object& path, const std::string& data) {
  const std::string p = PathBytes(path);
  bool ok;
  {
    py::gil_scoped_release release;
    // Cleared so that a value left by an earlier call is not taken for the cause of a failure
    // here.
    errno = 0;
    // As for segmentation results: a link at the name is replaced, never
    // followed out of the output directory.
    OutputFile out;
    out.ReplaceLinks();
    ok = out.Open(p);
    if (ok && !data.empty()) std::fwrite(data.data(), 1, data.size(), out.Stream());
    // Commit is tried only when Open succeeded. A failure of either is raised after the block,
    // once the GIL is held again.
    ok = ok && out.Commit();
  }
  if (!ok) NotWritten(p);
}

// Gives the planned names without creating the directory or a file, so that a caller can learn of
// a clash before starting work.
py::list OutputPaths(const py::iterable& paths, const py::object& outDir, const std::string& suffix) {
  std::vector<std::string> inputs, outputs;
  for (const py::handle& p : paths) inputs.push_back(PathBytes(p));
  std::string error;
  if (!PlanOutputs(inputs, PathBytes(outDir), suffix, "written to", outputs, error)) throw py::value_error(error);
  py::object fsdecode = py::module_::import("os").attr("fsdecode");
  py::list out;
  for (const std::string& o : outputs) out.append(fsdecode(py::bytes(o)));
  return out;
}

}  // namespace

void RegisterCorpusFiles(py::module_& m) {
  // pybind11 matches the py::arg entries to the C++ parameters by position, here and below, so a
  // new parameter needs its entry at the same place in the list.
  m.def("_output_paths", &OutputPaths, py::arg("paths"), py::arg("out_dir"), py::arg("suffix"),
        "out_dir/NAME + suffix for each path (NAME: its last component), as segment_files\n"
        "plans its results. ValueError when a path names no file, two paths share a\n"
        "name or an output would be one of the inputs.");
  // lexforge.corpus's workers write through these.
  m.def("_result_file", &ResultFile, py::arg("unit"), py::arg("lines"), py::arg("encoding"),
        "A scan result file (bytes): '#termsift result', then unit TAB line for each\n"
        "line of TermSift.scan_file_text, the unit escaped as result files escape it.");
  m.def("_write_whole", &WriteWhole, py::arg("path"), py::arg("data"),
        "Writes data (bytes) as the whole of path, replacing it (a link at path\n"
        "itself, not what it points at) only once complete; OSError when it cannot.");
  // Options after py::kw_only() must be given by name, so adding or reordering them does not
  // change the meaning of existing calls.
  m.def("segment_file", &SegmentFile, py::arg("dictionary"), py::arg("path"), py::arg("output"), py::kw_only(),
        py::arg("format") = "lines", py::arg("separator") = " ", py::arg("encoding") = py::none(),
        py::arg("unigram") = py::none(), py::arg("pos") = py::none(), py::arg("tag_names") = py::none(),
        py::arg("all_tags") = false,
        "Segments the file `path` with a Dictionary (or the .pdat file a path names)\n"
        "into the file `output`, which is\n"
        "replaced only once it is complete (a temporary file beside it is renamed).\n"
        "format 'lines': each line's tokens joined by `separator` (str in the\n"
        "dictionary's encoding, or bytes), line endings kept, as `lexinspect segment` gives them; 'lexforge6':\n"
        "exactly what `lexforge 6` writes for the file. encoding None or 'bytes' (as\n"
        "lexforge 6 reads the text), 'gbk' or 'utf-8' (whole characters, as\n"
        "lexinspect segment --encoding). unigram (the path of the dictionary's\n"
        "unigram file) cuts each line by the most probable path instead, pos (a\n"
        "part-of-speech file) adds each token's tag as '/TAG', tag_names and all_tags\n"
        "as lexinspect segment's --tag-names and --all-tags; these files raise\n"
        "FileNotFoundError or ValueError before the text is read. An empty file gives an empty\n"
        "result. Never raises for the file: returns {'path', 'output', 'ok', 'bytes',\n"
        "'output_bytes', 'tokens', 'error'} with error None or the reason.");
  // jobs is unsigned, so pybind11 rejects a negative number with TypeError before SegmentFiles
  // runs.
  m.def("segment_files", &SegmentFiles, py::arg("dictionary"), py::arg("paths"), py::arg("out_dir"), py::kw_only(),
        py::arg("jobs") = 0u, py::arg("format") = "lines", py::arg("separator") = " ",
        py::arg("encoding") = py::none(), py::arg("unigram") = py::none(), py::arg("pos") = py::none(),
        py::arg("tag_names") = py::none(), py::arg("all_tags") = false,
        "segment_file for each path into out_dir/NAME.seg (NAME: the path's last\n"
        "component), on `jobs` threads of this process (0: one per core) sharing the\n"
        "dictionary (a Dictionary, or the path of a .pdat file, loaded once) and the\n"
        "unigram/pos files, loaded once. out_dir is created when missing (OSError when it cannot be).\n"
        "Returns the results in the order of `paths`; a file that fails is reported\n"
        "in its result and the others are done. ValueError, before anything is\n"
        "written, when two paths share a name or a result would be an input.");
}

}  // namespace pylex
