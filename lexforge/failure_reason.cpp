/*
 * Prints the noted file problem on standard error, flushing standard output first so that earlier
 * messages come out before it.
 */
#include "failure_reason.h"

#include <cstdio>

#include "file_problem.h"

void SayWhy(const char* path) {
  std::fflush(stdout);
  if (file_problem::Last().empty())
    std::fprintf(stderr, "lexforge: %s: failed (no reason known)\n", path);
  else
    std::fprintf(stderr, "lexforge: %s\n", file_problem::Last().c_str());
  file_problem::Clear();
}
