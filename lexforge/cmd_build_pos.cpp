/*
 * Builds a part-of-speech table from a tagged text, with an existing dictionary to look the words
 * up in. The dictionary is loaded first because the import takes it as an argument. Import counts
 * and a warning about unusable tags are printed before the result is judged, so they also appear
 * when the command then fails.
 */
#include <cstdio>
#include <memory>

#include "commands.h"
#include "failure_reason.h"
#include "import_report.h"
#include "io_guard.h"
#include "pdat.h"
#include "pos.h"

bool CmdBuildPOS(const char* sourceText, const char* posFile, const char* pdatFile) {
  if (OutputsClash({sourceText, pdatFile}, {posFile})) return false;
  if (!AcceptTextEncoding(sourceText)) return false;
  auto dict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
  if (!dict->Load(pdatFile)) {
    std::printf("Load %s Error!\n", pdatFile);
    SayWhy(pdatFile);
    return false;
  }
  auto pos = std::make_unique<CPOS>();
  const int32_t entries = LooksLikeText(sourceText) ? pos->ImportText(sourceText, dict.get()) : 0;
  const ImportSummary& summary = pos->GetImportSummary();
  if (summary.lines > 0) ReportImport(sourceText, summary, pdatFile, "the day's .log");
  // Find gives null when no line had such a tag. The warning does not stop the command: if 3 of 10
  // lines are remarked on and other entries came in, the table is still saved.
  if (const ImportSummary::Remark* r = summary.Find(CPOS::kTagNotNumber)) {
    std::fprintf(stderr,
                 "lexforge: warning: %lld lines of %s have a tag that is no number (first: line %lld); command 5 "
                 "reads \"word tag frequency\" lines with tags 0-255 (tools/pos_tags_to_numbers.py turns letter "
                 "tags into numbers)\n",
                 static_cast<long long>(r->count), sourceText, static_cast<long long>(r->firstLine));
  }
  if (entries == 0) {
    std::printf("Error Load %s\n", sourceText);
    SayWhy(sourceText);
    return false;
  }
  if (!pos->Save(posFile)) {
    std::printf("Error Save %s\n", posFile);
    SayWhy(posFile);
    return false;
  }
  return true;
}
