// Every file is untrusted: damaged dictionaries, word lists and maps must be
// reported or refused, never crash the program (the sanitizer build also
// catches any read outside a buffer).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "fixtures.h"

using namespace inspect_test;
using testutil::Quote;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

const std::string kWords = Lines({"ab", "abcd", "cd", "中国", "中国人", "XY", "bcd", "dab", "a"});

// Overwrites `count` random 32-bit fields from byte `from` on with values
// that hit the interesting cases: small ids and cells, -1, -2, extremes.
std::string Scramble(std::string bytes, size_t from, int count, std::mt19937& rng) {
  static const int32_t kValues[] = {-1, -2, 0, 1, 2, 3, 5, 7, 11, 40, -40, 2147483647, -2147483647 - 1, 65535};
  const size_t fields = (bytes.size() - from) / 4;
  for (int i = 0; i < count && fields > 0; ++i) {
    const size_t at = from + 4 * (rng() % fields);
    int32_t v = rng() % 3 == 0 ? static_cast<int32_t>(rng()) : kValues[rng() % (sizeof kValues / sizeof *kValues)];
    std::memcpy(&bytes[at], &v, 4);
  }
  return bytes;
}

// A sanitizer report also ends the program with status 1, so its text counts too.
bool Exited(const Result& r) {
  return (r.status == 0 || r.status == 1 || r.status == 2) && r.err.find("Sanitizer") == std::string::npos &&
         r.err.find("runtime error") == std::string::npos;
}

TEST(GarbageTest, DamagedDictionariesNeverCrashAnyCommand) {
  TempDir dir;
  const std::string clean = ReadFile(BuildDict(dir, "d", kWords));
  const std::string pdat = dir / "g.pdat";
  const std::string probes = "ab\nabcd\n中国人民\nXYZ\nbcdab a\n\t\n";
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    // Mostly cells; now and then the code table, the header or the mode.
    const size_t from = seed % 5 == 0 ? 0 : 262152;
    WriteFile(pdat, Scramble(clean, from, 1 + static_cast<int>(rng() % 8), rng));
    for (const char* cmd : {"list", "lookup", "prefix", "segment", "verify", "stats"}) {
      auto r = Inspect(dir, std::string(cmd) + " " + Quote(pdat), probes);
      EXPECT_TRUE(Exited(r)) << cmd << " seed " << seed << " status " << r.status << "\n" << r.err;
    }
  }
}

TEST(GarbageTest, DamagedWordListsAndMapsNeverCrash) {
  TempDir dir;
  const std::string pdat = BuildDict(dir, "d", kWords);
  const std::string list = ReadFile(BuildWordList(dir, "d", kWords, pdat));
  const std::string map =
      ReadFile(BuildMap(dir, "m", pdat, Lines({"ab", "cd", "ab", "XY", "a"}), pdat, Lines({"cd", "ab", "abcd", "zz", "bcd"})));
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    WriteFile(dir / "g.wordlist", Scramble(list, 0, 1 + static_cast<int>(rng() % 4), rng));
    WriteFile(dir / "g.map", Scramble(map, 0, 1 + static_cast<int>(rng() % 4), rng));
    // Truncated and extended copies as well.
    WriteFile(dir / "t.wordlist", list.substr(0, rng() % list.size()));
    WriteFile(dir / "t.map", map + std::string(rng() % 9, '\xFF'));
    for (const std::string& args :
         {"verify " + Quote(pdat) + " " + Quote(dir / "g.wordlist") + " " + Quote(dir / "g.map") + " " + Quote(pdat),
          "verify " + Quote(pdat) + " " + Quote(dir / "t.wordlist") + " " + Quote(dir / "t.map") + " " + Quote(pdat),
          "list " + Quote(pdat) + " " + Quote(dir / "g.wordlist"), "stats " + Quote(dir / "g.wordlist"),
          "stats " + Quote(dir / "g.map"), "stats " + Quote(dir / "t.wordlist"), "stats " + Quote(dir / "t.map")}) {
      auto r = Inspect(dir, args);
      EXPECT_TRUE(Exited(r)) << args << " seed " << seed << " status " << r.status << "\n" << r.err;
    }
  }
}

}  // namespace
