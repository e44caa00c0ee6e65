// A .map file from the input, then GetStringPairs, Export and the target
// lookups through small word lists, and a save that must give the file back.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "id_maps.h"
#include "word_list.h"

namespace {

// A word list whose ids 0 .. n-1 hold the sample words, from `first` on.
std::unique_ptr<CWordList> MakeList(size_t first) {
  auto list = std::make_unique<CWordList>(false, nullptr);
  list->Reset();
  const auto& words = fuzz::SampleWords();
  // Rotates the words by first and wraps around. With 38 words and first 7, id 0 holds word 7 and
  // id 31 holds word 0.
  for (size_t i = 0; i < words.size(); ++i)
    list->AddItem(words[(first + i) % words.size()].c_str(), static_cast<int32_t>(i));
  list->BuildIndex();
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once and only read afterwards. The different offsets give the same id different words on
  // the two sides, so the lists are not interchangeable.
  static const std::unique_ptr<CWordList> source = MakeList(0);
  static const std::unique_ptr<CWordList> target = MakeList(7);
  std::string file(reinterpret_cast<const char*>(data), size);
  std::string path = fuzz::WriteFile("in.map", file);

  CIDMaps map;
  if (!map.Load(path.c_str())) {
    // The map is new, so a refused load must leave both sizes at 0.
    fuzz::Check(map.GetDataSize() == 0 && map.GetIndexSize() == 0, "refused file changed the map");
    fuzz::EndOfInput();
    return 0;
  }
  std::vector<StringPair> pairs;
  uint32_t count = map.GetStringPairs(pairs, source.get(), target.get());
  fuzz::Check(count == pairs.size(), "pair count differs from the pairs");
  pairs.clear();
  (void)map.GetStringPairs(pairs, nullptr, nullptr);

  std::FILE* fp = std::fopen("/dev/null", "w");
  fuzz::Check(fp != nullptr, "cannot open /dev/null");
  map.Export(source.get(), target.get(), fp);
  map.Export(nullptr, target.get(), fp);
  std::fclose(fp);

  // Goes past both ends of the index: size 3 gives ids -2 to 4. The 64-bit counter keeps the + 1
  // from overflowing at a huge index size.
  for (int64_t s = -2; s <= static_cast<int64_t>(map.GetIndexSize()) + 1; ++s) {
    const int32_t* targets = nullptr;
    int32_t n = map.GetTargets(static_cast<int32_t>(s), &targets);
    fuzz::Check(n >= 0 && (n == 0 || targets != nullptr), "bad target range");
    // Summing reads each target, so a memory checker notices a range that leaves the data. 64 bits
    // hold the sum of any int32_t count of int32_t values.
    int64_t sum = 0;
    for (int32_t k = 0; k < n; ++k) sum += targets[k];
    (void)sum;
    int32_t first = 0;
    fuzz::Check(map.GetFirstTarget(static_cast<int32_t>(s), first) == (n > 0), "first target disagrees");
  }

  std::string saved = fuzz::PathIn("out.map");
  fuzz::Check(map.Save(saved.c_str()), "save failed");
  // Holds only if an accepted file has no bytes that the map drops, such as surplus ones at the
  // end.
  fuzz::Check(fuzz::FileEquals(saved, file), "save differs from the loaded file");
  fuzz::EndOfInput();
  return 0;
}
