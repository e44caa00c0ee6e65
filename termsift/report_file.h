// Result and stat files: what the scanners write and the filters read.
//   result: "#termsift result", then unit TAB term TAB class TAB count TAB score
//   stat:   "#termsift stat",   then term TAB class TAB count TAB score
// Fields are escaped with EscapeField in the character scheme of the
// dictionary's encoding.
#pragma once

#include <string>

#include "char_scheme.h"

namespace termsift {

enum class ReportKind { kResult, kStat };

// First line of a report of this kind, with its LF.
std::string ReportHeader(ReportKind kind);

// One entry line with its LF; `unit` is ignored for stat entries.
std::string ReportEntry(ReportKind kind, CharScheme scheme, const std::string& unit, const std::string& term,
                        const std::string& cls, long long count, double score);

// The fields of an entry after its unit (term, class, count, score) and the
// LF, appended to `out`: a stat entry, or the end of a result entry.
void AppendEntryTail(std::string& out, CharScheme scheme, const std::string& term, const std::string& cls,
                     long long count, double score);

// Copies the entries of the report `input` whose score, rounded to single
// precision, is at least `threshold` to `output` under the same header.
// Returns the entries kept; -1 with `error` set when the input cannot be
// read, is not a report of this kind, does not end in a line feed or has a
// damaged line (then `output` is not touched), or when `output` cannot be
// written (then the previous `output` is kept).
int FilterReport(ReportKind kind, CharScheme scheme, const std::string& input, const std::string& output,
                 float threshold, std::string& error);

}  // namespace termsift
