// The automaton alone, in memory, for bench/termsift_vs_hyperscan.sh: builds
// it from the terms of a dictionary text file (one term per line, up to a
// TAB) and scans a text already in memory, counting the hits; no reading,
// counting per term or ranking. Prints the hits and the times (wall and
// processor).
//   termsift_scan_memory <terms file> <text file> <encoding>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "automaton.h"
#include "read_all.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <terms file> <text file> <encoding>\n", argv[0]);
    return 2;
  }
  std::string termsText, text;
  termsift::CharScheme scheme;
  if (!ReadAll(argv[1], termsText) || !ReadAll(argv[2], text) || !termsift::SchemeOfEncoding(std::atoi(argv[3]), scheme)) {
    std::fprintf(stderr, "cannot read the inputs\n");
    return 1;
  }
  std::vector<std::string_view> terms;
  for (std::size_t start = 0; start < termsText.size();) {
    std::size_t end = termsText.find('\n', start);
    if (end == std::string::npos) end = termsText.size();
    std::string_view line(termsText.data() + start, end - start);
    line = line.substr(0, line.find('\t'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) terms.push_back(line);
    start = end + 1;
  }
  termsift::CTermAutomaton automaton;
  auto t0 = std::chrono::steady_clock::now();
  std::clock_t c0 = std::clock();
  automaton.Build(terms, scheme);
  double buildMs = Millis(t0), buildCpuMs = CpuMillis(c0);
  unsigned long long hits = 0;
  t0 = std::chrono::steady_clock::now();
  c0 = std::clock();
  automaton.Scan(text.data(), text.size(), [&](std::size_t, std::int32_t) { ++hits; });
  double scanMs = Millis(t0), scanCpuMs = CpuMillis(c0);
  std::printf("terms %zu\nhits %llu\nbuild_ms %.0f\nbuild_cpu_ms %.0f\nscan_ms %.0f\nscan_cpu_ms %.0f\n", terms.size(),
              hits, buildMs, buildCpuMs, scanMs, scanCpuMs);
  return 0;
}
