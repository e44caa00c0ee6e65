/*
 * Replaces a file's whole content through an OutputFile: open, write, commit, where the first step
 * to fail ends the call with a message built from errno.
 */
#include "durable_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "output_file.h"

namespace termsift {

namespace {

std::string Reason(int err) { return std::error_code(err, std::generic_category()).message(); }

}  // namespace

bool WriteFileDurably(const std::string& path, const std::string& bytes, std::string& error) {
  OutputFile out;
  if (!out.Open(path)) {
    error = "cannot create " + path + " (" + Reason(errno) + ")";
    return false;
  }
  // Empty content skips the write but still commits, so the file ends up empty rather than
  // unchanged.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.Stream()) != bytes.size()) {
    error = "cannot write " + path + " (" + Reason(errno) + ")";
    return false;
  }
  // The commit syncs the file before the rename and the directory after.
  if (!out.Commit()) {
    error = "cannot write " + path + " (" + Reason(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace termsift
