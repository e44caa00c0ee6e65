/*
 * Turns argv into a SifterRequest by position: the letter picks a rule from a table, the rule says
 * which operands must be present, and positions 5 to 7 are then read as flag, count and flag
 * whatever the operation. A file name in position 6 therefore also sets a count; the caller uses
 * only the fields that fit its operation.
 */
#include "command_line.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace termsifter {

namespace {

struct OperationRule {
  char letter;
  Operation op;
  const char* pos5;  // name of a required position 5, null when optional or unused
  const char* pos6;  // name of a required position 6
};

const OperationRule kRules[] = {
    {'d', Operation::kDelete, nullptr, nullptr},
    {'e', Operation::kDecrypt, "text file to write", nullptr},
    {'i', Operation::kImport, nullptr, nullptr},
    {'l', Operation::kScanLine, "result file", "stat file"},
    {'o', Operation::kExport, nullptr, nullptr},
    {'p', Operation::kScanDir, "result file", nullptr},
    {'r', Operation::kResultFilter, "output file", nullptr},
    {'s', Operation::kStatFilter, "output file", nullptr},
};

// Double to single precision; values beyond its range become infinities as
// rounding would make them, without the undefined conversion.
float ToSingle(double v) {
  if (v > FLT_MAX) return INFINITY;
  if (v < -FLT_MAX) return -INFINITY;
  return static_cast<float>(v);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int ToInt(const char* text) {
  errno = 0;
  long v = std::strtol(text, nullptr, 10);
  // Matters where long has 64 bits: 4294967297 would otherwise be cut down to 1.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

SifterRequest ParseSifterArgs(int argc, char** argv) {
  SifterRequest r;
  if (argc < 5) {
    r.usage = true;
    return r;
  }
  r.dictPath = argv[2];
  r.encoding = ToInt(argv[3]);
  for (int i = 4; i < argc && i < 8; ++i) r.operand[i - 4] = argv[i];

  const OperationRule* rule = nullptr;
  for (const auto& candidate : kRules) {
    // An empty first argument yields its terminator, which matches no letter, so it ends as a test
    // run.
    if (Lower(argv[1][0]) == candidate.letter) rule = &candidate;
  }
  if (rule == nullptr) return r;  // test run
  r.op = rule->op;
  if (rule->pos5 && argc < 6) {
    r.missing = std::string("position 5 (") + rule->pos5 + ")";
  } else if (rule->pos6 && argc < 7) {
    r.missing = std::string("position 6 (") + rule->pos6 + ")";
  }

  if (argc > 5) {
    char c = argv[5][0];
    r.importFlag = !(c == '0' || c == 'F' || c == 'f');
  }
  if (argc > 6) {
    r.count = ToInt(argv[6]);
    // Text without a number also reads as 0, so "abc" means ten as well; a negative count passes
    // through.
    if (r.count == 0) r.count = 10;
  }
  if (argc > 7) {
    char c = argv[7][0];
    r.recursive = (c == 't' || c == 'T' || c == '1') ? 1 : 0;
  }
  if (r.op == Operation::kResultFilter || r.op == Operation::kStatFilter) {
    // Text without a number gives 0 here, not the default: 9.0 or 5.0 applies only when position 6
    // is absent.
    if (argc > 6) r.threshold = ToSingle(std::strtod(argv[6], nullptr));
    else r.threshold = r.op == Operation::kResultFilter ? 9.0f : 5.0f;
  }
  return r;
}

}  // namespace termsifter
