// CStrTran transformations of an input text over the five files that
// command 9 writes, built at start-up from a traditional-to-simplified pair
// list and loaded back. An input of the form text "\0FILE\0" 'M' bytes also
// transforms through a map loaded from those bytes, and text "\0FILE\0" 'W'
// bytes through a (scrambled) target word list loaded from them.
#include <cstdint>
#include <string>

#include "fuzz_util.h"
#include "id_maps.h"
#include "str_tran.h"
#include "word_list.h"

namespace {

// GBK pairs: traditional forms to simplified ones, a few ASCII ones, a
// two-word target and an empty one.
const char kPairs[] =
    "\xD6\xD0\x87\xF8 \xD6\xD0\xB9\xFA\n"
    "\x87\xF8 \xB9\xFA\n"
    "\xE3\x79\xD0\xD0 \xD2\xF8\xD0\xD0\n"
    "\xE3\x79 \xD2\xF8\n"
    "\xC8\xCB\xC3\xF1\x8E\xC5 \xC8\xCB\xC3\xF1\xB1\xD2\n"
    "\x8E\xC5 \xB1\xD2\n"
    "\xE9\x4C \xB3\xA4\n"
    "\xF3\x8C \xB7\xA2\n"
    "\xF3\x8C\xD5\xB9 \xB7\xA2\xD5\xB9\n"
    "color colour\n"
    "ab x y\n"
    "abd\n"
    "^^ caret\n";

CStrTran* MakeStrTran() {
  std::string pairs = fuzz::WriteFile("pairs", kPairs);
  std::string prefix = fuzz::PathIn("st-");
  {
    CStrTran builder(prefix.c_str());
    fuzz::Check(builder.Import(pairs.c_str()) > 0, "pair import");
    fuzz::Check(builder.Save(), "save");
  }
  auto* tran = new CStrTran(prefix.c_str());
  fuzz::Check(tran->Load(), "load");
  return tran;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CStrTran* const tran = MakeStrTran();
  std::string text, extra;
  bool withFile = fuzz::SplitAt(data, size, fuzz::FileSeparator(), text, extra);

  std::string out;
  const char* r = tran->Convert(text.c_str(), out, tran->SrcDict(), tran->Map(), tran->TgtList());
  fuzz::Check(r == nullptr ? out.empty() : r == out.c_str(), "result is neither null nor the output");
  // The other side's tables, which do not belong together.
  tran->Convert(text.c_str(), out, tran->TgtDict(), tran->Map(), tran->SrcList());
  tran->Convert(text.c_str(), out, tran->SrcDict(), nullptr, tran->TgtList());
  fuzz::Check(out.empty(), "no map gave output");

  if (withFile && !extra.empty()) {
    std::string bytes = extra.substr(1);
    if (extra[0] == 'M') {
      std::string path = fuzz::WriteFile("in.map", bytes);
      CIDMaps map;
      if (map.Load(path.c_str())) tran->Convert(text.c_str(), out, tran->SrcDict(), &map, tran->TgtList());
    } else if (extra[0] == 'W') {
      std::string path = fuzz::WriteFile("in.wordlist", bytes);
      // Reused: a successful Load replaces everything a conversion reads.
      static CWordList list(true, nullptr);
      if (list.Load(path.c_str())) tran->Convert(text.c_str(), out, tran->SrcDict(), tran->Map(), &list);
    }
  }
  fuzz::EndOfInput();
  return 0;
}
