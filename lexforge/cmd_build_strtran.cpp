/*
 * Imports a list of string pairs, saves the resulting tables, then reads them back and converts
 * one word from standard input as a trial. The order matters: the files are put in place by the
 * commit before Load opens them. Once the tables are loaded, the outcome of the trial no longer
 * affects the return value.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "commands.h"
#include "failure_reason.h"
#include "import_report.h"
#include "io_guard.h"
#include "output_file.h"
#include "str_tran.h"

bool CmdBuildStrTran(const char* pairFile, const char* locationPrefix) {
  auto tran = std::make_unique<CStrTran>(locationPrefix);
  // The paths come from the CStrTran object itself, so the clash check sees the names it uses
  // rather than ones rebuilt here from the prefix.
  const std::string outputs[] = {tran->SrcDictPath(), tran->SrcListPath(), tran->TgtDictPath(), tran->TgtListPath(),
                                 tran->MapPath()};
  if (OutputsClash({pairFile}, {outputs[0].c_str(), outputs[1].c_str(), outputs[2].c_str(), outputs[3].c_str(),
                                outputs[4].c_str()}))
    return false;
  if (!AcceptTextEncoding(pairFile)) return false;
  // The Xing and Zi files (the import saves them too) replace their
  // predecessors together, before they are loaded for the test.
  OutputSet set;
  const uint32_t imported = LooksLikeText(pairFile) ? tran->Import(pairFile) : 0;
  if (tran->GetImportSummary().lines > 0)
    ReportImport(pairFile, tran->GetImportSummary(), nullptr, nullptr, ImportNouns{"lines", "pairs", "words"});
  if (imported == 0) {
    std::printf("Import %s Failed!\n", pairFile);
    SayWhy(pairFile);
    return false;
  }
  // When Save fails, the || stops there and the set is not committed.
  if (!tran->Save() || !set.Commit()) {
    std::printf("Save %s Failed!\n", pairFile);
    SayWhy(pairFile);
    return false;
  }
  std::printf("Save to %s Success!\nStart to testing, Please Input:\n", locationPrefix);
  // The prompt has to be flushed, or it could stay in the buffer while scanf waits for input.
  std::fflush(stdout);
  if (!tran->Load()) {
    // Without the loaded tables there is nothing to test with.
    std::printf("Load %s Failed!\n", locationPrefix);
    SayWhy(locationPrefix);
    return false;
  }
  char word[1024] = "";
  // The width of 1023 leaves one byte for the terminator. Input stops at white space, so "ab cd"
  // tries only "ab"; at end of input the word is empty and the line printed is "->(null)".
  if (std::scanf("%1023s", word) != 1) word[0] = '\0';
  const char* result = nullptr;
  std::string out;
  if (word[0]) result = tran->Convert(word, out, tran->SrcDict(), tran->Map(), tran->TgtList());
  std::printf("%s->%s\n", word, result ? result : "(null)");
  return true;
}
