/*
 * Checks the encoding of a text before its import and reports the counts afterwards.
 * AcceptTextEncoding reads at most four bytes and closes the file again, so the import starts at
 * the beginning with an opening of its own. ReportImport builds one line from the finished
 * ImportSummary and may add the encoding warning as a second.
 */
#include "import_report.h"

#include <cstdio>
#include <string>

#include "platform.h"

bool AcceptTextEncoding(const char* path) {
  // A pipe cannot be read twice: its first bytes belong to the import.
  const platform::FileKind type = platform::KindOfPath(path);
  if (type != platform::FileKind::kRegular && type != platform::FileKind::kDevice) return true;
  std::FILE* fp = std::fopen(path, "rb");
  if (!fp) return true;
  unsigned char b[4] = {1, 1, 1, 1};
  const size_t n = std::fread(b, 1, sizeof b, fp);
  std::fclose(fp);
  const char* kind = nullptr;
  // UTF-32 is tested before UTF-16 because the little-endian mark FF FE 00 00 begins with the
  // UTF-16 mark FF FE and would otherwise be named wrongly.
  if (n >= 4 && b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF) kind = "UTF-32 (big-endian)";
  else if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00) kind = "UTF-32 (little-endian)";
  else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) kind = "UTF-16 (big-endian)";
  else if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) kind = "UTF-16 (little-endian)";
  if (!kind) return true;
  // "%.6s" cuts the name to its first six characters, so "UTF-16 (little-endian)" becomes "iconv
  // -f UTF-16".
  std::fprintf(stderr,
               "lexforge: %s begins with a %s byte-order mark; lexforge reads byte encodings such as GBK or "
               "UTF-8: convert it first (iconv -f %.6s -t GBK)\n",
               path, kind, kind);
  return false;
}

void ReportImport(const char* file, const ImportSummary& summary, const char* dict, const char* unknownLog,
                  const ImportNouns& nouns) {
  // Counts of a file read in part would mislead; the failure's reason line
  // says what happened.
  if (!summary.readError.empty()) return;
  std::string line = "lexforge: " + std::string(file) + ": " + std::to_string(summary.lines) + " " + nouns.lines +
                     " read, " + std::to_string(summary.stored) + " " + nouns.stored + " stored";
  if (dict) line += ", " + std::to_string(summary.unknown) + " " + nouns.unknown + " not in " + dict;
  for (const ImportSummary::Remark& r : summary.remarks) {
    line += "; " + std::to_string(r.count) + " " + (r.count == 1 ? "line " : "lines ") + r.reason +
            " (first: line " + std::to_string(r.firstLine) + ")";
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  // With 3 unknown and 2 stored words the warning says 3 of 5; with 2 and 2 there is none.
  if (dict && summary.unknown > 0 && summary.unknown > summary.stored) {
    std::fprintf(stderr,
                 "lexforge: warning: %lld of %lld %s of %s are not in %s: the text and the dictionary are probably "
                 "in different encodings (such as UTF-8 and GBK)%s%s\n",
                 static_cast<long long>(summary.unknown), static_cast<long long>(summary.unknown + summary.stored),
                 nouns.unknown, file, dict, unknownLog ? "; they are listed in " : "", unknownLog ? unknownLog : "");
  }
}
