// CUnigram::ImportText over the input as a "word freq" text, looking words
// up in a sample dictionary (mode from the first byte's bit 0), then Save.
#include <cstdint>
#include <string>

#include "fuzz_util.h"
#include "pdat.h"
#include "unigram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const CPDAT& dict = fuzz::SampleDict(data[0] & 1);
  std::string path = fuzz::WriteFile("freq", data, size);

  CUnigram unigram;
  int32_t count = unigram.ImportText(path.c_str(), &dict);
  fuzz::Check(count >= 0 && count == unigram.GetCount(), "count");
  fuzz::Check(unigram.GetMaxID() == dict.GetSize(), "table size");
  fuzz::Check(unigram.GetTable().size() == static_cast<size_t>(dict.GetSize()) + 1, "table length");
  std::string saved = fuzz::PathIn("freq.uni");
  fuzz::Check(unigram.Save(saved.c_str()), "save");
  fuzz::Check(fuzz::ReadFile(saved).size() == 16 + 4 * static_cast<size_t>(unigram.GetMaxID()), "file length");
  fuzz::EndOfInput();
  return 0;
}
