// CPDAT::ImportWordList over the input as a word-list file. The first byte
// also picks the character mode (byte % 3) and whether a filter dictionary
// is given (bit 2). In byte mode without a filter every word of the file
// must be found again, also after a save and load.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "pdat.h"

namespace {

bool IsScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first token of each line as the import reads them: pieces of at most
// 3071 bytes, each ending at its first NUL for the token scan.
std::vector<std::string> Tokens(const std::string& file) {
  std::vector<std::string> tokens;
  size_t p = 0;
  while (p < file.size()) {
    size_t end = p;
    while (end < file.size() && end - p < 3071) {
      if (file[end++] == '\n') break;
    }
    std::string piece = file.substr(p, end - p);
    p = end;
    piece = piece.substr(0, std::strlen(piece.c_str()));
    size_t b = 0;
    while (b < piece.size() && IsScanSpace(piece[b])) ++b;
    size_t e = b;
    while (e < piece.size() && !IsScanSpace(piece[e])) ++e;
    if (e > b) tokens.push_back(piece.substr(b, e - b));
  }
  return tokens;
}

std::string WithoutBom(const std::string& s) { return s.compare(0, 3, "\xEF\xBB\xBF") == 0 ? s.substr(3) : s; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % 3;
  const bool filtered = (data[0] & 4) != 0;
  std::string file(reinterpret_cast<const char*>(data), size);
  std::string path = fuzz::WriteFile("words", file);

  CPDAT dict(mode);
  int32_t count = dict.ImportWordList(path.c_str(), filtered ? &fuzz::SampleDict(mode) : nullptr);
  fuzz::Check(count >= 0 && count == dict.GetWordCount(), "word count");
  fuzz::Check(dict.GetSize() >= 0 && (count == 0 || count - 1 <= dict.GetSize()), "ids above the size");

  std::string saved = fuzz::PathIn("words.pdat");
  fuzz::Check(dict.Save(saved.c_str()), "save");
  CPDAT loaded(CPDAT::kNormalising);
  fuzz::Check(loaded.Load(saved.c_str()), "a saved dictionary does not load");
  fuzz::Check(loaded.GetMode() == mode && loaded.GetSize() == dict.GetSize(), "loaded dictionary differs");

  for (const std::string& token : Tokens(file)) {
    std::string word = WithoutBom(token);
    int32_t id = dict.Search(word.c_str());
    fuzz::Check(id == loaded.Search(word.c_str()), "loaded dictionary answers differently");
    fuzz::Check(id >= -1 && id < count, "id out of range");
    if (mode == CPDAT::kByte && !filtered && token.find('"') == std::string::npos && !WithoutBom(word).empty())
      fuzz::Check(id >= 0, "an imported word is not found");
  }
  std::vector<char> out;
  dict.MaxMatchSegment(file.data(), file.size(), out);
  fuzz::EndOfInput();
  return 0;
}
