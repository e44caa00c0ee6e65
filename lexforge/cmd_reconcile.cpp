/*
 * Writes the string pairs of an id map in a reconciled order to three files: one with both sides
 * on a line and two with one side each. The map and both word lists are loaded first, then the
 * pairs are collected and ordered with the help of the global code translator. Each file is
 * committed on its own and then the set as a whole, so a failure before that last step returns
 * with the set uncommitted.
 */
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "code_tran.h"
#include "file_problem.h"
#include "commands.h"
#include "failure_reason.h"
#include "io_guard.h"
#include "id_maps.h"
#include "output_file.h"
#include "reconcile.h"
#include "word_list.h"

namespace {

// Takes the lengths from the strings, so a zero byte inside one would not cut it short. With "ab",
// " " and "cd" the line is "ab cd"; an empty separator and second string leave the first alone.
// Write results are not looked at here, since the file's Commit reports a failed write.
void WriteLine(std::FILE* fp, const std::string& a, const char* sep, const std::string& b) {
  std::fwrite(a.data(), 1, a.size(), fp);
  std::fputs(sep, fp);
  std::fwrite(b.data(), 1, b.size(), fp);
  std::fputc('\n', fp);
}

}  // namespace

bool CmdReconcile(const char* outputFile, const char* mapFile, const char* srcWordList, const char* tgtWordList) {
  if (OutputsClash({mapFile, srcWordList, tgtWordList}, {outputFile, "utf8-modify.txt", "GBK-modify.txt"}))
    return false;
  auto source = std::make_unique<CWordList>(false, nullptr);
  if (!source->Load(srcWordList)) {
    std::printf("Load %s failed!\n", srcWordList);
    SayWhy(srcWordList);
    return false;
  }
  auto target = std::make_unique<CWordList>(false, nullptr);
  if (!target->Load(tgtWordList)) {
    std::printf("Load %s failed!\n", tgtWordList);
    SayWhy(tgtWordList);
    return false;
  }
  auto map = std::make_unique<CIDMaps>();
  if (!map->Load(mapFile)) {
    std::printf("Load %s failed!\n", mapFile);
    SayWhy(mapFile);
    return false;
  }
  std::vector<StringPair> pairs;
  map->GetStringPairs(pairs, source.get(), target.get());

  // The translator outlives the command; a second run in one process gets
  // a fresh one that reads the data directory as it is now.
  delete g_pCodeTran;
  // The previous translator is gone at this point, so a pointer to it kept elsewhere must not be
  // used again.
  g_pCodeTran = new CCodeTran();

  // All three files or none: the two line-aligned files are useless alone.
  OutputSet set;
  const char* names[] = {outputFile, "utf8-modify.txt", "GBK-modify.txt"};
  OutputFile files[3];
  for (int i = 0; i < 3; ++i) {
    if (!files[i].Open(names[i], i == 0)) {
      std::printf("Open %s Failed!\n", names[i]);
      SayWhy(names[i]);
      return false;
    }
  }
  std::FILE* out = files[0].Stream();
  std::FILE* utf8 = files[1].Stream();
  std::FILE* gbk = files[2].Stream();
  // Not a failure: the command goes on and still returns true if the files can be written.
  if (!g_pCodeTran->CanUtf8ToGbk())
    std::printf("Code translator data in %s cannot be loaded: pairs are written unreordered!\n",
                CCodeTran::DataDir().c_str());
  // The order is a list of indices into pairs, so an order of 2, 0, 1 writes pairs[2] first. The
  // pairs themselves stay where they are.
  for (size_t i : ReconcileOrder(pairs, g_pCodeTran)) {
    const StringPair& p = pairs[i];
    WriteLine(out, p.source, " ", p.target);
    // Line n of this file and line n of the next must come from the same pair, so both are written
    // on each pass. The strings go out as they are, with no conversion here.
    WriteLine(utf8, p.target, "", "");
    WriteLine(gbk, p.source, "", "");
  }
  for (int i = 0; i < 3; ++i) {
    if (!files[i].Commit()) {
      std::printf("Write %s Failed!\n", names[i]);
      SayWhy(names[i]);
      return false;
    }
  }
  if (!set.Commit()) {
    std::printf("Write %s Failed!\n", set.FailedTarget().c_str());
    SayWhy(set.FailedTarget().c_str());
    return false;
  }
  std::printf("Process OK!\n");
  return true;
}
