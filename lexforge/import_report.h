// What lexforge says on standard error around a text import: a refusal of
// texts in UTF-16 or UTF-32, and one summary line after the import, with a
// warning when most words were unknown to the dictionary.
#pragma once

#include "import_summary.h"

// How the summary names what it counts.
struct ImportNouns {
  const char* lines = "lines";     // what was read
  const char* stored = "words";    // what was stored
  const char* unknown = "words";   // what the dictionary did not know
};

// False, after saying why, when the file begins with a UTF-16 or UTF-32
// byte-order mark: its words would never match a byte-encoded dictionary.
// A file that cannot be read passes (the import reports that itself), and so
// does a pipe, whose first bytes the import must still get.
bool AcceptTextEncoding(const char* path);

// "lexforge: FILE: N lines read, M words stored, U words not in DICT; ..."
// Nothing when the file could not be read to its end.
// with every remark of the summary. `dict` null leaves the unknown count
// out. When more words were unknown than stored, a warning follows that
// the text and the dictionary are probably in different encodings;
// `unknownLog` (may be null) names where the unknown words are listed.
void ReportImport(const char* file, const ImportSummary& summary, const char* dict, const char* unknownLog,
                  const ImportNouns& nouns = ImportNouns());
