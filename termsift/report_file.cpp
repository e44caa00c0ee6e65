/*
 * Builds the lines of result and stat reports and filters existing reports by score. Both kinds
 * share one entry tail, and a result line only puts its unit in front. The filter reads the whole
 * input, checks its ending, header and each non-empty line, and gathers the kept lines in memory.
 * The output is written last, so a damaged line found late still leaves it alone.
 */
#include "report_file.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "text_format.h"

namespace termsift {

namespace {

const char* KindName(ReportKind kind) { return kind == ReportKind::kResult ? "result" : "stat"; }

// An entry line holds together: the right number of fields, each a valid
// escaped text, a count and a finite score.
bool ParseEntry(ReportKind kind, CharScheme scheme, const std::string& line, double& score) {
  std::vector<std::string> f = SplitTabs(line);
  std::size_t fields = kind == ReportKind::kResult ? 5 : 4;
  if (f.size() != fields) return false;
  std::string raw;
  // The last two fields are numbers, so the loop stops before them: with 5 fields it checks 0 to
  // 2, leaving 3 as count and 4 as score.
  for (std::size_t i = 0; i + 2 < fields; ++i) {
    if (!UnescapeField(f[i], scheme, raw)) return false;
  }
  long long count;
  return ParseCount(f[fields - 2], count) && ParseNumber(f[fields - 1], score);
}

// Single precision without the undefined conversion of out-of-range values.
float ToSingle(double v) {
  // A score of 1e39 becomes infinity and so passes any finite threshold.
  if (v > FLT_MAX) return INFINITY;
  if (v < -FLT_MAX) return -INFINITY;
  return static_cast<float>(v);
}

}  // namespace

std::string ReportHeader(ReportKind kind) { return std::string("#termsift ") + KindName(kind) + "\n"; }

std::string ReportEntry(ReportKind kind, CharScheme scheme, const std::string& unit, const std::string& term,
                        const std::string& cls, long long count, double score) {
  std::string line;
  if (kind == ReportKind::kResult) {
    line = EscapeField(unit, scheme);
    line += '\t';
  }
  AppendEntryTail(line, scheme, term, cls, count, score);
  return line;
}

void AppendEntryTail(std::string& out, CharScheme scheme, const std::string& term, const std::string& cls,
                     long long count, double score) {
  out += EscapeField(term, scheme);
  out += '\t';
  out += EscapeField(cls, scheme);
  out += '\t';
  out += std::to_string(count);
  out += '\t';
  out += FormatNumber(score);
  out += '\n';
}

int FilterReport(ReportKind kind, CharScheme scheme, const std::string& input, const std::string& output,
                 float threshold, std::string& error) {
  std::string bytes;
  int err = 0;
  if (!ReadFileBytes(input, bytes, &err)) {
    error = CannotRead(input, err);
    return -1;
  }
  // A report cut short (a full disk, a killed run) ends inside its last line.
  if (!bytes.empty() && bytes.back() != '\n') {
    error = input + " does not end in a line feed: it is cut short";
    return -1;
  }
  std::vector<std::string> lines = SplitLines(bytes, false);
  std::string header = ReportHeader(kind);
  // The split lines are compared without their line feed, so the header loses its own.
  header.pop_back();
  if (lines.empty() || lines[0] != header) {
    error = input + " is not a " + KindName(kind) + " file (its first line is not \"" + header + "\")";
    return -1;
  }
  std::string out = ReportHeader(kind);
  int kept = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    double score;
    if (!ParseEntry(kind, scheme, lines[i], score)) {
      error = "line " + std::to_string(i + 1) + " of " + input + " is not a " + KindName(kind) + " entry";
      return -1;
    }
    // Both sides must be single precision: a stored 0.1 is below 0.1f as a double and would miss a
    // threshold of 0.1.
    if (ToSingle(score) >= threshold) {
      out += lines[i] + '\n';
      ++kept;
    }
  }
  if (!WriteFileBytes(output, out)) {
    error = "cannot write " + output;
    return -1;
  }
  return kept;
}

}  // namespace termsift
