/*
 * Builds an id map from two parallel texts, looked up in a source and a target dictionary, and
 * then writes a readable listing of it through two word lists. The dictionaries are needed for the
 * import and the lists only for the listing, so the lists are loaded after the map is saved. Map
 * and listing go out under one OutputSet, whose commit is the last step.
 */
#include <cstdio>
#include <memory>

#include <string>

#include "commands.h"
#include "failure_reason.h"
#include "import_report.h"
#include "io_guard.h"
#include "output_file.h"
#include "id_maps.h"
#include "pdat.h"
#include "word_list.h"

bool CmdBuildIDMap(const char* srcPdat, const char* srcWordList, const char* srcText, const char* tgtPdat,
                   const char* tgtWordList, const char* tgtText, const char* mapFile) {
  // Export.txt is a fixed relative name that lands in the working directory, so it is checked
  // against the inputs although the caller never passes it.
  if (OutputsClash({srcPdat, srcWordList, srcText, tgtPdat, tgtWordList, tgtText}, {mapFile, "Export.txt"}))
    return false;
  if (!AcceptTextEncoding(srcText) || !AcceptTextEncoding(tgtText)) return false;
  // The map and its report replace their files together or not at all.
  OutputSet outputs;
  auto source = std::make_unique<CPDAT>(CPDAT::kByte);
  if (!source->Load(srcPdat)) {
    std::printf("Open dictionary %s failed!\n", srcPdat);
    SayWhy(srcPdat);
    return false;
  }
  auto target = std::make_unique<CPDAT>(CPDAT::kByte);
  if (!target->Load(tgtPdat)) {
    std::printf("Open dictionary %s failed!\n", tgtPdat);
    SayWhy(tgtPdat);
    return false;
  }
  auto map = std::make_unique<CIDMaps>();
  // Both texts must look like text; otherwise the import is skipped and the 0 leads to the failure
  // branch below.
  const int32_t pairs = LooksLikeText(srcText) && LooksLikeText(tgtText)
                            ? map->ImportParallel(srcText, tgtText, source.get(), target.get())
                            : 0;
  if (map->GetImportSummary().lines > 0) {
    const std::string files = std::string(srcText) + " and " + tgtText;
    ReportImport(files.c_str(), map->GetImportSummary(), srcPdat, "the day's .err",
                 ImportNouns{"line pairs", "pairs", "source words"});
  }
  if (pairs == 0) {
    std::printf("Pinyin2WordTxtfile %s ---> sPinyin2WordDatafile %s failed!\n", srcText, tgtText);
    SayWhy(srcText);
    return false;
  }
  // This save comes before the outer commit, so a word list that fails to load further down still
  // returns with the set uncommitted.
  if (!map->Save(mapFile)) {
    std::printf("Save %s failed!\n", mapFile);
    SayWhy(mapFile);
    return false;
  }
  auto sourceList = std::make_unique<CWordList>(false, nullptr);
  if (!sourceList->Load(srcWordList)) {
    std::printf("Open word list data %s failed!\n", srcWordList);
    SayWhy(srcWordList);
    return false;
  }
  auto targetList = std::make_unique<CWordList>(false, nullptr);
  if (!targetList->Load(tgtWordList)) {
    std::printf("Open word list data %s failed!\n", tgtWordList);
    SayWhy(tgtWordList);
    return false;
  }
  // One that cannot be created fails the command; one cut short by a write
  // error is not passed off as done either.
  OutputFile report;
  if (!report.Open("Export.txt", true)) {
    SayWhy("Export.txt");
    return false;
  }
  // Committed even after a failed write, which it then reports and notes.
  const bool exported = map->Export(sourceList.get(), targetList.get(), report.Stream());
  // Commit stands on the left of the || because it must run even when the export failed; with the
  // operands swapped, a failed export would skip it.
  if (!report.Commit() || !exported) {
    std::printf("Save %s failed!\n", "Export.txt");
    SayWhy("Export.txt");
    return false;
  }
  // The report has had its own Commit by now; this one settles the map and the report together.
  if (!outputs.Commit()) {
    std::printf("Save %s failed!\n", outputs.FailedTarget().c_str());
    SayWhy(outputs.FailedTarget().c_str());
    return false;
  }
  std::printf("Process OK!\n");
  return true;
}
