/*
 * Converts Python text and path arguments to C++ byte strings, turns result bytes back into Python
 * objects, and raises the module's file and value errors. TextBytes and Result are counterparts:
 * given the same codec, one encodes what the other decodes. When a Python call fails, the
 * exception it set is passed on as error_already_set. Building or raising Python objects needs the
 * GIL, so callers must hold it.
 */
#include "text_arg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pylex {

const char kDefaultEncoding[] = "gbk";

bool IsStr(const py::handle& text) { return PyUnicode_Check(text.ptr()); }

std::string TextBytes(const py::handle& text, const char* encoding) { return TextBytes(text, encoding, "strict"); }

std::string TextBytes(const py::handle& text, const char* encoding, const char* errors) {
  if (PyBytes_Check(text.ptr())) return std::string(PyBytes_AS_STRING(text.ptr()), PyBytes_GET_SIZE(text.ptr()));
  if (PyByteArray_Check(text.ptr()))
    return std::string(PyByteArray_AS_STRING(text.ptr()), static_cast<size_t>(PyByteArray_GET_SIZE(text.ptr())));
  if (!IsStr(text)) throw py::type_error("expected str or bytes, not " + std::string(Py_TYPE(text.ptr())->tp_name));
  PyObject* encoded = PyUnicode_AsEncodedString(text.ptr(), encoding, errors);
  if (!encoded) throw py::error_already_set();
  // Copied before the reference is dropped, since that may free the buffer.
  std::string bytes(PyBytes_AS_STRING(encoded), static_cast<size_t>(PyBytes_GET_SIZE(encoded)));
  Py_DECREF(encoded);
  return bytes;
}

py::object Result(const char* bytes, size_t n, bool asStr, const char* encoding) {
  PyObject* o = asStr ? PyUnicode_Decode(bytes, static_cast<Py_ssize_t>(n), encoding, "surrogateescape")
                      : PyBytes_FromStringAndSize(bytes, static_cast<Py_ssize_t>(n));
  if (!o) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(o);
}

std::string PathBytes(const py::handle& path) {
  py::object encoded = py::module_::import("os").attr("fsencode")(path);
  return std::string(PyBytes_AS_STRING(encoded.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(encoded.ptr())));
}

void RequireReadable(const std::string& path) {
  // Cleared so that an older errno cannot be reported; a failure that sets none counts as ENOENT.
  errno = 0;
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (fp) {
    std::fclose(fp);
    return;
  }
  const int error = errno ? errno : ENOENT;
  // OSError picks its subclass from the number in the tuple: ENOENT gives FileNotFoundError.
  PyErr_SetObject(PyExc_OSError, py::make_tuple(error, std::strerror(error), path).ptr());
  throw py::error_already_set();
}

void Refused(const std::string& path, const char* what) {
  throw py::value_error(path + ": refused, not a usable " + what);
}

void NotWritten(const std::string& path) {
  // Saved first, because later calls may change errno.
  const int error = errno;
  if (error) {
    PyErr_SetObject(PyExc_OSError, py::make_tuple(error, std::strerror(error), path).ptr());
    throw py::error_already_set();
  }
  PyErr_SetString(PyExc_OSError, (path + ": cannot be written").c_str());
  throw py::error_already_set();
}

void RequireNoZero(const std::string& bytes, const char* what) {
  if (bytes.find('\0') != std::string::npos) throw py::value_error(std::string(what) + " holds a zero byte");
}

}  // namespace pylex
