// A .pdat file from the input, then lookups and segmentation of a text from
// the input through whatever the loader accepted, and the importers of the
// word list, unigram and part-of-speech tables over that text: whatever id
// an accepted file holds, their tables stay within the dictionary's size.
//
// A real .pdat file starts with a 256 KiB code table, far more than a
// fuzzer mutates well, so the input is packed (fuzz/pack_seed.py):
//   u8  flags      bit 0: set N from the tail length (reach the cells)
//   u16 L, L bytes text to look up and segment
//   u16 K, K x (u16 code, i32 dense index)   code table entries (others -1)
//   the rest       the file after the code table: N, word count, cells, mode
// All integers little-endian.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "pdat.h"
#include "pos.h"
#include "unigram.h"
#include "word_list.h"

namespace {

constexpr size_t kTableBytes = 65536 * 4;

struct Reader {
  const uint8_t* p;
  size_t n;
  bool Take(size_t k, const uint8_t*& out) {
    if (k > n) return false;
    out = p;
    p += k;
    n -= k;
    return true;
  }
  uint32_t U16() {
    const uint8_t* b;
    if (!Take(2, b)) return 0;
    return b[0] | (b[1] << 8);
  }
};

// The bytes of the file the packed input stands for.
// `file` is reused from input to input: a fresh 256 KiB string each time
// costs more than everything else.
void Unpack(Reader& r, std::string& text, std::string& file) {
  const uint8_t* b;
  uint8_t flags = r.Take(1, b) ? b[0] : 0;
  size_t textLength = r.U16();
  if (textLength > r.n) textLength = r.n;
  r.Take(textLength, b);
  text.assign(reinterpret_cast<const char*>(b), textLength);

  file.assign(kTableBytes, '\xFF');
  size_t entries = r.U16();
  for (size_t i = 0; i < entries && r.n >= 6; ++i) {
    r.Take(6, b);
    size_t code = b[0] | (b[1] << 8);
    std::memcpy(&file[code * 4], b + 2, 4);
  }
  std::string tail(reinterpret_cast<const char*>(r.p), r.n);
  if ((flags & 1) && tail.size() >= 8 + 12 + 4) {
    // A whole number of cells between the two counts and the mode.
    int32_t cells = static_cast<int32_t>((tail.size() - 12) / 12);
    tail.resize(8 + 12 * static_cast<size_t>(cells) + 4);
    int32_t n = cells - 1;
    std::memcpy(&tail[0], &n, 4);
  }
  file += tail;
}

// Each line of the text as a word of the three id-keyed importers.
void CheckImporters(const CPDAT& dict, const std::string& textPath) {
  const int64_t count = dict.GetWordCount();
  const int64_t cells = static_cast<int64_t>(dict.GetSize()) + 1;
  static CWordList list(false, nullptr);
  (void)list.ImportText(textPath.c_str(), &dict);
  fuzz::Check(list.GetIndexSize() <= count, "word list indexed beyond the word count");
  CUnigram unigram;
  (void)unigram.ImportText(textPath.c_str(), &dict);
  fuzz::Check(static_cast<int64_t>(unigram.GetTable().size()) <= cells, "unigram table beyond the cells");
  CPOS pos;
  (void)pos.ImportText(textPath.c_str(), &dict);
  fuzz::Check(pos.GetIndexSize() <= cells, "part-of-speech index beyond the cells");
}

void CheckSegmentation(const std::string& text, size_t n, const std::vector<char>& out) {
  // Every byte of the text comes out in order; only tabs are added.
  const char* o = out.data();
  size_t w = 0, t = 0;
  while (o[w] != '\0' || t < n) {
    if (t < n && o[w] == text[t]) {
      ++w;
      ++t;
    } else if (o[w] == '\t') {
      ++w;
    } else {
      fuzz::Fail("segmentation lost or changed a byte");
    }
    fuzz::Check(w < out.size(), "segmentation ran past its buffer");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  std::string text;
  static std::string file;
  Unpack(r, text, file);
  std::string path = fuzz::WriteFile("in.pdat", file);

  // One dictionary for the whole run (Load may replace a loaded one); after
  // a refused file the lookups go to one that never held anything, so no
  // input sees what an earlier one left.
  static CPDAT loadedDict(CPDAT::kByte);
  static CPDAT neverLoaded(CPDAT::kByte);
  const int32_t sizeBefore = loadedDict.GetSize(), modeBefore = loadedDict.GetMode();
  const bool loaded = loadedDict.Load(path.c_str());
  if (loaded) {
    fuzz::Check(loadedDict.GetSize() >= 0, "negative size accepted");
    // Ids are what readers size their tables from: -1 or below the count,
    // and the count no more than the cells.
    const int64_t count = loadedDict.GetWordCount();
    fuzz::Check(count >= 0 && count <= static_cast<int64_t>(loadedDict.GetSize()) + 1, "word count beyond the cells");
    for (int64_t i = 0; i <= loadedDict.GetSize(); ++i) {
      const int32_t value = loadedDict.Cells()[i].value;
      fuzz::Check(value >= -1 && value < count, "cell id outside -1 .. word count - 1");
    }
    const int32_t found = loadedDict.Search(text.c_str());
    fuzz::Check(found >= -1 && found < count, "lookup gave an id outside -1 .. word count - 1");
    // Saving what was loaded gives the same file.
    std::string saved = fuzz::PathIn("out.pdat");
    fuzz::Check(loadedDict.Save(saved.c_str()), "save failed");
    fuzz::Check(fuzz::FileEquals(saved, file), "save differs from the loaded file");
  } else {
    fuzz::Check(loadedDict.GetSize() == sizeBefore && loadedDict.GetMode() == modeBefore,
                "refused file changed the dictionary");
  }
  CPDAT& dict = loaded ? loadedDict : neverLoaded;

  // Lookups work on a text that holds NUL bytes only up to the first one.
  std::string z = text;  // c_str() gives the terminating zero
  (void)dict.Search(z.c_str());
  for (uint32_t k = 0; k <= text.size() && k < 64; ++k) (void)dict.SearchN(text.data(), k);
  (void)dict.SearchN(text.data(), static_cast<uint32_t>(text.size()));
  int32_t id = 0;
  uint8_t folded = 0;
  int32_t length = dict.MatchLongest(z.c_str(), &id, &folded);
  fuzz::Check(length >= 0 && static_cast<size_t>(length) <= std::strlen(z.c_str()), "match longer than the text");
  (void)dict.MatchLongest(z.c_str(), nullptr, nullptr);

  std::vector<char> out;
  dict.MaxMatchSegment(text.data(), text.size(), out);
  CheckSegmentation(text, text.size(), out);
  // Each token is looked up again, as the translators do.
  for (size_t b = 0, e; b < text.size(); b = e + 1) {
    const char* tab = static_cast<const char*>(std::memchr(out.data() + b, '\t', out.size() - b));
    if (!tab) break;
    e = static_cast<size_t>(tab - out.data());
    (void)dict.SearchN(out.data() + b, static_cast<uint32_t>(e - b));
  }
  std::vector<char> out2(3, 'x');  // a small buffer it has to grow
  dict.MaxMatchSegment(z.c_str(), out2);

  std::string in = fuzz::WriteFile("seg.in", text);
  (void)dict.SegmentFile(in.c_str(), fuzz::PathIn("seg.out").c_str());
  if (loaded) CheckImporters(dict, in);

  fuzz::EndOfInput();
  return 0;
}
