// One pass of a single operation on bench/run's data, for valgrind or perf:
//   lexforge_probe <data dir> search|nonsearch|darts|dartsnon|seg0|seg1|dartsseg|load|u2g
//                  |seg1gbk|segu8|segu8enc|segends
// seg1gbk: the GBK corpus by whole GBK characters (seg1 is its byte walk);
// segu8 / segu8enc: the UTF-8 corpus over the UTF-8 dictionary
// (codetran/UTF8.pdat) by bytes / by whole UTF-8 characters.
// segends: the token ends of seg1 (SegmentEndsEncoded, Python's offsets).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "char_walks.h"
#include "code_tran.h"
#include "dict_builder.h"
#include "pdat.h"

#if LEXFORGE_HAVE_DARTS
#include "darts_fmm.h"
#endif

#include "read_all.h"

namespace {

// FNV-1a of a NUL-terminated output: outputs compared across builds.
unsigned long long Fnv(const char* s) {
  // The cast keeps bytes from 0x80 up from being sign-extended: 0xB0 as a negative char would flip
  // the upper bits of h as well. The product wraps modulo 2^64, and an empty string returns the
  // starting value.
  unsigned long long h = 1469598103934665603ull;
  for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string dir = argv[1], op = argv[2];
  // Each operation that reaches the end adds its result here; printing it keeps the compiler from
  // dropping the measured calls.
  long long sink = 0;
  // Prints nothing: the exit status alone tells whether the dictionary loaded.
  if (op == "load") {
    CPDAT d(CPDAT::kByte);
    return d.Load((dir + "/mode1.pdat").c_str()) ? 0 : 1;
  }
  if (op == "u2g") {  // the translator of bench/run's codetran/ on the small UTF-8 corpus
    CCodeTran tran(dir + "/codetran");
    if (!tran.CanUtf8ToGbk()) return 1;
    std::string text = ReadAll(dir + "/corpus.small.u8");
    std::string out;
    tran.Utf8ToGbk(text.c_str(), out);
    unsigned long long h = 1469598103934665603ull;  // FNV-1a: outputs compared across builds
    // Goes by the string's size, so a NUL inside the output is hashed too, where Fnv would stop.
    for (unsigned char c : out) h = (h ^ c) * 1099511628211ull;
    std::printf("%zu %016llx\n", out.size(), h);
    return 0;
  }
  if (op == "search" || op == "nonsearch") {
    CPDAT d(CPDAT::kByte);
    if (!d.Load((dir + "/mode1.pdat").c_str())) return 1;
    Keys k(dir + (op == "search" ? "/keys.words" : "/keys.nonwords"));
    // Adds 1 for each key with an id of 0 or more, so the printed sum is the number of keys found.
    for (size_t i = 0; i < k.key.size(); ++i) sink += d.SearchN(k.key[i], static_cast<uint32_t>(k.length[i])) >= 0;
  } else if (op == "seg0" || op == "seg1") {
    std::string text = ReadAll(dir + "/corpus.small.gbk");
    CPDAT d(op == "seg0" ? CPDAT::kDoubleByte : CPDAT::kByte);
    // seg0 builds its dictionary from the word list within the run, so a profile of the whole
    // process includes that build; seg1 loads a finished one.
    if (op == "seg0") {
      Keys w(dir + "/words.sorted");
      testutil::BuildWords(d, w.key);
    } else if (!d.Load((dir + "/mode1.pdat").c_str())) {
      return 1;
    }
    std::vector<char> out;
    d.MaxMatchSegment(text.data(), text.size(), out);
    // The length counts the tabs too: tokens "ab" and "c" add 5.
    sink += std::strlen(out.data());
    std::printf("%016llx ", Fnv(out.data()));
  } else if (op == "seg1gbk" || op == "segu8" || op == "segu8enc") {
    const bool u8 = op != "seg1gbk";
    std::string text = ReadAll(dir + (u8 ? "/corpus.small.u8" : "/corpus.small.gbk"));
    CPDAT d(CPDAT::kByte);
    if (!d.Load((dir + (u8 ? "/codetran/UTF8.pdat" : "/mode1.pdat")).c_str())) return 1;
    // segu8 and segu8enc share corpus and dictionary and differ only in this value, so comparing
    // them isolates the cost of walking by characters.
    const TextEncoding e = op == "seg1gbk" ? TextEncoding::kGBK : op == "segu8enc" ? TextEncoding::kUTF8 : TextEncoding::kBytes;
    std::vector<char> out;
    if (!MaxMatchSegmentEncoded(d, e, text.data(), text.size(), out)) return 1;
    sink += std::strlen(out.data());
    std::printf("%016llx ", Fnv(out.data()));
  } else if (op == "segends") {
    std::string text = ReadAll(dir + "/corpus.small.gbk");
    CPDAT d(CPDAT::kByte);
    if (!d.Load((dir + "/mode1.pdat").c_str())) return 1;
    // A token covers at least one byte, so one slot per text byte is enough: 3 bytes give at most
    // 3 ends.
    std::vector<uint64_t> ends(text.size());
    size_t count = 0;
    if (!SegmentEndsEncoded(d, TextEncoding::kBytes, text.data(), text.size(), ends.data(), count)) return 1;
    unsigned long long h = 1469598103934665603ull;
    // Mixes in a whole 64-bit end per round, not a byte, so this hash compares only with other
    // segends runs.
    for (size_t i = 0; i < count; ++i) h = (h ^ ends[i]) * 1099511628211ull;
    sink += static_cast<long long>(count);
    std::printf("%016llx ", h);
#if LEXFORGE_HAVE_DARTS
  } else if (op == "darts" || op == "dartsnon" || op == "dartsseg") {
    Keys w(dir + "/words.sorted");
    Darts::DoubleArray da;
    // Darts needs its keys in byte order, hence the sorted word list.
    if (da.build(w.key.size(), w.key.data(), w.length.data(), nullptr) != 0) return 1;
    if (op == "dartsseg") {
      std::string text = ReadAll(dir + "/corpus.small.gbk");
      // The worst case is one-byte tokens, each with its tab, plus the closing NUL: 3 bytes of
      // text need 7.
      std::vector<char> out(2 * text.size() + 1);
      sink += DartsFmm(da, text, out.data());
      std::printf("%016llx ", Fnv(out.data()));
    } else {
      Keys k(dir + (op == "darts" ? "/keys.words" : "/keys.nonwords"));
      for (size_t i = 0; i < k.key.size(); ++i)
        sink += da.exactMatchSearch<Darts::DoubleArray::result_type>(k.key[i], k.length[i]) >= 0;
    }
#endif
  } else {
    // Without LEXFORGE_HAVE_DARTS the three darts operations end here too, like an unknown name.
    return 2;
  }
  std::printf("%lld\n", sink);
  return 0;
}
