// segment_file / segment_files: whole files segmented into result files, on
// threads of this process that share one Dictionary (the lexinspect
// segment --output-dir path).
#include <pybind11/stl.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bindings.h"
#include "char_scheme.h"
#include "char_walks.h"
#include "output_file.h"
#include "report_file.h"
#include "segment_files.h"
#include "text_arg.h"
#include "text_encoding.h"
#include "text_format.h"

namespace pylex {

namespace {

SegmentFileOptions How(const CPDAT& dict, const std::string& format, const py::handle& separator,
                                const py::object& encoding) {
  SegmentFileOptions how;
  if (!encoding.is_none() &&
      (!py::isinstance<py::str>(encoding) || !ParseTextEncoding(encoding.cast<std::string>(), how.encoding)))
    throw py::value_error("encoding must be None, 'bytes', 'gbk' or 'utf-8'");
  if (!CanSegmentEncoded(dict, how.encoding))
    throw py::value_error("a NORMALISING dictionary is segmented by bytes only");
  if (format == "lexforge6") how.format = SegmentFormat::kLexforge6;
  else if (format != "lines") throw py::value_error("format is 'lines' or 'lexforge6', not '" + format + "'");
  how.separator = TextBytes(separator, kDefaultEncoding);
  return how;
}

py::dict Outcome(const py::handle& path, const py::handle& output, const FileOutcome& r) {
  py::dict d;
  d["path"] = path;
  d["output"] = output;
  d["ok"] = r.ok;
  d["bytes"] = r.bytesIn;
  d["output_bytes"] = r.bytesOut;
  d["tokens"] = r.tokens;
  d["error"] = r.ok ? py::object(py::none()) : py::object(py::str(r.error));
  return d;
}

py::dict SegmentFile(const py::handle& dictionary, const py::object& path, const py::object& output,
                     const std::string& format, const py::handle& separator, const py::object& encoding) {
  const CPDAT& dict = DictionaryOf(dictionary);
  const SegmentFileOptions how = How(dict, format, separator, encoding);
  const std::string in = PathBytes(path), out = PathBytes(output);
  FileOutcome r;
  {
    py::gil_scoped_release release;
    r = SegmentOneFile(dict, in, out, how);
  }
  return Outcome(path, output, r);
}

py::list SegmentFiles(const py::handle& dictionary, const py::iterable& paths, const py::object& outDir,
                      unsigned jobs, const std::string& format, const py::handle& separator,
                      const py::object& encoding) {
  const CPDAT& dict = DictionaryOf(dictionary);
  const SegmentFileOptions how = How(dict, format, separator, encoding);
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
  std::filesystem::create_directory(dir, ec);
  if (ec) {
    PyErr_SetObject(PyExc_OSError, py::make_tuple(ec.value(), ec.message(), dir).ptr());
    throw py::error_already_set();
  }
  std::vector<FileOutcome> outcomes;
  {
    py::gil_scoped_release release;
    outcomes = SegmentFiles(dict, inputs, outputs, how, jobs);
  }
  py::object fsdecode = py::module_::import("os").attr("fsdecode");
  py::list results;
  for (size_t i = 0; i < inputs.size(); ++i)
    results.append(Outcome(given[i], fsdecode(py::bytes(outputs[i])), outcomes[i]));
  return results;
}

// A result file of one scanned file: the header, then the unit (escaped in
// the encoding's scheme) before each line the library gave for the file.
py::bytes ResultFile(const std::string& unit, const std::string& lines, int encoding) {
  termsift::CharScheme scheme;
  if (!termsift::SchemeOfEncoding(encoding, scheme)) throw py::value_error("encoding must be 0, 1, 2 or 3");
  const std::string prefix = termsift::EscapeField(unit, scheme) + "\t";
  std::string out = termsift::ReportHeader(termsift::ReportKind::kResult);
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
    errno = 0;
    // As for segmentation results: a link at the name is replaced, never
    // followed out of the output directory.
    OutputFile out;
    out.ReplaceLinks();
    ok = out.Open(p);
    if (ok && !data.empty()) std::fwrite(data.data(), 1, data.size(), out.Stream());
    ok = ok && out.Commit();
  }
  if (!ok) NotWritten(p);
}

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
  m.def("segment_file", &SegmentFile, py::arg("dictionary"), py::arg("path"), py::arg("output"), py::kw_only(),
        py::arg("format") = "lines", py::arg("separator") = " ", py::arg("encoding") = py::none(),
        "Segments the file `path` with a Dictionary into the file `output`, which is\n"
        "replaced only once it is complete (a temporary file beside it is renamed).\n"
        "format 'lines': each line's tokens joined by `separator` (str as GBK, or\n"
        "bytes), line endings kept, as `lexinspect segment` gives them; 'lexforge6':\n"
        "exactly what `lexforge 6` writes for the file. encoding None or 'bytes' (as\n"
        "lexforge 6 reads the text), 'gbk' or 'utf-8' (whole characters, as\n"
        "lexinspect segment --encoding). An empty file gives an empty\n"
        "result. Never raises for the file: returns {'path', 'output', 'ok', 'bytes',\n"
        "'output_bytes', 'tokens', 'error'} with error None or the reason.");
  m.def("segment_files", &SegmentFiles, py::arg("dictionary"), py::arg("paths"), py::arg("out_dir"), py::kw_only(),
        py::arg("jobs") = 0u, py::arg("format") = "lines", py::arg("separator") = " ",
        py::arg("encoding") = py::none(),
        "segment_file for each path into out_dir/NAME.seg (NAME: the path's last\n"
        "component), on `jobs` threads of this process (0: one per core) sharing the\n"
        "dictionary. out_dir is created when missing (OSError when it cannot be).\n"
        "Returns the results in the order of `paths`; a file that fails is reported\n"
        "in its result and the others are done. ValueError, before anything is\n"
        "written, when two paths share a name or a result would be an input.");
}

}  // namespace pylex
