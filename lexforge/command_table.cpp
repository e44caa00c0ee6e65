#include "command_table.h"

#include <cstdio>

#include "commands.h"
#include "platform.h"

namespace {

// Handlers read their positions straight from argv; a missing one reads as
// the empty text rather than past the end of the vector.
const char* Arg(int argc, char** argv, int i) { return i < argc ? argv[i] : ""; }

bool BeginsWithT(const char* s) { return s[0] == 'T' || s[0] == 't'; }

}  // namespace

int RunLexforge(int argc, char** argv) {
  if (argc < 2) {
    std::printf("Usage error!\n");
    return 1;
  }
  auto a = [&](int i) { return Arg(argc, argv, i); };
  const char* flag = "F";
  // A failed command has reported itself; the status stays 0 for now.
  [[maybe_unused]] bool ok = true;
  switch (argv[1][0]) {
    case '1': case 'P': case 'p':
      if (argc == 5 && BeginsWithT(argv[4])) flag = "T";
      ok = CmdBuildPDAT(a(2), a(3), flag);
      break;
    case '2': case 'W': case 'w':
      if (argc == 6 && BeginsWithT(argv[5])) flag = "T";
      ok = CmdBuildWordList(a(2), a(3), a(4), flag);
      break;
    case '3': case 'U': case 'u':
      ok = CmdBuildUnigram(a(2), a(3), a(4));
      break;
    case '4': case 'B': case 'M': case 'b': case 'm':
      ok = CmdBuildIDMap(a(2), a(3), a(4), a(5), a(6), a(7), a(8));
      break;
    case '5': case 'O': case 'o':
      ok = CmdBuildPOS(a(2), a(3), a(4));
      break;
    case '6': case 'S': case 's':
      ok = CmdSegment(a(4), a(2), a(3));
      break;
    case '7':
      ok = CmdReconcile(a(2), a(3), a(4), a(5));
      break;
    case '8':
      ok = CmdBuildHanziPinyin(a(2), a(3));
      break;
    case '9':
      ok = CmdBuildStrTran(a(2), a(3));
      break;
    default:
      break;
  }
  std::fflush(stdout);
  platform::Pause();
  return 0;
}
