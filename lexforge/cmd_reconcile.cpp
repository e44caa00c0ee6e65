#include <cstdio>

#include "commands.h"

void CmdReconcile(const char*, const char*, const char*, const char*) {
  std::printf("Command 7 is not available yet.\n");
}
