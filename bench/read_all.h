// Whole-file read for the benchmark programs; a missing data file ends the run.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string ReadAll(const std::string& path) {
  std::string out;
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) {
    std::fprintf(stderr, "missing %s\n", path.c_str());
    std::exit(2);
  }
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) out.append(buf, n);
  std::fclose(fp);
  return out;
}
