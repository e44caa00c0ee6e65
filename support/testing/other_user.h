// Tests of permissions run the program as a user whom the permissions bind:
// the test's own user, or "nobody" (through setpriv) when the tests run as
// root, whose rights ignore file modes.
#pragma once

#include <string>

#include "test_util.h"

namespace testutil {

// The command-line prefix that runs what follows as such a user ("" for the
// test's own user). False, with the reason, when there is none: on Windows,
// or as root without setpriv. Files the program needs must then be open to
// every user.
inline bool BoundByPermissions(std::string& prefix, std::string& whyNot) {
  prefix.clear();
  if (kWindows) {
    whyNot = "POSIX permissions";
    return false;
  }
  if (RunCommand("id -u").output != "0\n") return true;
  if (RunCommand("setpriv --version").status != 0) {
    whyNot = "running as root without setpriv to drop the rights that ignore permissions";
    return false;
  }
  prefix = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
  // A checkout in a private directory (mktemp -d) keeps the programs from that user.
  if (RunCommand(prefix + "test -x " + Quote(BinPath("termsifter"))).status != 0) {
    whyNot = "the build directory is not reachable for nobody";
    prefix.clear();
    return false;
  }
  return true;
}

}  // namespace testutil
