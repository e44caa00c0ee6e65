// Scans one text file for the terms of a dictionary text file through the
// library and prints the hit count and the times (wall and processor), for
// termsift_vs_grep.sh and termsift_vs_hyperscan.sh. Given a directory, it
// scans that with TS_ScanDir instead (threads: TERMSIFT_THREADS) and prints
// the result's entries and a checksum of the result file.
//   termsift_bench <terms file> <text file or directory> <encoding>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "TermSiftAPI.h"

namespace {
double Millis(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// Processor time of this process (all threads): on a loaded machine it
// tells the work done, where the wall time mostly tells the share of the
// cores obtained.
double CpuMillis(std::clock_t from) { return static_cast<double>(std::clock() - from) * 1000.0 / CLOCKS_PER_SEC; }

// FNV-1a of a file, to compare result files across runs.
std::uint64_t Checksum(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::uint64_t h = 1469598103934665603ull;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    h ^= static_cast<unsigned char>(*it);
    h *= 1099511628211ull;
  }
  return h;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <terms file> <text file> <encoding>\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("termsift-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  int status = 1;
  if (!TS_Init(dir.string().c_str(), std::atoi(argv[3]), 0)) {
    std::fprintf(stderr, "TS_Init: %s\n", TS_GetLastErrorMsg());
  } else {
    auto t0 = std::chrono::steady_clock::now();
    int terms = TS_ImportUserDict(argv[1], true, 0);
    double importMs = Millis(t0);
    t0 = std::chrono::steady_clock::now();
    std::clock_t c0 = std::clock();
    TS_ScanDetail("", 0);  // builds the automaton
    double buildMs = Millis(t0), buildCpuMs = CpuMillis(c0);
    std::error_code ec;
    if (fs::is_directory(argv[2], ec)) {
      std::string result = (dir / "result.txt").string();
      t0 = std::chrono::steady_clock::now();
      c0 = std::clock();
      int entries = TS_ScanDir(argv[2], result.c_str(), 0, 1);
      double scanMs = Millis(t0), scanCpuMs = CpuMillis(c0);
      std::printf("terms %d\nentries %d\nchecksum %016llx\nbuild_ms %.0f\nscan_ms %.0f\nscan_cpu_ms %.0f\n", terms,
                  entries, static_cast<unsigned long long>(Checksum(result)), buildMs, scanMs, scanCpuMs);
      TS_Exit();
      fs::remove_all(dir);
      return entries < 0 ? 1 : 0;
    }
    t0 = std::chrono::steady_clock::now();
    c0 = std::clock();
    const char* counts = TS_ScanFile(argv[2], 0);
    double scanMs = Millis(t0), scanCpuMs = CpuMillis(c0);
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
    double mb = static_cast<double>(fs::file_size(argv[2], ec)) / 1e6;
    std::printf(
        "terms %d\nhits %lld\nimport_ms %.0f\nbuild_ms %.0f\nbuild_cpu_ms %.0f\nscan_ms %.0f\nscan_cpu_ms %.0f\n"
        "scan_MBps %.1f\n",
        terms, hits, importMs, buildMs, buildCpuMs, scanMs, scanCpuMs, mb / (scanMs / 1000.0));
    TS_Exit();
    status = 0;
  }
  fs::remove_all(dir);
  return status;
}
