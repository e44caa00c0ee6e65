// The one place where termsifter differs between Linux and Windows. It
// keeps its own "pause": the program links nothing but TermSiftAPI, which
// carries the toolkit's support code inside it, so linking support again
// would put two copies of its globals in one process.
#pragma once

namespace termsifter {

// The "pause" after an operation: "Press any key to continue . . ." and a
// wait for one key, only when standard input is a terminal.
void Pause();

}  // namespace termsifter
