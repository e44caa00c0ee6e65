// Which first character of argument 1 selects which handler.
#pragma once

// Runs the command selected by argv[1][0]; returns the process status.
int RunLexforge(int argc, char** argv);
