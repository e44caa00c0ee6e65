#include "options.h"

#include <cstdio>

namespace inspect {

Options ParseOptions(int argc, const char* const* argv) {
  Options o;
  std::vector<std::string> operands;
  bool flags = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (!flags || a.size() < 2 || a[0] != '-') {
      operands.push_back(a);
    } else if (a == "--") {
      flags = false;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--scrambled") {
      o.scrambled = true;
    } else if (a == "--separator" || a == "-s") {
      if (i + 1 >= argc) {
        o.error = a + " needs a value";
        return o;
      }
      o.separator = argv[++i];
    } else if (a.compare(0, 12, "--separator=") == 0) {
      o.separator = a.substr(12);
    } else {
      o.error = "unknown option " + a;
      return o;
    }
  }
  if (!operands.empty()) {
    o.command = operands.front();
    o.operands.assign(operands.begin() + 1, operands.end());
  }
  return o;
}

bool OperandCountFits(const Options& options, size_t min, size_t max, const char* synopsis) {
  const size_t n = options.operands.size();
  if (n >= min && n <= max) return true;
  std::fprintf(stderr, "usage: lexinspect %s\n", synopsis);
  return false;
}

}  // namespace inspect
