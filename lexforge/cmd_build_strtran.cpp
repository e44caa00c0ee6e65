#include <cstdio>

#include "commands.h"

void CmdBuildStrTran(const char*, const char*) {
  std::printf("Command 9 is not available yet.\n");
}
