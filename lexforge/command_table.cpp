/*
 * Turns the first character of argument 1 into one handler call, and the handler's result into the
 * process status. RunLexforge answers the usage error, help and version requests itself; otherwise
 * it looks the character up in kCommands, checks the argument count against the entry and only
 * then lets Run pass positions of argv to the handler. The table decides which characters are
 * known and how many arguments they need, the switch in Run decides what they start, so the two
 * must list the same characters and change together.
 */
#include "command_table.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "output_file.h"
#include "file_problem.h"
#include "platform.h"

#ifndef LEXFORGE_VERSION
#define LEXFORGE_VERSION "unknown"
#endif

namespace {

// One command group: the characters that select it, the arguments it needs
// after the command word and how they read in the usage text.
struct CommandInfo {
  // The first character is the one shown in the help and in error messages; the rest are listed
  // there as "also".
  const char* characters;
  // A minimum, not an exact count: extra arguments pass, and the optional [T] is not included.
  int arguments;
  const char* synopsis;
  const char* purpose;
};

const CommandInfo kCommands[] = {
    {"1Pp", 2, "WORDS.txt OUT.pdat [T]", "build a dictionary from the first word of each line"},
    {"2Ww", 3, "WORDS.txt OUT.wordlist DICT.pdat [T]", "word list data file of a dictionary (T: scrambled)"},
    {"3Uu", 3, "FREQ.txt OUT.uni DICT.pdat", "unigram table from \"word frequency\" lines"},
    {"4BMbm", 7, "SRC.pdat SRC.wordlist SRC.txt TGT.pdat TGT.wordlist TGT.txt OUT.map",
     "id map between two dictionaries from line-aligned words"},
    {"5Oo", 3, "POS.txt OUT.pos DICT.pdat", "part-of-speech table from \"word tag frequency\" lines"},
    {"6Ss", 3, "TEXT.txt OUT.txt DICT.pdat", "segment a text by forward maximum matching"},
    {"7", 4, "OUT.txt GBK2UTF.map GBK.wordlist UTF8.wordlist", "write the word pairs of a GBK-to-UTF-8 map"},
    {"8", 2, "HANZI_PINYIN.txt OUTDIR", "hanzi and pinyin dictionaries, word lists, map and reports"},
    {"9", 2, "PAIRS.txt PREFIX", "string transformation dictionary, then one test word from standard input"},
};

const CommandInfo* FindCommand(char c) {
  // strchr also finds the terminating zero of a string, so without this test an empty command word
  // would select the first entry.
  if (c == '\0') return nullptr;
  for (const CommandInfo& info : kCommands)
    if (std::strchr(info.characters, c)) return &info;
  return nullptr;
}

void PrintHelp() {
  std::printf("Usage: lexforge COMMAND ARGUMENTS...\n"
              "The first character of COMMAND chooses the command:\n");
  for (const CommandInfo& info : kCommands) {
    std::printf("  lexforge %c %s\n      %s", info.characters[0], info.synopsis, info.purpose);
    if (info.characters[1]) std::printf(" (also %s)", info.characters + 1);
    std::printf("\n");
  }
  std::printf("Options:\n  -h, --help   this text\n  --version    the version\n"
              "Exit status: 0 the command did its job, 1 it failed (the message says why), 2 unknown command.\n");
}

// Handlers read their positions straight from argv; a missing one reads as
// the empty text rather than past the end of the vector.
const char* Arg(int argc, char** argv, int i) { return i < argc ? argv[i] : ""; }

// Only the first character counts, so "true" passes too; an empty text reads its terminating zero
// and gives false.
bool BeginsWithT(const char* s) { return s[0] == 'T' || s[0] == 't'; }

// False, after saying why, when what the command printed was lost (a full
// disk or device). A reader that closed its pipe wanted no more: no failure.
bool StdoutWritten() {
  // Cleared first, so that a nonzero value after the flush belongs to the flush. If only an
  // earlier write failed, errno stays 0 and the message falls back to "write error".
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  // ferror also catches an earlier write that failed, which a successful last flush would hide.
  if (flushed && !std::ferror(stdout)) return true;
  if (platform::KindOfStream(stdout) == platform::FileKind::kPipe || error == EPIPE) return true;
  std::fprintf(stderr, "lexforge: cannot write standard output: %s\n",
               error != 0 ? std::strerror(error) : "write error");
  return false;
}

bool Run(char command, int argc, char** argv) {
  auto a = [&](int i) { return Arg(argc, argv, i); };
  const char* flag = "F";
  switch (command) {
    case '1': case 'P': case 'p':
      // argc includes the program name and the command word, so 5 means exactly three arguments:
      // "1 w.txt o.pdat T" sets the flag, while one more argument leaves it at "F".
      if (argc == 5 && BeginsWithT(argv[4])) flag = "T";
      return CmdBuildPDAT(a(2), a(3), flag);
    case '2': case 'W': case 'w':
      if (argc == 6 && BeginsWithT(argv[5])) flag = "T";
      return CmdBuildWordList(a(2), a(3), a(4), flag);
    case '3': case 'U': case 'u':
      return CmdBuildUnigram(a(2), a(3), a(4));
    case '4': case 'B': case 'M': case 'b': case 'm':
      return CmdBuildIDMap(a(2), a(3), a(4), a(5), a(6), a(7), a(8));
    case '5': case 'O': case 'o':
      return CmdBuildPOS(a(2), a(3), a(4));
    case '6': case 'S': case 's':
      // The command line gives text, result, dictionary, but the handler takes the dictionary
      // first: "6 text.txt seg.txt d.pdat" becomes CmdSegment("d.pdat", "text.txt", "seg.txt").
      return CmdSegment(a(4), a(2), a(3));
    case '7':
      return CmdReconcile(a(2), a(3), a(4), a(5));
    case '8':
      return CmdBuildHanziPinyin(a(2), a(3));
    case '9':
      return CmdBuildStrTran(a(2), a(3));
    default:
      // Reached only by a character that the table knows and this switch does not; it ends as a
      // failed command.
      return false;
  }
}

}  // namespace

int RunLexforge(int argc, char** argv) {
  if (argc < 2) {
    std::printf("Usage error!\n");
    return 1;
  }
  const std::string word = argv[1];
  if (word == "-h" || word == "--help") {
    PrintHelp();
    return 0;
  }
  if (word == "--version") {
    std::printf("lexforge %s\n", LEXFORGE_VERSION);
    return 0;
  }
  const CommandInfo* info = FindCommand(argv[1][0]);
  if (!info) {
    std::fprintf(stderr,
                 "lexforge: unknown command '%s'; the commands are 1 (P), 2 (W), 3 (U), 4 (B, M), 5 (O), 6 (S), 7, "
                 "8 and 9 (lexforge --help shows their arguments)\n",
                 argv[1]);
    return 2;
  }
  // The program name and the command word are not arguments: "1 words.txt" has argc 3, and 3 - 2 =
  // 1 is below the 2 that command 1 needs.
  if (argc - 2 < info->arguments) {
    std::fprintf(stderr, "lexforge: command %c needs %d arguments: lexforge %c %s\n", info->characters[0],
                 info->arguments, info->characters[0], info->synopsis);
    return 1;
  }
#ifdef SIGPIPE
  // A reader that goes away (lexforge ... | head) ends the progress output,
  // not the build: writes to the closed pipe just fail.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  RemoveTemporaryFilesOnInterrupt();
  // SayWhy prints whatever note it finds, so one left from before the command would be given as
  // the reason for its failure.
  file_problem::Clear();
  bool done = Run(argv[1][0], argc, argv);
  // Comes after the handler so that its buffered output is flushed and judged too; it can turn
  // success into failure, never the reverse.
  if (!StdoutWritten()) done = false;
  platform::Pause();
  return done ? 0 : 1;
}
