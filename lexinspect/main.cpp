// lexinspect: answers questions about the resources lexforge writes.
#include <cstdio>
#include <cstring>
#include <new>

#include "commands.h"
#include "output.h"
#include "output_file.h"
#include "platform.h"
#include "usage.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const inspect::Options&);
};

// The names are matched exactly, and a command is reachable only through its entry here. "segment"
// goes to CmdSegmentAny.
const Command kCommands[] = {
    {"lookup", inspect::CmdLookup}, {"prefix", inspect::CmdPrefix}, {"list", inspect::CmdList},
    {"stats", inspect::CmdStats},   {"verify", inspect::CmdVerify}, {"segment", inspect::CmdSegmentAny},
    {"show", inspect::CmdShow},     {"map", inspect::CmdMap},
};

}  // namespace

int main(int argc, char** argv) {
  // Words, texts and their line ends are data: on Windows too, what goes in
  // and what comes out are the bytes themselves.
  platform::SetBinaryStdio();
  SetTemporaryFileTag("lexinspect");
  const inspect::Options options = inspect::ParseOptions(argc, argv);
  // Errors in the options are handled before --help, so a faulty command line fails even when it
  // also asks for help.
  if (!options.error.empty()) {
    inspect::Fail(inspect::kBadUsage, options.error);
    std::fputs("Try 'lexinspect --help'.\n", stderr);
    return inspect::kBadUsage;
  }
  if (options.help) {
    std::fputs(inspect::kUsage, stdout);
    return inspect::kOk;
  }
  if (options.command.empty()) {
    // A missing command is an error, so the usage text goes to stderr with a failing status,
    // unlike the requested help above.
    std::fputs(inspect::kUsage, stderr);
    return inspect::kBadUsage;
  }
  for (const Command& c : kCommands) {
    if (options.command == c.name) {
      int status = inspect::kBadUsage;
      try {
        status = c.run(options);
      } catch (const std::bad_alloc&) {
        // Pushes out the lines already written, so they are not left in the buffer when the error
        // is reported.
        std::fflush(stdout);
        return inspect::Fail(inspect::kBadUsage, "out of memory");
      }
      // Output is buffered, so a full disk may show up only at this flush. The failure then
      // replaces the command's own status.
      if (std::fflush(stdout) != 0) return inspect::Fail(inspect::kBadUsage, "cannot write standard output");
      return status;
    }
  }
  inspect::Fail(inspect::kBadUsage, "unknown command " + options.command);
  std::fputs("Try 'lexinspect --help'.\n", stderr);
  return inspect::kBadUsage;
}
