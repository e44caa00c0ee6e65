// The streamed, windowed and multi-threaded segmentation against the model
// over the whole text, byte for byte, on texts built to defeat the cuts.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <thread>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "dict_builder.h"
#include "literal_segment.h"
#include "pdat.h"
#include "random_text.h"
#include "random_words.h"
#include "segment_stream.h"
#include "streamed.h"

namespace {

using testutil::Streamed;

// What the model makes of the text before its first zero byte.
std::string Want(const CPDAT& d, const std::string& text) {
  model::LiteralPdat m(d.GetMode());
  model::Mirror(d, m);
  const std::string head = text.c_str();
  return model::Segment(m, TextEncoding::kBytes, head).Output(head) + "\n";
}

// Only the pipe test, which has no Windows form, reads a stream back itself.
[[maybe_unused]] std::string ReadAll(std::FILE* fp) {
  std::string s;
  std::rewind(fp);
  char buf[4096];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0) s.append(buf, got);
  return s;
}

// Streams the text under every window and thread count given, pieces down
// to one byte and output blocks of 1 + window % blockMod bytes, and checks
// each output against the model's.
void ExpectEveryCut(const CPDAT& d, const std::string& text, std::initializer_list<size_t> windows,
                    std::initializer_list<unsigned> threads, size_t blockMod) {
  const std::string want = Want(d, text);
  for (size_t window : windows) {
    for (unsigned t : threads) {
      SegmentStreamOptions o;
      o.window = window;
      o.threads = t;
      o.minPiece = 1;
      o.outputBlock = 1 + window % blockMod;
      ASSERT_EQ(Streamed(d, text, o), want) << text.size() << " bytes, window " << window << " threads " << t;
    }
  }
}

void RandomDictionary(std::mt19937& rng, CPDAT& d, std::vector<std::string>& words) {
  const int mode = d.GetMode();
  const int count = 5 + static_cast<int>(rng() % 60);
  for (int i = 0; i < count; ++i) {
    std::string w = testwords::RandomWord(rng, mode == 2);
    // Long words and words with line ends make tokens that cross many cuts.
    if (rng() % 8 == 0) w += w + "\n" + w;
    words.push_back(w);
  }
  testutil::BuildWords(d, words);
}

// Words, their prefixes, unknown ASCII runs across line ends, runs of lead
// bytes (whose pairing depends on where the reading began), the words'
// characters, delimiters; pieces until the text holds `size` bytes.
std::string RandomText(std::mt19937& rng, const std::vector<std::string>& words, size_t size) {
  testutil::Alphabets alphabets = {{3, words}, {1, testwords::Prefixes(words)}, {2, {}}, {2, {}}, {2, {}},
                                   {1, {" ", ".", "-", "#", "\t", "\n", ","}}};
  const std::string ascii = "xyz\nab\r";
  std::string high;
  for (int b = 0x80; b < 0xFF; ++b) high += static_cast<char>(b);
  for (int k = 0; k < 16; ++k) {
    // An unknown q takes the ASCII run behind it.
    alphabets[2].pieces.push_back("q" + testutil::RandomText(rng, ascii, rng() % 40));
    alphabets[3].pieces.push_back(testutil::RandomText(rng, high, 1 + rng() % 9));
  }
  for (const testutil::Alphabet& a : testwords::CharAlphabets(true))
    alphabets[4].pieces.insert(alphabets[4].pieces.end(), a.pieces.begin(), a.pieces.end());
  std::string text;
  while (text.size() < size) text += testutil::RandomPiece(rng, alphabets);
  return text;
}

TEST(SegmentStreamTest, WindowsAndPiecesGiveTheModelsTokens) {
  for (int seed = 1; seed <= 120; ++seed) {
    std::mt19937 rng(seed);
    const int mode = seed % 3;
    std::vector<std::string> words;
    CPDAT d(mode);
    RandomDictionary(rng, d, words);
    const std::string text = RandomText(rng, words, 1 + rng() % 1500);
    const std::string want = Want(d, text);
    // Output blocks from one byte up: tokens copied by one fixed-size move
    // while a block has room for it, by the exact length at a block's end,
    // and spliced piece output longer than a block written as it is.
    struct Cut { size_t window; unsigned threads; size_t block; } cuts[] = {
        {1, 1, 1}, {2, 3, 1 << 20}, {7, 4, 5}, {1 + rng() % 64, 2, 1 + rng() % 40},
        {1 + rng() % 512, 1 + static_cast<unsigned>(rng() % 8), 16}, {1 << 20, 3, 17}, {1 << 20, 3, 1 << 20},
        {1 << 20, 1, 1 << 20}, {1 << 20, 1, 1 + rng() % 100},
    };
    for (const Cut& c : cuts) {
      SegmentStreamOptions o;
      o.window = c.window;
      o.threads = c.threads;
      o.minPiece = 1;  // pieces down to one byte
      o.outputBlock = c.block;
      ASSERT_EQ(Streamed(d, text, o), want)
          << "seed " << seed << " window " << c.window << " threads " << c.threads << " block " << c.block;
    }
  }
}

TEST(SegmentStreamTest, LongRunsAndLeadBytesAcrossEveryCut) {
  // One unknown character whose ASCII run spans many windows and pieces,
  // and a run of lead bytes whose pairing only the text's start decides.
  CPDAT d(CPDAT::kDoubleByte);
  testutil::BuildWords(d, {"ab", "abcd", "cd", "\xB0\xA1\xB0\xA1", "\xA1\xB0"});
  const std::string texts[] = {
      "q" + std::string(5000, 'a') + "\n" + std::string(3000, 'b') + " abcd",
      std::string(4001, '\xB0') + "\xA1" + "abcd",
      "\xA1" + std::string(4000, '\xB0') + "\xA1\xB0\xA1",
      std::string(3000, 'c') + "d",
  };
  for (const std::string& text : texts) {
    ExpectEveryCut(d, text, {1, 3, 64, 1000, 100000}, {1u, 2u, 5u}, 61);
  }
}

TEST(SegmentStreamTest, TokensLongerThanTheRoomBeforeAWindow) {
  // A word of 70001 bytes is pending across many windows: its bytes are
  // carried into the next window in front of the bytes read meanwhile, more
  // than the room kept there for them. (Its b's begin no longer word, so a
  // piece walked from inside it is cheap.)
  const std::string longWord = "a" + std::string(70000, 'b');
  CPDAT d(CPDAT::kByte);
  testutil::BuildWords(d, std::vector<std::string>{"a", "ab", longWord, "ba"});
  const std::string texts[] = {
      longWord,
      "ab" + longWord + "ba" + longWord.substr(0, 69990) + "ab",
      longWord + longWord + "x" + longWord,
      longWord + longWord + longWord + longWord + longWord,
  };
  for (const std::string& text : texts) {
    // Small windows are read between the walks, large ones while the one
    // before is walked (the last cuts the fourth word 69,997 bytes in).
    ExpectEveryCut(d, text, {1000, 30000, 65536, 100000, 280000}, {1u, 2u, 3u}, 97);
  }
}

TEST(SegmentStreamTest, ZeroByteEmptyInputAndFailedOutput) {
  CPDAT d(CPDAT::kDoubleByte);
  testutil::BuildWords(d, {"ab"});
  SegmentStreamOptions o;
  o.window = 2;
  o.minPiece = 1;
  // The text ends at its first zero byte, also in a later window.
  EXPECT_EQ(Streamed(d, std::string("abab\nx\0ab", 9), o), "ab\tab\t\nx\t\n");
  EXPECT_EQ(Streamed(d, std::string("\0ab", 3), o), "\n");
  EXPECT_EQ(Streamed(d, "", o), "<empty>");
  std::FILE* in = std::tmpfile();
  std::fputs("abab", in);
  std::rewind(in);
  EXPECT_EQ(SegmentStream(d, in, [] { return static_cast<std::FILE*>(nullptr); }, o), -1);
  std::fclose(in);
#ifndef _WIN32
  // Every write to a full device fails; the stream must report it.
  in = std::tmpfile();
  for (int i = 0; i < 100000; ++i) std::fputs("abab", in);
  std::rewind(in);
  std::FILE* full = nullptr;
  EXPECT_EQ(SegmentStream(d, in, [&] { return full = std::fopen("/dev/full", "w"); }), -1);
  std::fclose(in);
  if (full) std::fclose(full);
#endif
}

#ifndef _WIN32
TEST(SegmentStreamTest, ReadsFromAPipe) {
  std::mt19937 rng(99);
  std::vector<std::string> words;
  CPDAT d(CPDAT::kDoubleByte);
  RandomDictionary(rng, d, words);
  const std::string text = RandomText(rng, words, 300000);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The writer hands the text over in uneven pieces.
  std::thread writer([&] {
    std::mt19937 r(5);
    for (size_t at = 0; at < text.size();) {
      const size_t k = std::min<size_t>(text.size() - at, 1 + r() % 5000);
      if (write(fds[1], text.data() + at, k) != static_cast<ssize_t>(k)) break;
      at += k;
    }
    close(fds[1]);
  });
  std::FILE* in = fdopen(fds[0], "rb");
  std::FILE* out = nullptr;
  SegmentStreamOptions o;
  o.window = 40000;
  o.threads = 3;
  o.minPiece = 1000;
  const int64_t r = SegmentStream(d, in, [&] { return out = std::tmpfile(); }, o);
  writer.join();
  std::fclose(in);
  ASSERT_EQ(r, static_cast<int64_t>(text.size()));
  EXPECT_EQ(ReadAll(out), Want(d, text));
  std::fclose(out);
}
#endif

}  // namespace
