/*
 * Builds a dictionary file from a word list text. The arguments and a usage line are printed on
 * each run, before any check, so they are no sign of an error. After that the paths and the
 * encoding are checked, the words imported and the dictionary saved, with a return at the first
 * failure.
 */
#include <cstdio>
#include <memory>

#include "commands.h"
#include "failure_reason.h"
#include "import_report.h"
#include "io_guard.h"
#include "pdat.h"
#include "platform.h"

bool CmdBuildPDAT(const char* wordListFile, const char* pdatFile, const char* flag) {
  std::printf("WordList=%s\n", wordListFile);
  std::printf("sPDATFile=%s\n", pdatFile);
  std::printf("sByteMode=%s\n", flag);
  std::printf("%s", NATIVE_TEXT(
      "Usage:命令行格式：1 [词表文本文件名称] [需要生成的PDAT文件名称]\n",
      "Usage:\xC3\xFC\xC1\xEE\xD0\xD0\xB8\xF1\xCA\xBD\xA3\xBA" "1 [\xB4\xCA\xB1\xED\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE\xC3\xFB\xB3\xC6] [\xD0\xE8\xD2\xAA\xC9\xFA\xB3\xC9\xB5\xC4PDAT\xCE\xC4\xBC\xFE\xC3\xFB\xB3\xC6]\n"));

  // Command 1 always builds a byte-mode dictionary; the flag is only shown.
  if (OutputsClash({wordListFile}, {pdatFile})) return false;
  if (!AcceptTextEncoding(wordListFile)) return false;
  auto dict = std::make_unique<CPDAT>(CPDAT::kByte);
  const int32_t words = LooksLikeText(wordListFile) ? dict->ImportWordList(wordListFile, nullptr) : 0;
  if (dict->GetImportSummary().lines > 0)
    ReportImport(wordListFile, dict->GetImportSummary(), nullptr, nullptr, ImportNouns{"lines", "distinct words", "words"});
  // Zero words covers more than a file that cannot be opened: one that does not look like text
  // ends here too, under the same message.
  if (words == 0) {
    std::printf("Open word list file %s failed!\n", wordListFile);
    SayWhy(wordListFile);
    return false;
  }
  if (!dict->Save(pdatFile)) {
    std::printf("Open PDAT dictionary %s failed!\n", pdatFile);
    SayWhy(pdatFile);
    return false;
  }
  return true;
}
