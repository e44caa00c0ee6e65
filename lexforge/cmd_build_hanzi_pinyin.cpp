#include <cstdio>
#include <memory>

#include "commands.h"
#include "import_report.h"
#include "hanzi2pinyin.h"

bool CmdBuildHanziPinyin(const char* textFile, const char* outputDir) {
  if (!AcceptTextEncoding(textFile)) return false;
  auto builder = std::make_unique<CHanzi2Pinyin>(outputDir);
  const int32_t imported = builder->Import(textFile);
  if (builder->GetImportSummary().lines > 0)
    ReportImport(textFile, builder->GetImportSummary(), nullptr, nullptr, ImportNouns{"lines", "pairs", "words"});
  if (imported != 1) {
    std::printf("Import %s Failed!\n", textFile);
    return false;
  }
  if (builder->Save() != 1) {
    std::printf("Save %s Failed!\n", textFile);
    return false;
  }
  return builder->WriteReports() == 1;
}
