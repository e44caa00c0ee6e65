#include <cstdio>

#include "commands.h"

void CmdBuildPOS(const char*, const char*, const char*) {
  std::printf("Command 5 is not available yet.\n");
}
