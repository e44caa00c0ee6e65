// The --help text of lexinspect.
#pragma once

namespace inspect {

extern const char kUsage[];

}  // namespace inspect
