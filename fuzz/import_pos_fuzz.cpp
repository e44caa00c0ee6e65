// CPOS::ImportText over the input as a "word tag freq" text, looking words
// up in a sample dictionary (mode from the first byte's bit 0), then Save.
// Every index range must lie inside the entries.
#include <cstdint>
#include <string>

#include "fuzz_util.h"
#include "pdat.h"
#include "pos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const CPDAT& dict = fuzz::SampleDict(data[0] & 1);
  std::string path = fuzz::WriteFile("pos", data, size);

  CPOS pos;
  int32_t count = pos.ImportText(path.c_str(), &dict);
  fuzz::Check(count >= 0 && count == pos.GetEntryCount(), "count");
  fuzz::Check(pos.GetEntries().size() == static_cast<size_t>(count), "entry array length");
  fuzz::Check(pos.GetIndex().size() == static_cast<size_t>(pos.GetIndexSize()), "index length");
  for (const POSRange& r : pos.GetIndex()) {
    if (r.first == -1 && r.count == -1) continue;
    fuzz::Check(r.first >= 0 && r.count > 0 && static_cast<int64_t>(r.first) + r.count <= count, "range outside");
  }
  std::string saved = fuzz::PathIn("pos.bin");
  fuzz::Check(pos.Save(saved.c_str()), "save");
  fuzz::Check(fuzz::ReadFile(saved).size() == 8 + 8 * static_cast<size_t>(count) + 8 * pos.GetIndex().size(),
              "file length");
  fuzz::EndOfInput();
  return 0;
}
