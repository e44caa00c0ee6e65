/*
 * Waits for one key when standard input is a terminal and returns at once otherwise, so runs with
 * redirected input do not block here.
 */
#include "platform.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <io.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace termsifter {

void Pause() {
#if defined(_WIN32)
  if (!_isatty(_fileno(stdin))) return;
  std::fflush(stdout);
  std::system("pause");
#else
  if (!isatty(STDIN_FILENO)) return;
  std::fputs("Press any key to continue . . .", stdout);
  std::fflush(stdout);
  termios saved;
  bool raw = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (raw) {
    termios t = saved;
    // Without ICANON, read returns after one byte instead of a whole line; without ECHO the key is
    // not shown.
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  char c;
  if (read(STDIN_FILENO, &c, 1) < 0) { /* nothing left to wait for */ }
  // Terminal settings outlive the process, so they are put back.
  if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::fputs("\n", stdout);
#endif
}

}  // namespace termsifter
