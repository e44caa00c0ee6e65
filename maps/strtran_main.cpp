// strtran: transforms a whole file with the string transformation
// dictionary under a location prefix and reports the speed. A developer
// tool for the real-data check (tools/strtran_real.sh), not part of lexforge.
//   strtran PREFIX INPUT OUTPUT
#include <chrono>
#include <cstdio>
#include <string>

#include "file_read.h"
#include "str_tran.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: strtran PREFIX INPUT OUTPUT\n");
    return 2;
  }
  CStrTran tran(argv[1]);
  if (!tran.Load()) {
    std::fprintf(stderr, "resources under %s cannot be loaded\n", argv[1]);
    return 1;
  }
  char* text = nullptr;
  const int64_t n = ReadWholeFile(argv[2], &text);
  if (n <= 0) {
    delete[] text;
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  std::string out;
  const auto start = std::chrono::steady_clock::now();
  tran.Convert(text, out, tran.SrcDict(), tran.Map(), tran.TgtList());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  delete[] text;
  std::FILE* fp = std::fopen(argv[3], "wb");
  if (!fp) {
    std::fprintf(stderr, "cannot create %s\n", argv[3]);
    return 1;
  }
  std::fwrite(out.data(), 1, out.size(), fp);
  std::fclose(fp);
  std::printf("%lld bytes in %.3f s: %.1f MB/s\n", static_cast<long long>(n), seconds,
              seconds > 0 ? n / seconds / 1e6 : 0.0);
  return 0;
}
