// CWordList::ImportText over the input as a word-list text, looking words
// up in a sample dictionary (mode from the first byte's bit 0), then a save
// (scrambled when bit 1 is set) and a load that must give the same words.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_util.h"
#include "pdat.h"
#include "word_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const CPDAT& dict = fuzz::SampleDict(data[0] & 1);
  const bool scramble = (data[0] & 2) != 0;
  std::string path = fuzz::WriteFile("words", data, size);

  // Reused lists: ImportText starts with Reset and Load replaces all, so
  // nothing of an earlier input shows; a new list costs a zeroed megabyte.
  static CWordList lists[2] = {CWordList(false, nullptr), CWordList(true, nullptr)};
  static CWordList loadedLists[2] = {CWordList(false, nullptr), CWordList(true, nullptr)};
  CWordList& list = lists[scramble];
  CWordList& loaded = loadedLists[scramble];
  uint32_t items = list.ImportText(path.c_str(), &dict);
  fuzz::Check(items == list.GetItemCount(), "item count");
  fuzz::Check(list.GetIndexSize() <= dict.GetSize() + 1, "index beyond the dictionary");
  std::string saved = fuzz::PathIn("words.wordlist");
  fuzz::Check(list.Save(saved.c_str()), "save");
  fuzz::Check(loaded.Load(saved.c_str()), "a saved word list does not load");
  fuzz::Check(loaded.GetIndexSize() == list.GetIndexSize(), "index size differs");
  for (int32_t id = -1; id <= list.GetIndexSize(); ++id) {
    const char* w = list.GetWord(id);
    fuzz::Check(std::strcmp(w, loaded.GetWord(id)) == 0, "loaded word differs");
  }
  fuzz::EndOfInput();
  return 0;
}
