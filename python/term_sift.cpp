// TermSift: term scanning through the TermSiftAPI C interface. The library
// keeps one global state, so one TermSift is open at a time and every call
// holds the lock.
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <vector>

#include "TermSiftAPI.h"
#include "bindings.h"
#include "text_arg.h"

namespace pylex {

namespace {

std::mutex g_libraryLock;
// Whether some TermSift has the library open. It is read and written under g_libraryLock, together
// with the open_ of the object concerned.
bool g_open = false;

// Maps the library's encoding number to a Python codec name. Number 3 shares gbk with 0, as does
// any number not listed. The same name encodes the text to scan and decodes the results, so the
// two directions agree.
const char* EncodingName(int encoding) {
  switch (encoding) {
    case 1: return "utf-8";
    case 2: return "big5";
    default: return "gbk";
  }
}

// The fields of each line of a returned text, escapes (\\ \t \n \r) undone.
std::vector<std::vector<std::string>> Lines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  // There is at least one field at any time, so fields.back() is valid even at the start of a
  // line. For example, the bytes a, TAB, b, backslash, t, c, LF give one line of two fields: "a",
  // and "b" and "c" joined by a real tab.
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      lines.push_back(fields);
      fields.assign(1, std::string());
    } else if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < text.size()) {
      // The escaped byte is consumed along with its backslash, so two backslashes followed by n
      // give a backslash and the letter n, not a line feed. A backslash at the very end of the
      // text has no partner and is kept as it is.
      const char e = text[++i];
      fields.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    } else {
      fields.back() += c;
    }
  }
  // Keeps a last line that lacks its line feed. After a final line feed, fields is one empty
  // string and adds no line.
  if (fields.size() > 1 || !fields[0].empty()) lines.push_back(fields);
  return lines;
}

// Owns the library's global state while open_ is true. At most one object has open_ set, and
// closing or destroying any other leaves the library running.
class TermSift {
 public:
  TermSift(const py::object& dictDir, int encoding) : encoding_(encoding) {
    const std::string dir = PathBytes(dictDir);
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) RequireReadable(dir);  // raises the errno's OSError
    std::lock_guard<std::mutex> lock(g_libraryLock);
    // Refused before TS_Init is called, so the TermSift that is already open keeps its state.
    if (g_open) throw py::value_error("another TermSift is open: the library holds one dictionary directory");
    int ok;
    {
      py::gil_scoped_release release;
      ok = TS_Init(dir.c_str(), encoding, 0);
    }
    // Both flags are still false at this throw. The destructor does not run for an object whose
    // constructor threw, so a failed TS_Init is not followed by TS_Exit.
    if (!ok) throw py::value_error(dir + ": " + TS_GetLastErrorMsg());
    g_open = open_ = true;
  }
  ~TermSift() { Close(); }

  void Close() {
    std::lock_guard<std::mutex> lock(g_libraryLock);
    // A repeated Close does nothing, as when the destructor runs after close() or a with block.
    // Without this test, a closed object could shut down the library that a later TermSift has
    // opened.
    if (!open_) return;
    TS_Exit();
    g_open = open_ = false;
  }

  int ImportDict(const py::object& path, bool replace) {
    // Input raises the OSError of a missing file before the library is called. Paths to be
    // written, as in ExportDict, go through PathBytes alone, because such a file need not exist
    // yet.
    const std::string p = Input(path);
    return Count([&] { return TS_ImportUserDict(p.c_str(), replace, 0); });
  }
  int DeleteDict(const py::object& path) {
    const std::string p = Input(path);
    return Count([&] { return TS_DeleteUserDict(p.c_str(), 0); });
  }
  int ExportDict(const py::object& path) {
    const std::string p = PathBytes(path);
    return Count([&] { return TS_ExportDict(p.c_str(), 0); });
  }
  int ScanLines(const py::object& text, const py::object& result) {
    const std::string t = Input(text), r = PathBytes(result);
    return Count([&] { return TS_ScanLine(t.c_str(), r.c_str(), 0, 0); });
  }
  int ScanStat(const py::object& stat) {
    const std::string s = PathBytes(stat);
    return Count([&] { return TS_ScanStat(s.c_str(), 0); });
  }
  int ScanDir(const py::object& dir, const py::object& result, int top, bool recursive, bool skipUnreadable) {
    const std::string d = Input(dir), r = PathBytes(result);
    const int flags = (recursive ? TS_SCAN_RECURSIVE : 0) | (skipUnreadable ? TS_SCAN_SKIP_UNREADABLE : 0);
    int unread = 0;
    // Count throws on failure, so the warning below is reached after a successful scan, with the
    // lock already released.
    const int n = Count([&] { return TS_ScanDirEx(d.c_str(), r.c_str(), top, flags, &unread); });
    // Left out on request, but never silently.
    if (unread > 0) {
      const std::string note = std::to_string(unread) + " files or directories could not be read and were left out";
      // A negative return means the warning filters turned the warning into an exception, which
      // must be passed on even though the scan has finished.
      if (PyErr_WarnEx(PyExc_UserWarning, note.c_str(), 1) < 0) throw py::error_already_set();
    }
    return n;
  }

  // [(term, class, byte offset), ...] of a text.
  py::list Scan(const py::handle& text) {
    // Offsets in the hits refer to these encoded bytes: after two 2-byte GBK characters the offset
    // is 4, while the index in the str is 2.
    const std::string t = TextBytes(text, EncodingName(encoding_));
    // The library gets a zero-terminated string, so a zero byte inside would end the text early.
    RequireNoZero(t, "the text");
    return Hits(Text([&] { return TS_ScanDetail(t.c_str(), 0); }), IsStr(text));
  }
  py::list ScanFileDetail(const py::object& path) {
    const std::string p = Input(path);
    return Hits(Text([&] { return TS_ScanFileDetail(p.c_str(), 0); }), true);
  }
  // The library's own per-term lines of a file, escapes kept.
  py::bytes ScanFileText(const py::object& path) {
    const std::string p = Input(path);
    return py::bytes(Text([&] { return TS_ScanFile(p.c_str(), 0); }));
  }
  // [(term, class, count, score), ...] of a file, highest score first.
  py::list ScanFile(const py::object& path) {
    const std::string p = Input(path);
    py::list out;
    for (const auto& f : Lines(Text([&] { return TS_ScanFile(p.c_str(), 0); }))) {
      if (f.size() < 4) continue;
      // The tuples keep the order of the library's lines; nothing is sorted here. A count or score
      // that does not parse makes stoll or stod throw std::invalid_argument, which pybind11 raises
      // as ValueError.
      out.append(py::make_tuple(Str(f[0], true), Str(f[1], true), std::stoll(f[2]), std::stod(f[3])));
    }
    return out;
  }

 private:
  std::string Input(const py::object& path) const {
    const std::string p = PathBytes(path);
    struct stat st;
    // stat accepts directories as well as files, which ScanDir needs.
    if (::stat(p.c_str(), &st) != 0) RequireReadable(p);
    return p;
  }

  void RequireOpen() const {
    if (!open_) throw py::value_error("the TermSift is closed");
  }

  // Runs a call that returns a count, -1 on failure.
  template <class Call>
  int Count(Call call) {
    std::lock_guard<std::mutex> lock(g_libraryLock);
    // Tested after the lock is taken, so no Close can come between the test and the call.
    RequireOpen();
    int n;
    {
      py::gil_scoped_release release;
      // The GIL is released here, so the lambdas passed in use C++ values alone; paths are
      // converted beforehand.
      n = call();
    }
    // Zero is a valid count. The message is fetched under the lock, before another call through
    // this class can replace it.
    if (n < 0) throw py::value_error(TS_GetLastErrorMsg());
    return n;
  }

  // Runs a call that returns a text, copied before the next call.
  template <class Call>
  std::string Text(Call call) {
    std::lock_guard<std::mutex> lock(g_libraryLock);
    RequireOpen();
    std::string text;
    {
      py::gil_scoped_release release;
      const char* r = call();
      text = r ? r : "";
    }
    // Failure is told by the message, not by the returned text: a null result without a message is
    // simply an empty text.
    const char* error = TS_GetLastErrorMsg();
    if (error && *error) throw py::value_error(error);
    return text;
  }

  py::object Str(const std::string& s, bool asStr) const { return Result(s, asStr, EncodingName(encoding_)); }

  py::list Hits(const std::string& text, bool asStr) const {
    py::list out;
    for (const auto& f : Lines(text)) {
      if (f.size() < 3) continue;
      out.append(py::make_tuple(Str(f[0], asStr), Str(f[1], asStr), std::stoll(f[2])));
    }
    return out;
  }

  int encoding_;
  bool open_ = false;
};

}  // namespace

// A TermSift must not be copied: the copy would carry open_, and its destructor would call
// TS_Exit. __enter__ therefore returns by reference. __exit__ returns None, so an exception raised
// in the with block goes on.
void RegisterTermSift(py::module_& m) {
  py::class_<TermSift>(m, "TermSift",
                       "Term scanning (TermSiftAPI) over a user dictionary kept in a dictionary\n"
                       "directory. encoding: 0 GBK, 1 UTF-8, 2 BIG5, 3 GBK with traditional\n"
                       "characters. One TermSift is open at a time; close() or a with block ends it.")
      .def(py::init<const py::object&, int>(), py::arg("dict_dir"), py::arg("encoding") = 0,
           "Opens the library (TS_Init) on a writable dictionary directory with an\n"
           "encoding number (0 GBK, 1 UTF-8, 2 BIG5, 3 GBK with traditional characters).")
      .def("close", &TermSift::Close, "Shuts the library down (TS_Exit); later calls raise.")
      .def("__enter__", [](TermSift& t) -> TermSift& { return t; }, py::return_value_policy::reference,
           "The TermSift itself, closed when the with block ends.")
      .def("__exit__", [](TermSift& t, const py::args&) { t.Close(); }, "Closes the TermSift.")
      .def("import_dict", &TermSift::ImportDict, py::arg("path"), py::arg("replace") = true,
           "Reads a dictionary text (term[TAB class[TAB weight]] lines); replaces the user\n"
           "dictionary or merges into it. Returns the entries taken.")
      .def("delete_dict", &TermSift::DeleteDict, py::arg("path"), "Removes the terms of a dictionary text.")
      .def("export_dict", &TermSift::ExportDict, py::arg("path"), "Writes the dictionary as text.")
      .def("scan", &TermSift::Scan, py::arg("text"), "[(term, class, byte offset), ...] of a text.")
      .def("scan_file", &TermSift::ScanFile, py::arg("path"),
           "[(term, class, count, score), ...] of a file, highest score first.")
      .def("scan_file_text", &TermSift::ScanFileText, py::arg("path"),
           "scan_file's lines as the library writes them (bytes): term TAB class TAB\n"
           "count TAB score LF, fields escaped as in result files.")
      .def("scan_file_detail", &TermSift::ScanFileDetail, py::arg("path"),
           "[(term, class, byte offset), ...] of a file.")
      .def("scan_lines", &TermSift::ScanLines, py::arg("text_file"), py::arg("result_file"),
           "Writes the result file of a text file scanned line by line.")
      .def("scan_stat", &TermSift::ScanStat, py::arg("stat_file"),
           "Writes the stat file of every term found since the TermSift opened.")
      .def("scan_dir", &TermSift::ScanDir, py::arg("dir"), py::arg("result_file"), py::arg("top") = 10,
           py::arg("recursive") = false, py::arg("skip_unreadable") = false,
           "Writes the result file of a directory's files. A file that cannot be read\n"
           "fails the call (ValueError naming each) unless skip_unreadable: then it is\n"
           "left out, with a UserWarning saying how many were. Returns the entries written.");
}

}  // namespace pylex
