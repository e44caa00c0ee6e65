#include <cstdio>
#include <memory>

#include "commands.h"
#include "io_guard.h"
#include "pdat.h"
#include "pos.h"

bool CmdBuildPOS(const char* sourceText, const char* posFile, const char* pdatFile) {
  if (OutputsClash({sourceText, pdatFile}, {posFile})) return false;
  auto dict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
  if (!dict->Load(pdatFile)) {
    std::printf("Load %s Error!\n", pdatFile);
    return false;
  }
  auto pos = std::make_unique<CPOS>();
  if (!LooksLikeText(sourceText) || pos->ImportText(sourceText, dict.get()) == 0) {
    std::printf("Error Load %s\n", sourceText);
    return false;
  }
  if (!pos->Save(posFile)) {
    std::printf("Error Save %s\n", posFile);
    return false;
  }
  return true;
}
