#include <cstdio>
#include <exception>
#include <new>

#include "command_table.h"

int main(int argc, char** argv) {
  // Memory running out is a failure with a message, never an abort.
  try {
    return RunLexforge(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("Out of memory: the command was stopped, and no output it had begun was kept.\n", stderr);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "The command was stopped: %s\n", e.what());
  }
  return 1;
}
