#include <cstdio>

#include "commands.h"

void CmdBuildIDMap(const char*, const char*, const char*, const char*, const char*, const char*, const char*) {
  std::printf("Command 4 is not available yet.\n");
}
