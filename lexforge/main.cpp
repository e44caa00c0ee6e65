#include "command_table.h"

int main(int argc, char** argv) { return RunLexforge(argc, argv); }
