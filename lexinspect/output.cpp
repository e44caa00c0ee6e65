/*
 * Writes results to standard output and messages to standard error, flushing the first before each
 * message so that both keep their order on a shared terminal.
 */
#include "output.h"

#include <cstdio>

namespace inspect {

void Write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void WriteLine(std::string_view line) {
  Write(line);
  std::fputc('\n', stdout);
}

int Fail(int status, const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "lexinspect: %s\n", message.c_str());
  return status;
}

void Note(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "lexinspect: %s\n", message.c_str());
}

}  // namespace inspect
