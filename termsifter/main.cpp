/*
 * Passes the arguments to RunTermSifter and exits with its result.
 */
#include "sifter.h"

int main(int argc, char** argv) { return termsifter::RunTermSifter(argc, argv); }
