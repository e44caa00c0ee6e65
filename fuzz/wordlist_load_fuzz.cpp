// A .wordlist file from the input, loaded with and without scrambling, then
// GetWord over every id and a save that must give the file back.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_util.h"
#include "word_list.h"

namespace {

// One list per setting for the whole run: a new one costs a megabyte of
// zeroed buffer, and Load must replace everything anyway.
void LoadAndUse(CWordList& list, const std::string& path, const std::string& file, bool scramble) {
  const int32_t indexBefore = list.GetIndexSize(), dataBefore = list.GetDataSize();
  const std::string firstBefore = list.GetWord(0);
  if (!list.Load(path.c_str())) {
    fuzz::Check(list.GetIndexSize() == indexBefore && list.GetDataSize() == dataBefore &&
                    firstBefore == list.GetWord(0),
                "refused file changed the list");
    return;
  }
  int32_t n = list.GetIndexSize();
  const char* block = list.GetWord(0);
  size_t total = 0;
  for (int64_t id = -2; id <= static_cast<int64_t>(n) + 1; ++id) {
    const char* w = list.GetWord(static_cast<int32_t>(id));
    fuzz::Check(w != nullptr, "null word");
    total += std::strlen(w);  // ASan catches a word that runs off the block
  }
  (void)block;
  (void)total;
  fuzz::Check(list.GetWord(INT32_MIN)[0] == '\0' && list.GetWord(INT32_MAX)[0] == '\0', "word outside the list");

  // Saved again, the file is the same but for the trailing index entry,
  // which belongs to no id and is written as 0.
  std::string saved = fuzz::PathIn(scramble ? "out-s.wordlist" : "out.wordlist");
  fuzz::Check(list.Save(saved.c_str()), "save failed");
  std::string expect = file;
  std::memset(&expect[8 + 4 * static_cast<size_t>(n)], 0, 4);
  fuzz::Check(fuzz::FileEquals(saved, expect), "save differs from the loaded file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  std::string path = fuzz::WriteFile("in.wordlist", file);
  static CWordList plain(false, nullptr), scrambled(true, nullptr);
  LoadAndUse(plain, path, file, false);
  LoadAndUse(scrambled, path, file, true);
  fuzz::EndOfInput();
  return 0;
}
