#include "options.h"

#include <cstdio>

namespace inspect {

namespace {

// The field that an option with a value sets ("--name VALUE", "--name=VALUE"
// or "-n VALUE"); null for other arguments.
std::string* ValueOf(const std::string& arg, Options& o) {
  struct Valued {
    const char* shortName;
    const char* longName;
    std::string Options::*field;
  };
  static const Valued kValued[] = {
      {"-s", "--separator", &Options::separator},
      {"-o", "--output-dir", &Options::outputDir},
      {"", "--format", &Options::format},
      {"-j", "--jobs", &Options::jobs},
  };
  const std::string name = arg.substr(0, arg.find('='));
  for (const Valued& v : kValued) {
    if (arg == v.shortName || name == v.longName) return &(o.*v.field);
  }
  return nullptr;
}

}  // namespace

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
    } else if (std::string* value = ValueOf(a, o)) {
      const size_t eq = a.find('=');
      if (a.compare(0, 2, "--") == 0 && eq != std::string::npos) {
        *value = a.substr(eq + 1);
      } else if (i + 1 >= argc) {
        o.error = a + " needs a value";
        return o;
      } else {
        *value = argv[++i];
      }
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
