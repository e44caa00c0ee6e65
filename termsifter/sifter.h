// termsifter's main flow: argument checks, TS_Init, one operation, TS_Exit,
// pause. Returns the process status: 0, 1 when the operation failed (the
// library's reason on standard error) or its result could not be written to
// standard output (a reader that closed the pipe aside), -1 when TS_Init
// failed, -2 for usage.
#pragma once

namespace termsifter {

int RunTermSifter(int argc, char** argv);

}  // namespace termsifter
