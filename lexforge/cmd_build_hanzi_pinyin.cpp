/*
 * Turns one text into five resource files and two reports, replacing them as a group. The paths
 * and the encoding are checked before anything is imported. The OutputSet is opened ahead of the
 * import and committed last, after Save and WriteReports, so each failure in between returns
 * without a commit.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "failure_reason.h"
#include "import_report.h"
#include "io_guard.h"
#include "output_file.h"
#include "hanzi2pinyin.h"

bool CmdBuildHanziPinyin(const char* textFile, const char* outputDir) {
  auto builder = std::make_unique<CHanzi2Pinyin>(outputDir);
  std::string outputs[5];
  const char* names[] = {"pinyin.pdat", "pinyin.wordlist", "hanzi.pdat", "hanzi.wordlist", "hanzi2pinyin.map"};
  // The names are appended with no separator, so OutputDir() has to end in one for the files to
  // land inside the directory.
  for (int i = 0; i < 5; ++i) outputs[i] = builder->OutputDir() + names[i];
  if (OutputsClash({textFile}, {outputs[0].c_str(), outputs[1].c_str(), outputs[2].c_str(), outputs[3].c_str(),
                                outputs[4].c_str(), CHanzi2Pinyin::kSingleReport, CHanzi2Pinyin::kMultiReport}))
    return false;
  if (!AcceptTextEncoding(textFile)) return false;
  // The five resources and the two reports replace their files together.
  OutputSet set;
  const int32_t imported = LooksLikeText(textFile) ? builder->Import(textFile) : 0;
  if (builder->GetImportSummary().lines > 0)
    ReportImport(textFile, builder->GetImportSummary(), nullptr, nullptr, ImportNouns{"lines", "pairs", "words"});
  // Success is exactly 1 here, so the 0 chosen for an input that does not look like text takes the
  // same path as a failed import.
  if (imported != 1) {
    std::printf("Import %s Failed!\n", textFile);
    SayWhy(textFile);
    return false;
  }
  if (builder->Save() != 1) {
    std::printf("Save %s Failed!\n", textFile);
    SayWhy(textFile);
    return false;
  }
  if (builder->WriteReports() != 1) {
    SayWhy(CHanzi2Pinyin::kSingleReport);
    return false;
  }
  if (!set.Commit()) {
    std::printf("Save %s Failed!\n", textFile);
    SayWhy(set.FailedTarget().c_str());
    return false;
  }
  return true;
}
