/*
 * Builds a word list data file from a text, with an existing dictionary to look the words up in,
 * and scrambles it on request. The arguments and a usage line are printed first on each run. The
 * scramble setting is tested before any file is opened, then the dictionary is loaded, the text
 * imported and the result saved.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "failure_reason.h"
#include "import_report.h"
#include "io_guard.h"
#include "pdat.h"
#include "platform.h"
#include "scramble_text.h"
#include "word_list.h"

bool CmdBuildWordList(const char* wordListFile, const char* wordListDataFile, const char* pdatFile,
                      const char* flag) {
  std::printf("WordList=%s\n", wordListFile);
  std::printf("sWordListData=%s\n", wordListDataFile);
  std::printf("sPDATFile=%s\n", pdatFile);
  std::printf("sEncriptMode=%s\n", flag);
  // A fixed text: it names the .pdat file before the data file, though the
  // arguments come the other way round.
  std::printf("%s", NATIVE_TEXT(
      "Usage:命令行格式：2 [词表文本文件名称] [对应的PDAT文件名称]  [生成的WordList格式文件名称]\n",
      "Usage:\xC3\xFC\xC1\xEE\xD0\xD0\xB8\xF1\xCA\xBD\xA3\xBA" "2 [\xB4\xCA\xB1\xED\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE"
      "\xC3\xFB\xB3\xC6] [\xB6\xD4\xD3\xA6\xB5\xC4PDAT\xCE\xC4\xBC\xFE\xC3\xFB\xB3\xC6]  [\xC9\xFA\xB3\xC9\xB5\xC4"
      "WordList\xB8\xF1\xCA\xBD\xCE\xC4\xBC\xFE\xC3\xFB\xB3\xC6]\n"));

  // Only the first character counts: "True" and "t" turn scrambling on, while "1", "yes" or an
  // empty flag leave it off.
  bool scramble = flag && (flag[0] == 'T' || flag[0] == 't');
  if (scramble) {
    // A refused setting must not produce a file that no reader can undo.
    std::string text, error;
    // The text fetched here is dropped at the end of the block; the call serves to learn whether
    // the setting is accepted and, if not, why.
    if (!GetScrambleText(text, error)) {
      std::printf("Scramble text refused: %s\n", error.c_str());
      return false;
    }
  }

  if (OutputsClash({wordListFile, pdatFile}, {wordListDataFile})) return false;
  if (!AcceptTextEncoding(wordListFile)) return false;
  auto dict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
  if (!dict->Load(pdatFile)) {
    std::printf("Open PDAT file %s failed!\n", pdatFile);
    SayWhy(pdatFile);
    return false;
  }
  // Scrambling is chosen at construction, so the flag has to be settled by this point.
  auto list = std::make_unique<CWordList>(scramble, nullptr);
  const uint32_t items = LooksLikeText(wordListFile) ? list->ImportText(wordListFile, dict.get()) : 0;
  if (list->GetImportSummary().lines > 0)
    ReportImport(wordListFile, list->GetImportSummary(), pdatFile, "the day's .log");
  // An input that does not look like text also arrives here with 0 items, and nothing is saved
  // over an existing data file.
  if (items == 0) {
    std::printf("Open Word List %s failed!\n", wordListFile);
    SayWhy(wordListFile);
    return false;
  }
  if (!list->Save(wordListDataFile)) {
    std::printf("Open Word List data file %s failed!\n", wordListDataFile);
    SayWhy(wordListDataFile);
    return false;
  }
  std::printf("Success save %s\n", wordListDataFile);
  return true;
}
