// CCodeTran conversions of an input text over resources built at start-up
// the way commands 1, 2 and 4 build them, in both directions. An input of
// the form text "\0FILE\0" bytes also converts through a map loaded from
// those bytes (ids that need not fit the dictionaries or the word lists).
#include <iconv.h>
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>

#include "code_tran.h"
#include "fuzz_util.h"
#include "id_maps.h"
#include "pdat.h"
#include "word_list.h"

namespace {

std::string GbkToUtf8(const std::string& gbk) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return gbk;
  std::string out(gbk.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(gbk.data());
  size_t inLeft = gbk.size();
  char* o = &out[0];
  size_t outLeft = out.size();
  size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return gbk;
  out.resize(out.size() - outLeft);
  return out;
}

// Writes GBK.pdat, GBK.wordlist, UTF8.pdat, UTF8.wordlist, UTF2GBK.map and
// GBK2UTF.map into the scratch directory and loads a translator from them.
CCodeTran* MakeTranslator() {
  std::string gbkWords, utf8Words;
  for (const std::string& w : fuzz::SampleWords()) {
    if (w.find(' ') != std::string::npos) continue;
    gbkWords += w + "\n";
    utf8Words += GbkToUtf8(w) + "\n";
  }
  std::string gbkText = fuzz::WriteFile("gbk-words", gbkWords);
  std::string utf8Text = fuzz::WriteFile("utf8-words", utf8Words);
  CPDAT gbk(CPDAT::kByte), utf8(CPDAT::kByte);
  fuzz::Check(gbk.ImportWordList(gbkText.c_str(), nullptr) > 0, "GBK dictionary");
  fuzz::Check(utf8.ImportWordList(utf8Text.c_str(), nullptr) > 0, "UTF-8 dictionary");
  gbk.Save(fuzz::PathIn("GBK.pdat").c_str());
  utf8.Save(fuzz::PathIn("UTF8.pdat").c_str());
  CWordList gbkList(false, nullptr), utf8List(false, nullptr);
  gbkList.ImportText(gbkText.c_str(), &gbk);
  utf8List.ImportText(utf8Text.c_str(), &utf8);
  gbkList.Save(fuzz::PathIn("GBK.wordlist").c_str());
  utf8List.Save(fuzz::PathIn("UTF8.wordlist").c_str());
  CIDMaps toGbk, toUtf8;
  toGbk.ImportParallel(utf8Text.c_str(), gbkText.c_str(), &utf8, &gbk);
  toUtf8.ImportParallel(gbkText.c_str(), utf8Text.c_str(), &gbk, &utf8);
  toGbk.Save(fuzz::PathIn("UTF2GBK.map").c_str());
  toUtf8.Save(fuzz::PathIn("GBK2UTF.map").c_str());
  setenv("LEXFORGE_DATA_DIR", fuzz::ScratchDir().c_str(), 1);
  auto* tran = new CCodeTran();
  fuzz::Check(tran->CanUtf8ToGbk() && tran->CanGbkToUtf8(), "translator resources did not load");
  return tran;
}

// The resources a fuzzed map is used with.
struct Tables {
  CPDAT gbk{CPDAT::kByte};
  CPDAT utf8{CPDAT::kByte};
  CWordList gbkList{false, nullptr};
  CWordList utf8List{false, nullptr};
  Tables() {
    fuzz::Check(gbk.Load(fuzz::PathIn("GBK.pdat").c_str()) && utf8.Load(fuzz::PathIn("UTF8.pdat").c_str()) &&
                    gbkList.Load(fuzz::PathIn("GBK.wordlist").c_str()) &&
                    utf8List.Load(fuzz::PathIn("UTF8.wordlist").c_str()),
                "tables did not load");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CCodeTran* const tran = MakeTranslator();
  static const Tables* const tables = new Tables();
  std::string text, mapBytes;
  bool withMap = fuzz::SplitAt(data, size, fuzz::FileSeparator(), text, mapBytes);

  std::string out;
  const char* r = tran->Utf8ToGbk(text.c_str(), out);
  fuzz::Check(r == out.c_str(), "result is not the output string");
  tran->GbkToUtf8(text.c_str(), out);
  tran->Utf8ToGbk(nullptr, out);
  fuzz::Check(out.empty(), "null text gave output");

  if (withMap) {
    std::string path = fuzz::WriteFile("in.map", mapBytes);
    CIDMaps map;
    if (map.Load(path.c_str())) {
      CCodeTran::Convert(text.c_str(), out, &tables->utf8, &map, &tables->gbkList);
      CCodeTran::Convert(text.c_str(), out, &tables->gbk, &map, &tables->utf8List);
      // The map alone, with a word list that holds none of its ids.
      static const CWordList empty(false, nullptr);
      CCodeTran::Convert(text.c_str(), out, &tables->gbk, &map, &empty);
    }
  }
  fuzz::EndOfInput();
  return 0;
}
