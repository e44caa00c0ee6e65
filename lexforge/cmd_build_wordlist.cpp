#include <cstdio>

#include "commands.h"

void CmdBuildWordList(const char*, const char*, const char*, const char*) {
  std::printf("Command 2 is not available yet.\n");
}
