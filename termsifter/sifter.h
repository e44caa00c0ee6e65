// termsifter's main flow: argument checks, TS_Init, one operation, TS_Exit,
// pause. Returns the process status (0, -1 or -2).
#pragma once

namespace termsifter {

int RunTermSifter(int argc, char** argv);

}  // namespace termsifter
