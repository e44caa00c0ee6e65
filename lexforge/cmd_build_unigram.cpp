#include <cstdio>
#include <memory>

#include "commands.h"
#include "pdat.h"
#include "unigram.h"

bool CmdBuildUnigram(const char* sourceText, const char* unigramFile, const char* pdatFile) {
  auto dict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
  if (!dict->Load(pdatFile)) {
    std::printf("Load %s Error!\n", pdatFile);
    return false;
  }
  auto unigram = std::make_unique<CUnigram>();
  if (unigram->ImportText(sourceText, dict.get()) == 0) {
    std::printf("Error Load %s\n", sourceText);
    return false;
  }
  if (!unigram->Save(unigramFile)) {
    std::printf("Error Save %s\n", unigramFile);
    return false;
  }
  return true;
}
