// The one place where termsifter differs between Linux and Windows.
#pragma once

namespace termsifter {

// The "pause" after an operation: "Press any key to continue . . ." and a
// wait for one key, only when standard input is a terminal.
void Pause();

}  // namespace termsifter
