// The subcommands of lexinspect. Each takes the parsed command line and
// returns the exit status (see output.h).
#pragma once

#include "options.h"

namespace inspect {

int CmdLookup(const Options& options);
int CmdPrefix(const Options& options);
int CmdList(const Options& options);
int CmdStats(const Options& options);
int CmdVerify(const Options& options);
int CmdSegment(const Options& options);
int CmdShow(const Options& options);
int CmdMap(const Options& options);
// segment of standard input, or of files with --output-dir.
int CmdSegmentAny(const Options& options);
int CmdSegmentFiles(const Options& options);

}  // namespace inspect
