/*
 * Refuses unsuitable arguments early: OutputsClash compares the files pair by pair, LooksLikeText
 * samples the head of an input.
 */
#include "io_guard.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "file_problem.h"
#include "output_file.h"
#include "platform.h"

bool OutputsClash(std::initializer_list<const char*> inputs, std::initializer_list<const char*> outputs) {
  // Holds the outputs already checked, so each pair is compared once and no output is compared
  // with its own entry.
  std::vector<const char*> seen;
  for (const char* out : outputs) {
    for (const char* in : inputs) {
      if (SameFile(in, out)) {
        std::fprintf(stderr, "Output file %s is the input file %s: nothing written!\n", out, in);
        return true;
      }
    }
    for (const char* other : seen) {
      if (SameFile(other, out)) {
        std::fprintf(stderr, "Output file %s is named twice: nothing written!\n", out);
        return true;
      }
    }
    seen.push_back(out);
  }
  return false;
}

bool LooksLikeText(const char* path, bool devicesOnly) {
  const platform::FileKind kind = platform::KindOfPath(path);
  if (kind != platform::FileKind::kDevice && (devicesOnly || kind != platform::FileKind::kRegular)) return true;
  std::FILE* fp = std::fopen(path, "rb");
  if (!fp) return true;
  char head[4096];
  size_t n = std::fread(head, 1, sizeof head, fp);
  std::fclose(fp);
  // Only the n bytes read are searched, since the rest of the buffer is uninitialized; an empty
  // file gives n = 0 and passes.
  if (std::memchr(head, '\0', n) == nullptr) return true;
  file_problem::Unusable(path, "no text file (a zero byte in its first " + std::to_string(n) + " bytes)");
  return false;
}
