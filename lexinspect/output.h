// Standard output and error of lexinspect. Words are written as raw bytes,
// exactly as the files hold them.
#pragma once

#include <string>
#include <string_view>

namespace inspect {

// Exit statuses.
enum ExitStatus { kOk = 0, kNotFound = 1, kBadUsage = 2 };

// Appends bytes / a line (with a line feed) to standard output.
void Write(std::string_view bytes);
void WriteLine(std::string_view line);

// "lexinspect: message" on standard error; returns `status` so that callers
// can `return Fail(kBadUsage, ...)`.
int Fail(int status, const std::string& message);

// A note on standard error that does not change the exit status.
void Note(const std::string& message);

}  // namespace inspect
