// The one line on standard error that says why a step of a command failed,
// beside the command's own failure message on standard output.
#pragma once

// Prints "lexforge: FILE: REASON" with the reason the failed step noted
// (file_problem), or names `path` when none was noted; the note is used up.
void SayWhy(const char* path);
