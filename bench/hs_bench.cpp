// The anchor of bench/termsift_vs_hyperscan.sh: compiles the terms of a
// dictionary text file (one term per line) into a Hyperscan literal
// database and scans a text file in block mode, counting every match
// (overlapping ones too). Built by the script from Debian's libhyperscan-dev.
//   hs_bench <terms file> <text file>
#include <hs/hs.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "read_all.h"

namespace {

// Hyperscan calls this for each match it reports; context is the address main passes as the last
// argument of hs_scan. The return value must stay 0: a non-zero one stops the scan, and hs_scan
// then returns something other than HS_SUCCESS, which main reports as a failed scan.
int Count(unsigned, unsigned long long, unsigned long long, unsigned, void* context) {
  ++*static_cast<unsigned long long*>(context);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <terms file> <text file>\n", argv[0]);
    return 2;
  }
  std::string termsText, text;
  if (!ReadAll(argv[1], termsText) || !ReadAll(argv[2], text)) {
    std::fprintf(stderr, "cannot read the inputs\n");
    return 1;
  }
  std::vector<std::string> terms;
  // "ab\r\n\ncd" gives the terms "ab" and "cd": the carriage return is cut, the empty line
  // dropped, and a last line without a newline ends at the end of the text.
  for (std::size_t start = 0; start < termsText.size();) {
    std::size_t end = termsText.find('\n', start);
    if (end == std::string::npos) end = termsText.size();
    std::string term = termsText.substr(start, end - start);
    if (!term.empty() && term.back() == '\r') term.pop_back();
    if (!term.empty()) terms.push_back(term);
    start = end + 1;
  }
  // These pointers lead into the strings of terms, so terms must not grow or change before the
  // compile call returns. Flags of 0 leave single-match mode off, so repeats of a term are all
  // reported.
  std::vector<const char*> expressions;
  std::vector<std::size_t> lengths;
  std::vector<unsigned> flags(terms.size(), 0), ids(terms.size());
  for (std::size_t i = 0; i < terms.size(); ++i) {
    expressions.push_back(terms[i].data());
    lengths.push_back(terms[i].size());
    ids[i] = static_cast<unsigned>(i);
  }

  auto t0 = std::chrono::steady_clock::now();
  std::clock_t c0 = std::clock();
  hs_database_t* db = nullptr;
  hs_compile_error_t* error = nullptr;
  // The literal interface takes each term as plain bytes, so a "." or "*" in a term matches only
  // itself.
  if (hs_compile_lit_multi(expressions.data(), flags.data(), ids.data(), lengths.data(),
                           static_cast<unsigned>(terms.size()), HS_MODE_BLOCK, nullptr, &db,
                           &error) != HS_SUCCESS) {
    std::fprintf(stderr, "compile: %s\n", error != nullptr ? error->message : "failed");
    hs_free_compile_error(error);
    return 1;
  }
  // Read before the scratch is allocated, so the build times cover the compilation alone.
  double compileMs = Millis(t0), compileCpuMs = CpuMillis(c0);
  std::size_t dbBytes = 0;
  hs_database_size(db, &dbBytes);
  hs_scratch_t* scratch = nullptr;
  // Scratch is sized for this database and must exist before the scan; its allocation falls
  // between the two timed spans.
  if (hs_alloc_scratch(db, &scratch) != HS_SUCCESS) {
    std::fprintf(stderr, "scratch allocation failed\n");
    return 1;
  }
  unsigned long long matches = 0;
  t0 = std::chrono::steady_clock::now();
  c0 = std::clock();
  if (hs_scan(db, text.data(), static_cast<unsigned>(text.size()), 0, scratch, Count, &matches) != HS_SUCCESS) {
    std::fprintf(stderr, "scan failed\n");
    return 1;
  }
  double scanMs = Millis(t0), scanCpuMs = CpuMillis(c0);
  std::size_t termBytes = 0;
  for (const auto& t : terms) termBytes += t.size();
  std::printf(
      "terms %zu\nhits %llu\nbuild_ms %.0f\nbuild_cpu_ms %.0f\nscan_ms %.0f\nscan_cpu_ms %.0f\nmemory_bytes %zu\n"
      "term_bytes %zu\n",
      terms.size(), matches, compileMs, compileCpuMs, scanMs, scanCpuMs, dbBytes, termBytes);
  hs_free_scratch(scratch);
  hs_free_database(db);
  return 0;
}
