// CIDMaps::ImportPairs over the input as a word-pair text, and
// ImportParallel over the input split at "\0FILE\0" into the source and the
// target word file (the same file twice when there is no separator). The
// first byte's bit 0 makes source and target one dictionary. The maps built
// must save and load back and give their string pairs.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "id_maps.h"
#include "pdat.h"
#include "word_list.h"

namespace {

void CheckMap(const CIDMaps& map, int32_t accepted) {
  fuzz::Check(accepted >= 0 && accepted == map.GetDataSize(), "accepted count");
  std::string saved = fuzz::PathIn("pairs.map");
  fuzz::Check(map.Save(saved.c_str()), "save");
  CIDMaps loaded;
  fuzz::Check(loaded.Load(saved.c_str()), "a saved map does not load");
  for (int32_t s = -1; s <= map.GetIndexSize(); ++s) {
    const int32_t *a = nullptr, *b = nullptr;
    int32_t n = map.GetTargets(s, &a);
    fuzz::Check(n == loaded.GetTargets(s, &b), "loaded map differs");
    for (int32_t k = 0; k < n; ++k) {
      fuzz::Check(a[k] == b[k], "loaded target differs");
      fuzz::Check(a[k] >= -1 && (k == 0 || a[k - 1] < a[k]), "targets not ascending");
    }
  }
  static const CWordList empty(false, nullptr);
  std::vector<StringPair> pairs;
  map.GetStringPairs(pairs, &empty, &empty);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const CPDAT& source = fuzz::SampleDict(0);
  const CPDAT& target = (data[0] & 1) ? source : fuzz::SampleDict(1);
  std::string path = fuzz::WriteFile("pairs", data, size);
  {
    CIDMaps map;
    CheckMap(map, map.ImportPairs(path.c_str(), &source, &target));
  }
  std::string first, second;
  if (!fuzz::SplitAt(data, size, fuzz::FileSeparator(), first, second)) second = first;
  std::string a = fuzz::WriteFile("source-words", first);
  std::string b = fuzz::WriteFile("target-words", second);
  CIDMaps map;
  CheckMap(map, map.ImportParallel(a.c_str(), b.c_str(), &source, &target));
  fuzz::EndOfInput();
  return 0;
}
