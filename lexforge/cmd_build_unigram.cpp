#include <cstdio>

#include "commands.h"

void CmdBuildUnigram(const char*, const char*, const char*) {
  std::printf("Command 3 is not available yet.\n");
}
