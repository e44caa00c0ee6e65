/*
 * Holds the help text as one constant string, kept apart from the code that prints it.
 */
#include "usage.h"

namespace inspect {

// The header's extern declaration must be seen before this line: a const array at namespace scope
// is otherwise private to its source file, and other files that use kUsage would not link. The
// pieces are joined into a single string with nothing added between them, so each line needs its
// own \n. The header gives no array size, so other files must treat it as zero-terminated text and
// cannot apply sizeof to it. Commands, defaults and exit statuses are repeated here by hand and
// have to be changed together with the code.
const char kUsage[] =
    "Usage: lexinspect COMMAND FILE... [options]\n"
    "Look inside the .pdat, .wordlist and .map files that lexforge writes.\n"
    "\n"
    "Commands:\n"
    "  lookup DICT.pdat [WORD...]    id of each word, or \"not found\"\n"
    "  prefix DICT.pdat [TEXT...]    every word that is a prefix of each text, and the longest\n"
    "  list DICT.pdat [LIST.wordlist]\n"
    "                                every word with its id, in id order, rebuilt from the\n"
    "                                cells; with a word list, check each id's word against it\n"
    "  stats FILE                    what a .pdat, .wordlist or .map file is and holds\n"
    "  verify DICT.pdat [LIST.wordlist] [MAP.map TARGET.pdat]\n"
    "                                structural checks of each file and their consistency\n"
    "  segment DICT.pdat             segment standard input line by line (maximum matching)\n"
    "  segment DICT.pdat -o OUT FILE...\n"
    "                                segment each FILE into OUT/NAME.seg (NAME: the file's\n"
    "                                name) on every core; failed files are named, the rest done\n"
    "\n"
    "Without WORD or TEXT operands, lookup and prefix read one per line from standard input.\n"
    "\n"
    "Options:\n"
    "  --scrambled          .wordlist string blocks are scrambled (lexforge 2 with T)\n"
    "  -s, --separator SEP  token separator of segment (default: one space)\n"
    "  -o, --output-dir OUT segment FILEs into OUT (created if missing)\n"
    "  -j, --jobs N         files segmented at once (default: one per core)\n"
    "  --format F           lines (default: as for standard input) or lexforge6\n"
    "                       (what lexforge 6 writes for the file, byte for byte)\n"
    "  -h, --help           show this help\n"
    "  --                   end of options (for words that begin with '-')\n"
    "\n"
    "Exit status: 0 success, 1 a word not found, a mismatch or a problem found, or a\n"
    "FILE of segment -o that failed, 2 bad usage or a file that cannot be read or loaded.\n";

}  // namespace inspect
