// lexforge-codetran: converts a whole file between UTF-8 and GBK with the
// word translator of a data directory and reports the speed.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "code_tran.h"
#include "file_read.h"

namespace {

const char kUsage[] =
    "usage: lexforge-codetran [-d DATADIR] u2g|g2u INPUT OUTPUT\n"
    "Converts INPUT from UTF-8 to GBK (u2g) or from GBK to UTF-8 (g2u) word by word\n"
    "and writes OUTPUT. The translator reads GBK.pdat, GBK.wordlist, UTF8.pdat,\n"
    "UTF8.wordlist, UTF2GBK.map and GBK2UTF.map (lexforge commands 1, 2 and 4)\n"
    "from DATADIR, else from $LEXFORGE_DATA_DIR or the default data directory.\n"
    "Text it cannot convert is copied between \"^^\" markers. Prints the speed.\n"
    "Exit status: 0 done, 1 resources or files unusable, 2 bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
  // Index of the first argument not yet consumed. With "-d DIR u2g IN OUT" argc is 6 and a becomes
  // 3, which leaves exactly the three arguments required below.
  int a = 1;
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string dataDir;
  if (a + 1 < argc && std::strcmp(argv[a], "-d") == 0) {
    dataDir = argv[a + 1];
    a += 2;
  }
  // The count is tested first, so argv[a] is compared only when three arguments really remain.
  if (argc - a != 3 || (std::strcmp(argv[a], "u2g") != 0 && std::strcmp(argv[a], "g2u") != 0)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const bool u2g = std::strcmp(argv[a], "u2g") == 0;
  const char* input = argv[a + 1];
  const char* output = argv[a + 2];
  const auto tran = dataDir.empty() ? std::make_unique<CCodeTran>() : std::make_unique<CCodeTran>(dataDir);
  // Construction does not fail when a resource is absent, so the check is made here, and only for
  // the chosen direction: a table missing on the other side does not stop the run.
  if (!(u2g ? tran->CanUtf8ToGbk() : tran->CanGbkToUtf8())) {
    std::fprintf(stderr, "translator resources in %s cannot be loaded\n",
                 dataDir.empty() ? CCodeTran::DataDir().c_str() : dataDir.c_str());
    return 1;
  }
  char* text = nullptr;
  const int64_t n = ReadWholeFile(input, &text);
  // An empty input counts as unreadable too; delete[] accepts the pointer even if it is still
  // null.
  if (n <= 0) {
    delete[] text;
    std::fprintf(stderr, "cannot read %s\n", input);
    return 1;
  }
  std::string out;
  // Both clocks enclose the conversion alone, leaving out the loading of the tables and the file
  // access.
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  if (u2g) tran->Utf8ToGbk(text, out);
  else tran->GbkToUtf8(text, out);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  delete[] text;
  // Created only after the conversion, so an earlier failure leaves an existing output file as it
  // was.
  std::FILE* fp = std::fopen(output, "wb");
  if (!fp) {
    std::fprintf(stderr, "cannot create %s\n", output);
    return 1;
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), fp) == out.size();
  // Closing flushes buffered bytes and can fail by itself. It stands first in the test so that the
  // file is closed even after a short write.
  if (std::fclose(fp) != 0 || !written) {
    std::fprintf(stderr, "cannot write %s\n", output);
    return 1;
  }
  // CPU time as well: on a shared machine the wall clock says little.
  std::printf("%lld bytes in %.3f s: %.1f MB/s (CPU %.3f s: %.1f MB/s)\n", static_cast<long long>(n), seconds,
              seconds > 0 ? n / seconds / 1e6 : 0.0, cpu, cpu > 0 ? n / cpu / 1e6 : 0.0);
  return 0;
}
