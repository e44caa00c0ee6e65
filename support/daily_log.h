// Daily log: one time-stamped line appended to "<dir>/<YYYYMMDD>.log" (notices)
// or ".err" (errors). The directory is the working directory at the first call.
#pragma once

#include <ctime>
#include <string>

// Appends "[time]\t<message>\n" to today's .err file when bError, else .log.
// Never fails towards the caller: when the file cannot be opened the line and
// the path go to standard output instead.
void WriteLog(std::string message, bool bError = false);

// WriteLog with the error file.
void WriteErrorLog(std::string message);

// Directory of the log files; empty until the first call finds it.
extern std::string g_strLogDir;

namespace daily_log_testing {
// Replaces the clock (nullptr restores time()).
void SetClock(std::time_t (*clock)());
}  // namespace daily_log_testing
