// codetran: converts a whole file with the code translator of the data
// directory and reports the speed. A developer tool for the end-to-end check
// of the translator (tools/codetran_e2e.sh), not part of lexforge.
//   codetran u2g|g2u INPUT OUTPUT
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>

#include "code_tran.h"
#include "file_read.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "u2g") != 0 && std::strcmp(argv[1], "g2u") != 0)) {
    std::fprintf(stderr, "usage: codetran u2g|g2u INPUT OUTPUT\n");
    return 2;
  }
  CCodeTran tran;
  const bool u2g = std::strcmp(argv[1], "u2g") == 0;
  if (!(u2g ? tran.CanUtf8ToGbk() : tran.CanGbkToUtf8())) {
    std::fprintf(stderr, "translator resources in %s cannot be loaded\n", CCodeTran::DataDir().c_str());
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
  const std::clock_t cpuStart = std::clock();
  if (u2g) tran.Utf8ToGbk(text, out);
  else tran.GbkToUtf8(text, out);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  delete[] text;
  std::FILE* fp = std::fopen(argv[3], "wb");
  if (!fp) {
    std::fprintf(stderr, "cannot create %s\n", argv[3]);
    return 1;
  }
  std::fwrite(out.data(), 1, out.size(), fp);
  std::fclose(fp);
  // CPU time as well: on a shared machine the wall clock says little.
  std::printf("%lld bytes in %.3f s: %.1f MB/s (CPU %.3f s: %.1f MB/s)\n", static_cast<long long>(n), seconds,
              seconds > 0 ? n / seconds / 1e6 : 0.0, cpu, cpu > 0 ? n / cpu / 1e6 : 0.0);
  return 0;
}
