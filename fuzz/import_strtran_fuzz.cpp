// CStrTran::Import over the input as a pair file: builds and writes the five
// files, which must load back; then the input's text is transformed with
// them.
#include <cstdint>
#include <string>

#include "fuzz_util.h"
#include "str_tran.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::WriteFile("pairs", data, size);
  static const std::string prefix = fuzz::PathIn("st-");
  CStrTran builder(prefix.c_str());
  builder.Import(path.c_str());
  fuzz::Check(builder.SrcDict() && builder.TgtDict() && builder.SrcList() && builder.TgtList() && builder.Map(),
              "a part is missing after the import");

  CStrTran tran(prefix.c_str());
  fuzz::Check(tran.Load(), "the files just written do not load");
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string out;
  const char* r = tran.Convert(text.c_str(), out, tran.SrcDict(), tran.Map(), tran.TgtList());
  fuzz::Check(r == nullptr || r == out.c_str(), "result");
  builder.Convert(text.c_str(), out, builder.SrcDict(), builder.Map(), builder.TgtList());
  fuzz::EndOfInput();
  return 0;
}
