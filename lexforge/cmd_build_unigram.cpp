/*
 * Builds a word frequency table from a text and an existing dictionary, with a conflict report
 * beside the source. The dictionary is loaded before the import, which looks words up in it. Table
 * and report share one OutputSet, committed only after the table has been saved.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "failure_reason.h"
#include "import_report.h"
#include "io_guard.h"
#include "output_file.h"
#include "pdat.h"
#include "unigram.h"

bool CmdBuildUnigram(const char* sourceText, const char* unigramFile, const char* pdatFile) {
  // The conflict report goes beside the source text.
  const std::string report = std::string(sourceText) + ".log";
  // The report name is derived from the source, as in "freq.txt" giving "freq.txt.log", so it has
  // to be checked along with the named output.
  if (OutputsClash({sourceText, pdatFile}, {report.c_str(), unigramFile})) return false;
  if (!AcceptTextEncoding(sourceText)) return false;
  // The report and the table replace their files together or not at all.
  OutputSet outputs;
  auto dict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
  if (!dict->Load(pdatFile)) {
    std::printf("Load %s Error!\n", pdatFile);
    SayWhy(pdatFile);
    return false;
  }
  auto unigram = std::make_unique<CUnigram>();
  const int32_t words = LooksLikeText(sourceText) ? unigram->ImportText(sourceText, dict.get()) : 0;
  if (unigram->GetImportSummary().lines > 0) ReportImport(sourceText, unigram->GetImportSummary(), pdatFile, nullptr);
  // Tested before the word count: a report that could not be written fails the command even if
  // words were imported.
  if (!unigram->GetReportError().empty()) {
    std::printf("Error Save %s\n", report.c_str());
    SayWhy(report.c_str());
    return false;
  }
  if (words == 0) {
    std::printf("Error Load %s\n", sourceText);
    SayWhy(sourceText);
    return false;
  }
  if (!unigram->Save(unigramFile) || !outputs.Commit()) {
    std::printf("Error Save %s\n", unigramFile);
    SayWhy(unigramFile);
    return false;
  }
  return true;
}
