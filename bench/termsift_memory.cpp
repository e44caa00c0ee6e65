// Memory of the term automaton per byte of dictionary text, for
// bench/termsift_vs_hyperscan.sh: builds the automaton of the terms of a
// dictionary text file ("term[TAB class[TAB weight]]" lines) and prints the
// bytes it holds and the growth of the process's peak resident memory while
// it was built (Linux; "n/a" elsewhere), each also per byte of the terms.
//   termsift_memory <dictionary text file> <encoding>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "automaton.h"
#include "user_dict.h"

namespace {

// A field of /proc/self/status in KiB, -1 when there is none.
long long StatusKiB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, std::string(field).size(), field) == 0) return std::atoll(line.c_str() + std::string(field).size());
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  termsift::CharScheme scheme;
  if (argc < 3 || !termsift::SchemeOfEncoding(std::atoi(argv[2]), scheme)) {
    std::fprintf(stderr, "usage: %s <dictionary text file> <encoding 0-3>\n", argv[0]);
    return 2;
  }
  std::vector<std::string> terms;
  {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[1]);
      return 1;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    termsift::CUserDict dict;
    for (const auto& e : termsift::CUserDict::ParseText(bytes)) dict.Put(e);
    for (const auto& e : dict.Entries()) terms.push_back(e.first);
  }
  std::size_t termBytes = 0;
  for (const auto& t : terms) termBytes += t.size();
  std::vector<std::string_view> views(terms.begin(), terms.end());

  const long long before = StatusKiB("VmRSS:");
  termsift::CTermAutomaton automaton;
  automaton.Build(views, scheme);
  const long long peak = StatusKiB("VmHWM:");
  const double held = static_cast<double>(automaton.MemoryBytes());
  std::printf("terms %zu\nterm_bytes %zu\nmemory_bytes %.0f\nmemory_per_term_byte %.2f\n", terms.size(), termBytes,
              held, held / static_cast<double>(termBytes));
  if (before >= 0 && peak >= 0) {
    double grown = static_cast<double>(peak - before) * 1024.0;
    std::printf("build_peak_growth_bytes %.0f\nbuild_peak_growth_per_term_byte %.2f\n", grown,
                grown / static_cast<double>(termBytes));
  } else {
    std::printf("build_peak_growth_bytes n/a\n");
  }
  return 0;
}
