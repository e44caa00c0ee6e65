// termsifter's command line turned into one library operation, without
// touching the library, so every conversion rule can be checked alone.
#pragma once

#include <string>

namespace termsifter {

enum class Operation { kDelete, kDecrypt, kImport, kScanLine, kExport, kScanDir, kResultFilter, kStatFilter, kTestRun };

struct SifterRequest {
  bool usage = false;          // fewer than five arguments: usage lines, -2
  std::string missing;         // text naming a missing operand: message, usage lines, -2
  Operation op = Operation::kTestRun;
  const char* dictPath = nullptr;
  int encoding = 0;
  const char* operand[4] = {};  // positions 4 to 7, null when absent
  bool importFlag = true;
  int count = 10;
  int recursive = 0;
  float threshold = 0.0f;
};

// Reads argv as the program's positions 0..argc-1.
SifterRequest ParseSifterArgs(int argc, char** argv);

// Base-10 integer with leading blanks and sign; no number gives 0, and
// values beyond 32 bits are clamped.
int ToInt(const char* text);

}  // namespace termsifter
