// CHanzi2Pinyin::Import over the input as a hanzi/pinyin text, then Save and
// the two reports (all in the scratch directory).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz_util.h"
#include "hanzi2pinyin.h"
#include "id_maps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::WriteFile("hanzi-pinyin", data, size);
  CHanzi2Pinyin builder(fuzz::ScratchDir().c_str());
  int32_t r = builder.Import(path.c_str());
  fuzz::Check(r == 0 || r == 1, "import result");
  fuzz::Check((r == 1) == (builder.Hanzi2Pinyin() != nullptr), "map presence");
  if (r == 1) {
    fuzz::Check(builder.Save() == 1, "save");
    // The reports go to the working directory: the scratch one for a moment.
    int cwd = open(".", O_RDONLY | O_DIRECTORY);
    fuzz::Check(cwd >= 0 && chdir(fuzz::ScratchDir().c_str()) == 0, "chdir");
    builder.WriteReports();
    fuzz::Check(fchdir(cwd) == 0, "chdir back");
    close(cwd);
  }
  fuzz::EndOfInput();
  return 0;
}
