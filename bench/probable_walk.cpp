// The most probable path's walk alone, for bench/jieba_probable.py: cuts
// every line of a text (one Cut per line, as a caller with one run per line
// would) and prints the CPU seconds the cutting took, loading left out.
//   probable_walk DICT.pdat DICT.uni ENCODING TEXT
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lexicon_files.h"
#include "pdat.h"
#include "probable_path.h"
#include "unigram.h"

int main(int argc, char** argv) {
  TextEncoding encoding;
  if (argc != 5 || !ParseTextEncoding(argv[3], encoding)) {
    std::fprintf(stderr, "usage: probable_walk DICT.pdat DICT.uni ENCODING TEXT\n");
    return 2;
  }
  CPDAT dict(CPDAT::kByte);
  CUnigram unigram;
  std::string error;
  if (!dict.Load(argv[1]) || !LoadUnigramFor(dict, argv[2], unigram, error)) {
    std::fprintf(stderr, "probable_walk: cannot load %s %s\n", argv[1], error.c_str());
    return 2;
  }
  std::ifstream in(argv[4], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const ProbablePath path(dict, unigram.GetTable(), unigram.GetTotalFreq(), encoding);
  ProbablePath::Scratch scratch;
  std::vector<size_t> ends;
  size_t tokens = 0;
  const std::clock_t start = std::clock();
  for (size_t p = 0; p < text.size();) {
    size_t e = text.find('\n', p);
    if (e == std::string::npos) e = text.size();
    path.Cut(text.data() + p, e - p, ends, nullptr, scratch);
    tokens += ends.size();
    p = e + 1;
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  std::printf("%.6f %zu\n", seconds, tokens);
  return 0;
}
