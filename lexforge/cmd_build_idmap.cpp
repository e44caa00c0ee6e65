#include <cstdio>
#include <memory>

#include "commands.h"
#include "id_maps.h"
#include "pdat.h"
#include "word_list.h"

void CmdBuildIDMap(const char* srcPdat, const char* srcWordList, const char* srcText, const char* tgtPdat,
                   const char* tgtWordList, const char* tgtText, const char* mapFile) {
  auto source = std::make_unique<CPDAT>(CPDAT::kByte);
  if (!source->Load(srcPdat)) {
    std::printf("Open dictionary %s failed!\n", srcPdat);
    return;
  }
  auto target = std::make_unique<CPDAT>(CPDAT::kByte);
  if (!target->Load(tgtPdat)) {
    std::printf("Open dictionary %s failed!\n", tgtPdat);
    return;
  }
  auto map = std::make_unique<CIDMaps>();
  if (map->ImportParallel(srcText, tgtText, source.get(), target.get()) == 0) {
    std::printf("Pinyin2WordTxtfile %s ---> sPinyin2WordDatafile %s failed!\n", srcText, tgtText);
    return;
  }
  if (!map->Save(mapFile)) {
    std::printf("Save %s failed!\n", mapFile);
    return;
  }
  auto sourceList = std::make_unique<CWordList>(false, nullptr);
  if (!sourceList->Load(srcWordList)) {
    std::printf("Open word list data %s failed!\n", srcWordList);
    return;
  }
  auto targetList = std::make_unique<CWordList>(false, nullptr);
  if (!targetList->Load(tgtWordList)) {
    std::printf("Open word list data %s failed!\n", tgtWordList);
    return;
  }
  if (std::FILE* fp = std::fopen("Export.txt", "wt")) map->Export(sourceList.get(), targetList.get(), fp);
  std::printf("Process OK!\n");
}
