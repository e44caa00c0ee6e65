// lexforge-strtran: transforms a whole file with the string transformation
// dictionary under a location prefix (lexforge command 9) and reports the speed.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "file_read.h"
#include "str_tran.h"

namespace {

const char kUsage[] =
    "usage: lexforge-strtran PREFIX INPUT OUTPUT\n"
    "Transforms INPUT with the string transformation dictionary that lexforge\n"
    "command 9 built under PREFIX (PREFIXXing.pdat, PREFIXXing.wordlist,\n"
    "PREFIXZi.pdat, PREFIXZi.wordlist, PREFIXXing2Zi.map) and writes OUTPUT: each\n"
    "longest source string is replaced by its target; text between \"^^\" markers\n"
    "is copied without them. A text without any source string is copied\n"
    "unchanged. Prints the speed.\n"
    "Exit status: 0 done, 1 resources or files unusable, 2 bad usage.\n";

}  // namespace

// The order keeps a failed run from touching OUTPUT: the dictionary is loaded and INPUT read
// first, and OUTPUT is opened only once the whole result is in memory.
int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  CStrTran tran(argv[1]);
  if (!tran.Load()) {
    std::fprintf(stderr, "resources under %s cannot be loaded\n", argv[1]);
    return 1;
  }
  char* text = nullptr;
  const int64_t n = ReadWholeFile(argv[2], &text);
  // An empty file ends here like an unreadable one. The buffer is freed either way, as delete[]
  // accepts null.
  if (n <= 0) {
    delete[] text;
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  std::string out;
  // The clock covers the conversion and the fallback copy, not loading, reading or writing.
  const auto start = std::chrono::steady_clock::now();
  // Convert leaves `out` empty when nothing was replaced: the text stands.
  if (!tran.Convert(text, out, tran.SrcDict(), tran.Map(), tran.TgtList())) out.assign(text, static_cast<size_t>(n));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  delete[] text;
  std::FILE* fp = std::fopen(argv[3], "wb");
  if (!fp) {
    std::fprintf(stderr, "cannot create %s\n", argv[3]);
    return 1;
  }
  // Kept in a variable so that the file is closed even after a short write; fclose is tested too,
  // as buffered bytes may fail only when flushed there.
  const bool written = std::fwrite(out.data(), 1, out.size(), fp) == out.size();
  if (std::fclose(fp) != 0 || !written) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  // The rate counts input bytes: 50,000,000 in 0.5 s print as 100.0 MB/s.
  std::printf("%lld bytes in %.3f s: %.1f MB/s\n", static_cast<long long>(n), seconds,
              seconds > 0 ? n / seconds / 1e6 : 0.0);
  return 0;
}
