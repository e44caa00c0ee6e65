// Scans one text file for the terms of a dictionary text file through the
// library and prints the hit count and the times, for termsift_vs_grep.sh.
//   termsift_bench <terms file> <text file> <encoding>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TermSiftAPI.h"

namespace {
double Millis(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <terms file> <text file> <encoding>\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("termsift-bench-" + std::to_string(std::rand()));
  fs::create_directories(dir);
  int status = 1;
  if (!TS_Init(dir.string().c_str(), std::atoi(argv[3]), 0)) {
    std::fprintf(stderr, "TS_Init: %s\n", TS_GetLastErrorMsg());
  } else {
    auto t0 = std::chrono::steady_clock::now();
    int terms = TS_ImportUserDict(argv[1], true, 0);
    double importMs = Millis(t0);
    t0 = std::chrono::steady_clock::now();
    TS_ScanDetail("", 0);  // builds the automaton
    double buildMs = Millis(t0);
    t0 = std::chrono::steady_clock::now();
    const char* counts = TS_ScanFile(argv[2], 0);
    double scanMs = Millis(t0);
    // Lines: term TAB class TAB count TAB score.
    long long hits = 0;
    for (const char* p = counts; *p;) {
      const char* tab = p;
      for (int field = 0; field < 2; ++field) {
        while (*tab != '\t') ++tab;
        ++tab;
      }
      hits += std::strtoll(tab, nullptr, 10);
      while (*p && *p != '\n') ++p;
      if (*p) ++p;
    }
    std::error_code ec;
    double mb = static_cast<double>(fs::file_size(argv[2], ec)) / 1e6;
    std::printf("terms %d\nhits %lld\nimport_ms %.0f\nbuild_ms %.0f\nscan_ms %.0f\nscan_MBps %.1f\n", terms,
                hits, importMs, buildMs, scanMs, mb / (scanMs / 1000.0));
    TS_Exit();
    status = 0;
  }
  fs::remove_all(dir);
  return status;
}
