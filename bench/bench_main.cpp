// In-process benchmarks of the trie beside their anchors. Data files come
// from bench/run through the directory in LEXFORGE_BENCH_DATA:
//   words.sorted   the distinct words, byte-sorted, one a line (GBK)
//   keys.words     1,000,000 sampled words; keys.nonwords as many non-words
//   corpus.gbk     the text corpus
//   mode1.pdat     command 1's dictionary of the word list
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "char_walks.h"
#include "code_tran.h"
#include "pdat.h"
#include "str_tran.h"

#if LEXFORGE_HAVE_DARTS
#include "darts_fmm.h"
#endif

#include "read_all.h"

namespace {

std::string DataPath(const char* name) {
  const char* dir = std::getenv("LEXFORGE_BENCH_DATA");
  return std::string(dir ? dir : ".") + "/" + name;
}

const Keys& SortedWords() { static Keys k(DataPath("words.sorted")); return k; }
const Keys& WordKeys() { static Keys k(DataPath("keys.words")); return k; }
const Keys& NonWordKeys() { static Keys k(DataPath("keys.nonwords")); return k; }
const std::string& Corpus() {
  static std::string c = [] {
    std::string s = ReadAll(DataPath("corpus.gbk"));
    s.resize(std::strlen(s.c_str()));
    return s;
  }();
  return c;
}

const CPDAT& Mode1() {
  static std::unique_ptr<CPDAT> d = [] {
    auto p = std::make_unique<CPDAT>(CPDAT::kByte);
    if (!p->Load(DataPath("mode1.pdat").c_str())) std::exit(2);
    return p;
  }();
  return *d;
}

const CPDAT& Mode0() {
  static std::unique_ptr<CPDAT> d = [] {
    auto p = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
    p->ResetBuild();
    const Keys& w = SortedWords();
    for (size_t i = 0; i < w.Size(); ++i) p->AddWord(w.Key(i), p->GetWordCount());
    p->Build();
    return p;
  }();
  return *d;
}

void SearchKeys(benchmark::State& state, const Keys& keys) {
  const CPDAT& d = Mode1();
  int64_t found = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < keys.Size(); ++i)
      found += d.SearchN(keys.Key(i), static_cast<uint32_t>(keys.length[i])) >= 0;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.Size()));
}

void BM_Search_Words(benchmark::State& s) { SearchKeys(s, WordKeys()); }
void BM_Search_NonWords(benchmark::State& s) { SearchKeys(s, NonWordKeys()); }
BENCHMARK(BM_Search_Words)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_NonWords)->Unit(benchmark::kMillisecond);

void BM_MatchLongest_Words(benchmark::State& state) {
  const CPDAT& d = Mode1();
  const Keys& keys = WordKeys();
  int64_t total = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < keys.Size(); ++i) {
      int32_t id;
      total += d.MatchLongest(keys.Key(i), &id, nullptr);
    }
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.Size()));
}
BENCHMARK(BM_MatchLongest_Words)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  const std::string path = DataPath("mode1.pdat");
  for (auto _ : state) {
    CPDAT d(CPDAT::kByte);
    if (!d.Load(path.c_str())) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(d.Cells());
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// What cat does: the whole file through read calls into memory.
void BM_Anchor_ReadFile(benchmark::State& state) {
  const std::string path = DataPath("mode1.pdat");
  std::vector<char> buf(1 << 17);
  for (auto _ : state) {
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    std::vector<char> all;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), fp)) > 0) all.insert(all.end(), buf.data(), buf.data() + n);
    std::fclose(fp);
    benchmark::DoNotOptimize(all.data());
  }
}
BENCHMARK(BM_Anchor_ReadFile)->Unit(benchmark::kMillisecond);

void Segment(benchmark::State& state, const CPDAT& d) {
  const std::string& text = Corpus();
  std::vector<char> out;
  // The output's pages are touched before timing, as the anchor's are.
  d.MaxMatchSegment(text.data(), text.size(), out);
  for (auto _ : state) {
    d.MaxMatchSegment(text.data(), text.size(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
void BM_Segment_Mode0(benchmark::State& s) { Segment(s, Mode0()); }
void BM_Segment_Mode1(benchmark::State& s) { Segment(s, Mode1()); }
BENCHMARK(BM_Segment_Mode0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Segment_Mode1)->Unit(benchmark::kMillisecond);

// The walks by whole characters beside the byte walk of the same text and
// dictionary: the GBK corpus over mode1.pdat, and its UTF-8 form over the
// UTF-8 dictionary of codetran/.
void SegmentEncoded(benchmark::State& state, const CPDAT& d, const std::string& text, TextEncoding e) {
  std::vector<char> out;
  MaxMatchSegmentEncoded(d, e, text.data(), text.size(), out);
  for (auto _ : state) {
    if (!MaxMatchSegmentEncoded(d, e, text.data(), text.size(), out)) state.SkipWithError("encoding refused");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
const CPDAT* Utf8Dict() {
  static std::unique_ptr<CPDAT> d = [] {
    auto p = std::make_unique<CPDAT>(CPDAT::kByte);
    if (!p->Load(DataPath("codetran/UTF8.pdat").c_str())) p.reset();
    return p;
  }();
  return d.get();
}
const std::string& CorpusU8() {
  static std::string c = [] {
    std::string s = ReadAll(DataPath("corpus.u8"));
    s.resize(std::strlen(s.c_str()));
    return s;
  }();
  return c;
}
void Utf8Segment(benchmark::State& s, TextEncoding e) {
  if (!Utf8Dict()) return s.SkipWithError("codetran/UTF8.pdat missing");
  SegmentEncoded(s, *Utf8Dict(), CorpusU8(), e);
}
void BM_Segment_Mode1_GbkChars(benchmark::State& s) { SegmentEncoded(s, Mode1(), Corpus(), TextEncoding::kGBK); }
void BM_Segment_Utf8Dict_Bytes(benchmark::State& s) { Utf8Segment(s, TextEncoding::kBytes); }
void BM_Segment_Utf8Dict_Utf8Chars(benchmark::State& s) { Utf8Segment(s, TextEncoding::kUTF8); }
BENCHMARK(BM_Segment_Mode1_GbkChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Segment_Utf8Dict_Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Segment_Utf8Dict_Utf8Chars)->Unit(benchmark::kMillisecond);

#if LEXFORGE_HAVE_DARTS
const Darts::DoubleArray& Darts() {
  static std::unique_ptr<Darts::DoubleArray> da = [] {
    auto p = std::make_unique<Darts::DoubleArray>();
    const Keys& w = SortedWords();
    std::vector<const char*> keys = w.key;  // build takes them as non-const
    if (p->build(keys.size(), keys.data(), w.length.data(), nullptr) != 0) std::exit(2);
    return p;
  }();
  return *da;
}

void DartsKeys(benchmark::State& state, const Keys& keys) {
  const Darts::DoubleArray& da = Darts();
  int64_t found = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < keys.Size(); ++i)
      found += da.exactMatchSearch<Darts::DoubleArray::result_type>(keys.Key(i), keys.length[i]) >= 0;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.Size()));
}
void BM_Anchor_Darts_Words(benchmark::State& s) { DartsKeys(s, WordKeys()); }
void BM_Anchor_Darts_NonWords(benchmark::State& s) { DartsKeys(s, NonWordKeys()); }
BENCHMARK(BM_Anchor_Darts_Words)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anchor_Darts_NonWords)->Unit(benchmark::kMillisecond);

// Forward maximum matching over commonPrefixSearch, with the same output:
// each token's bytes, then a tab.
void BM_Anchor_DartsSegment(benchmark::State& state) {
  const Darts::DoubleArray& da = Darts();
  const std::string& text = Corpus();
  std::vector<char> out(2 * text.size() + 1);
  for (auto _ : state) {
    DartsFmm(da, text, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Anchor_DartsSegment)->Unit(benchmark::kMillisecond);
#endif

// The translator over resources built from the word list by bench/run (in
// codetran/ of the data directory), on the UTF-8 form of the small corpus.
void BM_Utf8ToGbk(benchmark::State& state) {
  const std::string dir = DataPath("codetran");
  setenv("LEXFORGE_DATA_DIR", dir.c_str(), 1);
  CCodeTran tran;
  if (!tran.CanUtf8ToGbk()) {
    state.SkipWithError("translator resources missing");
    return;
  }
  std::string text = ReadAll(DataPath("corpus.small.u8"));
  text.resize(std::strlen(text.c_str()));
  std::string out;
  for (auto _ : state) {
    tran.Utf8ToGbk(text.c_str(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Utf8ToGbk)->Unit(benchmark::kMillisecond);
// The string transformation over opencc's traditional-to-simplified tables
// (strtran/ of the data directory, built by command 9), on the small corpus
// turned traditional by opencc, as GBK.
void BM_StrTranConvert(benchmark::State& state) {
  CStrTran tran(DataPath("strtran/").c_str());
  if (!tran.Load()) {
    state.SkipWithError("string transformation resources missing");
    return;
  }
  std::string text = ReadAll(DataPath("corpus.small.trad.gbk"));
  text.resize(std::strlen(text.c_str()));
  std::string out;
  for (auto _ : state) {
    tran.Convert(text.c_str(), out, tran.SrcDict(), tran.Map(), tran.TgtList());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_StrTranConvert)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
