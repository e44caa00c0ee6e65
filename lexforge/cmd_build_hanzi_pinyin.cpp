#include <cstdio>

#include "commands.h"

void CmdBuildHanziPinyin(const char*, const char*) {
  std::printf("Command 8 is not available yet.\n");
}
