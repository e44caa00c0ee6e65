// The walks of lookup against their step-by-step text and segmentation
// against its model under every encoding, on built dictionaries and on
// well-sized files of garbage cells and code tables (those take the general
// walks, or the fast ones when every index is -1 or above).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "dict_builder.h"
#include "garbage_pdat.h"
#include "garble_pdat.h"
#include "literal_segment.h"
#include "links.h"
#include "literal_walks.h"
#include "pdat.h"
#include "random_text.h"
#include "random_words.h"
#include "segment_stream.h"
#include "test_util.h"

namespace {

// The pieces of texts that reach the walks' corners: words and their
// prefixes, white-space runs, quotes, byte-order marks, capitals, stray lead
// bytes, delimiters, any byte but 0.
testutil::Alphabets TextAlphabets(const std::vector<std::string>& words) {
  static const std::vector<std::string> kBytes = [] {
    std::vector<std::string> bytes;
    for (int b = 1; b < 256; ++b) bytes.push_back(std::string(1, static_cast<char>(b)));
    return bytes;
  }();
  return {
      {4, words},
      {1, testwords::Prefixes(words)},
      {3, {" ", "  ", "\t", "\r\n", "\"", "\xEF\xBB\xBF", "A", "z", ".", "-", "x", "\xB0", "\xFF", "\x80\x20", "\xB0\xA1"}},
      {2, kBytes},
  };
}

// Tokens whose walk id was compared with SearchN (the check must bite).
int g_checkedIds = 0;

void ExpectSameWalks(const CPDAT& d, const model::LiteralPdat& m, const std::string& text, const std::string& what) {
  ASSERT_EQ(d.SearchN(text.data(), static_cast<uint32_t>(text.size())), model::WalkSearchN(m, text))
      << what << " SearchN " << testing::PrintToString(text);
  ASSERT_EQ(d.Search(text.c_str()), model::WalkSearchN(m, text.c_str())) << what << " Search "
                                                                          << testing::PrintToString(text);
  int32_t id = 7, mid = 8;
  uint8_t folded = 9, mfolded = 10;
  ASSERT_EQ(d.MatchLongest(text.c_str(), &id, &folded), model::WalkMatchLongest(m, text, &mid, &mfolded))
      << what << " MatchLongest " << testing::PrintToString(text);
  ASSERT_EQ(id, mid) << what << testing::PrintToString(text);
  ASSERT_EQ(folded, mfolded) << what << testing::PrintToString(text);
  for (TextEncoding e : {TextEncoding::kBytes, TextEncoding::kGBK, TextEncoding::kUTF8})
    ASSERT_EQ(model::SegmentDifference(d, m, e, text), "") << what;
  // Ids from the walk, where given, are SearchN's id of the token (except
  // where SearchN drops a byte-order mark or quotes).
  std::vector<char> buf;
  std::vector<size_t> ends;
  std::vector<int32_t> ids;
  d.MaxMatchSegment(text.data(), text.size(), buf, &ends, &ids);
  for (size_t k = 0, from = 0; k < ends.size(); from = ends[k++]) {
    if (ids[k] < 0) continue;
    const std::string token = text.substr(from, ends[k] - from);
    if (token.compare(0, 3, "\xEF\xBB\xBF") == 0 || (token.size() >= 2 && token.front() == '"' && token.back() == '"'))
      continue;
    ASSERT_EQ(ids[k], d.SearchN(token.data(), static_cast<uint32_t>(token.size())))
        << what << " token " << k << " " << testing::PrintToString(text);
    ++g_checkedIds;
  }
}

TEST(WalkTest, BuiltDictionariesMatchTheSteps) {
  for (int seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    const int mode = seed % 3;
    std::vector<std::string> words;
    for (int i = 0; i < 80; ++i) {
      std::string w = testwords::RandomWord(rng, mode == 2);
      if (rng() % 6 == 0) w.insert(rng() % (w.size() + 1), rng() % 2 ? " " : "\t");
      words.push_back(w);
    }
    CPDAT d(mode);
    testutil::BuildWords(d, words);
    model::LiteralPdat m(mode);
    model::Mirror(d, m);
    const testutil::Alphabets alphabets = TextAlphabets(words);
    for (int k = 0; k < 300; ++k)
      ExpectSameWalks(d, m, testutil::RandomText(rng, alphabets, rng() % 8), "seed " + std::to_string(seed));
  }
  EXPECT_GT(g_checkedIds, 1000);
}

// The exact lookup on keys made from the words themselves, against the
// steps: words that continue into longer words (chains w, w + piece, ...),
// leaves, every byte prefix of a word (two-byte characters cut in their
// middle), a word with one more byte, and a word with one byte changed, so
// that misses fall at every depth.
TEST(WalkTest, KeysAroundTheWordsMatchTheSteps) {
  const std::string kBytes[] = {"a", "z", "\xB0", "\xA1", "\x81", "\xFF", " ", "\""};
  int keys = 0;
  for (int seed = 1; seed <= 30; ++seed) {
    std::mt19937 rng(seed);
    const int mode = seed % 3;
    std::vector<std::string> words;
    for (int i = 0; i < 60; ++i) {
      std::string w = testwords::RandomWord(rng, false);
      words.push_back(w);
      for (int depth = rng() % 3; depth > 0; --depth) words.push_back(w += testwords::RandomWord(rng, false));
    }
    CPDAT d(mode);
    testutil::BuildWords(d, words);
    model::LiteralPdat m(mode);
    model::Mirror(d, m);
    auto expect = [&](const std::string& key) {
      ASSERT_EQ(d.SearchN(key.data(), static_cast<uint32_t>(key.size())), model::WalkSearchN(m, key))
          << "seed " << seed << " SearchN " << testing::PrintToString(key);
      ASSERT_EQ(d.Search(key.c_str()), model::WalkSearchN(m, key.c_str()))
          << "seed " << seed << " Search " << testing::PrintToString(key);
      ++keys;
    };
    for (const std::string& w : words) {
      for (size_t n = 0; n <= w.size(); ++n) ASSERT_NO_FATAL_FAILURE(expect(w.substr(0, n)));
      for (const std::string& b : kBytes) {
        ASSERT_NO_FATAL_FAILURE(expect(w + b));
        for (size_t at = 0; at < w.size(); ++at) {
          if (w.compare(at, 1, b) == 0) continue;
          ASSERT_NO_FATAL_FAILURE(expect(w.substr(0, at) + b + w.substr(at + 1)));
        }
      }
    }
  }
  EXPECT_GT(keys, 10000);
}

// A file that puts cells under leaf words of a built dictionary (cells that
// name the leaf as their parent, on the offsets of characters the words
// use): the walks step into them as the cells say, though a leaf built so
// has no children.
TEST(WalkTest, CellsUnderLeafWordsMatchTheSteps) {
  testutil::TempDir dir;
  int patched = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    const int mode = seed % 2;  // the modes the fast walks take
    std::vector<std::string> words;
    for (int i = 0; i < 80; ++i) words.push_back(testwords::RandomWord(rng, false));
    CPDAT built(mode);
    testutil::BuildWords(built, words);
    model::LiteralPdat m(mode);
    model::Mirror(built, m);
    m.wordCount = built.GetWordCount();
    std::vector<int32_t> offsets;
    for (int c = 0; c < 65536; ++c)
      if (m.codeIndex[c] >= 0) offsets.push_back(m.codeIndex[c]);
    ASSERT_FALSE(offsets.empty());
    const int32_t count = static_cast<int32_t>(m.wordCount);
    for (int32_t leaf = 1; leaf <= m.size; ++leaf) {
      if (m.cells[leaf].base != -leaf || rng() % 3 == 0) continue;
      const int64_t under = int64_t{leaf} + offsets[rng() % offsets.size()];
      if (under > m.size) continue;
      const int32_t value = static_cast<int32_t>(rng() % (count + 1)) - 1;
      const int32_t r = static_cast<int32_t>(rng() % 3);
      const int32_t base = r == 0 ? -static_cast<int32_t>(under) : r == 1 ? -leaf : static_cast<int32_t>(rng() % (m.size + 2));
      m.cells[under] = {base, leaf, value};
      ++patched;
    }
    testutil::WriteFile(dir / "u.pdat", m.SaveBytes());
    CPDAT d(CPDAT::kDoubleByte);
    ASSERT_TRUE(d.Load((dir / "u.pdat").c_str())) << "seed " << seed;
    testutil::Alphabets alphabets = TextAlphabets(words);
    for (const testutil::Alphabet& a : testwords::CharAlphabets(false)) alphabets.push_back({3, a.pieces});
    for (int k = 0; k < 300; ++k)
      ExpectSameWalks(d, m, testutil::RandomText(rng, alphabets, rng() % 8), "seed " + std::to_string(seed));
  }
  EXPECT_GT(patched, 100);
}

TEST(WalkTest, GarbageFilesMatchTheSteps) {
  testutil::TempDir dir;
  std::mt19937 rng(23);
  for (int round = 0; round < 60; ++round) {
    const int32_t mode = round % 3;
    model::LiteralPdat m(mode);
    const std::string bytes = garbage::PdatBytes(rng, mode, round % 2 == 0, &m);
    testutil::WriteFile(dir / "g.pdat", bytes);
    CPDAT d(CPDAT::kDoubleByte);
    ASSERT_TRUE(d.Load((dir / "g.pdat").c_str())) << "seed 23, round " << round;
    const testutil::Alphabets alphabets = TextAlphabets({});
    for (int k = 0; k < 200; ++k)
      ExpectSameWalks(d, m, testutil::RandomText(rng, alphabets, rng() % 8), "seed 23, round " + std::to_string(round));
  }
}

// The units of UTF-8 words and texts: three-byte characters sharing lead
// and middle bytes (E4 B8 xx, E4 B9 xx, E5 9B xx), a lead byte and a lead
// with its middle byte alone (words that end inside a character), a
// continuation byte, a two- and a four-byte character, ASCII.
const std::vector<std::string> kUtf8Units = {"\u4E2D", "\u4E01", "\u4E10", "\u4E59", "\u56FD", "\u56FE", "\xE4",
                                             "\xE4\xB8", "\xB8", "\xAD", "\u00E9", "\xF0\x9F\x98\x80", "a", "b", "-"};

// Three-byte characters with a step from the root's table (the checks must
// bite).
int g_tableSteps = 0;

// RootTripleStep against three literal steps: an entry for each character
// whose three steps exist and pass no word end on the first two, naming the
// cell reached; a lone mark for every other one. Their lead's RootStep
// entry is marked when and only when it has one.
void ExpectTripleSteps(const CPDAT& d, const model::LiteralPdat& m, const std::string& what) {
  if (!d.Links().Ready() || m.mode != CPDAT::kByte) return;
  const uint64_t* table = d.Links().RootTripleStep();
  for (unsigned b0 = 0xE0; b0 <= 0xEF; ++b0) {
    bool any = false;
    for (unsigned b1 = 0x80; b1 <= 0xBF; ++b1)
      for (unsigned b2 = 0x80; b2 <= 0xBF; ++b2) {
        int64_t cell = PDATCell::kUnderRoot, base = 0;
        bool exact = true;
        for (unsigned b : {b0, b1, b2}) {
          const int64_t index = m.codeIndex[b], t = base + index;
          if (index == -1 || t < 0 || t > m.size || m.cells[t].check != cell) {
            exact = false;
            break;
          }
          if (b != b2 && m.cells[t].base < 0) exact = false;  // a word ends on the way
          cell = t;
          base = m.cells[t].base < 0 ? -int64_t{m.cells[t].base} : m.cells[t].base;
        }
        const uint64_t e = table[PDATLinks::TripleKey(b0 | b1 << 8 | b2 << 16)];
        ASSERT_EQ(!PDATLinks::IsLone(e), exact) << what << " " << b0 << " " << b1 << " " << b2;
        if (!exact) continue;
        ASSERT_EQ(PDATLinks::Check(e), cell) << what << " " << b0 << " " << b1 << " " << b2;
        ASSERT_EQ(PDATLinks::Negative(e), m.cells[cell].base < 0) << what;
        any = true;
        ++g_tableSteps;
      }
    ASSERT_EQ(PDATLinks::IsTripleLead(d.Links().RootStep()[b0]), any) << what << " " << b0;
  }
}

// GBK units: characters sharing a lead byte, a lone lead and a lone trail
// (words that end inside a character or start in one), a lead before a
// trail below 0x80, bytes that lead nothing, ASCII.
const std::vector<std::string> kGbkUnits = {"\xD6\xD0", "\xD6\xD1", "\xB9\xFA", "\xB9\xFB", "\xE4\xB8", "\xD6",
                                            "\xD0", "\xB9\x41", "\x80", "\xFF", "a", "b", "-"};

// Two-byte characters with a step from the pair table (the checks must bite).
int g_pairSteps = 0;

// RootBytePairStep against two literal steps from the root, word ends on
// the way or not: an entry naming the cell reached for each lead 0x80 and
// above and any second byte whose steps exist, a lone mark for the others.
void ExpectBytePairSteps(const CPDAT& d, const model::LiteralPdat& m, const std::string& what) {
  if (!d.Links().Ready() || m.mode != CPDAT::kByte) return;
  const uint64_t* table = d.Links().RootBytePairStep();
  ASSERT_NE(table, nullptr) << what;
  for (unsigned b0 = 0x80; b0 <= 0xFF; ++b0)
    for (unsigned b1 = 0; b1 <= 0xFF; ++b1) {
      int64_t cell = PDATCell::kUnderRoot, base = 0;
      bool steps = true;
      for (unsigned b : {b0, b1}) {
        const int64_t index = m.codeIndex[b], t = base + index;
        if (index == -1 || t < 0 || t > m.size || m.cells[t].check != cell) {
          steps = false;
          break;
        }
        cell = t;
        base = m.cells[t].base < 0 ? -int64_t{m.cells[t].base} : m.cells[t].base;
      }
      const uint64_t e = table[(b0 << 8 | b1) - 0x8000];
      ASSERT_EQ(!PDATLinks::IsLone(e), steps) << what << " " << b0 << " " << b1;
      if (!steps) continue;
      ASSERT_EQ(PDATLinks::Check(e), cell) << what << " " << b0 << " " << b1;
      ASSERT_EQ(PDATLinks::Negative(e), m.cells[cell].base < 0) << what;
      ++g_pairSteps;
    }
}

// The text through SegmentStream under the encoding in windows of `window`
// bytes (a cut at every position for 1), against the model.
void ExpectStreamed(const CPDAT& d, const model::LiteralPdat& m, TextEncoding e, const std::string& text,
                    size_t window, const std::string& what) {
  std::FILE* in = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), in);
  std::rewind(in);
  std::FILE* out = nullptr;
  SegmentStreamOptions o;
  o.window = window;
  o.threads = 1;
  o.encoding = e;
  const int64_t r = SegmentStream(d, in, [&] { return out = std::tmpfile(); }, o);
  std::fclose(in);
  std::string got;
  if (out) {
    std::rewind(out);
    char buf[4096];
    size_t k;
    while ((k = std::fread(buf, 1, sizeof buf, out)) > 0) got.append(buf, k);
    std::fclose(out);
  }
  ASSERT_EQ(r > 0, !text.empty()) << what;
  if (text.empty()) return;
  ASSERT_EQ(got, model::Segment(m, e, text).Output(text) + "\n")
      << what << " window " << window << " " << testing::PrintToString(text);
}

// Dictionaries in byte mode of UTF-8 or GBK units whose words end inside
// characters or go on behind them, as built, with cells and byte codes
// garbled, and files of garbage: the root tables of two and three steps,
// and every walk on texts of the same units, with malformed and cut
// characters.
TEST(WalkTest, ByteModeDictionariesMatchTheRootTables) {
  struct Case {
    unsigned seed;
    const std::vector<std::string>& units;
    std::vector<std::string> cutEnds;  // texts end inside a character so
    TextEncoding encoding;
  } cases[] = {{782, kUtf8Units, {"\xE4", "\xE4\xB8"}, TextEncoding::kUTF8},
               {783, kGbkUnits, {"\xD6", "\xB9"}, TextEncoding::kGBK}};
  testutil::TempDir dir;
  for (const Case& c : cases) {
    std::mt19937 rng(c.seed);
    testutil::Alphabets alphabets = TextAlphabets(c.units);
    for (int round = 0; round < 90; ++round) {
      model::LiteralPdat m(CPDAT::kByte);
      std::string what = "seed " + std::to_string(c.seed) + ", round " + std::to_string(round);
      if (round % 3 == 2) {
        testutil::WriteFile(dir / "u.pdat", garbage::PdatBytes(rng, CPDAT::kByte, true, &m));
      } else {
        std::vector<std::string> words;
        const size_t count = 1 + rng() % 24;
        for (size_t i = 0; i < count; ++i) words.push_back(testutil::RandomText(rng, c.units, 1 + rng() % 3));
        CPDAT built(CPDAT::kByte);
        testutil::BuildWords(built, words);
        ASSERT_TRUE(built.Save((dir / "u.pdat").c_str()));
        if (round % 3 == 1) testutil::WriteFile(dir / "u.pdat", testutil::GarblePdat(rng, testutil::ReadFile(dir / "u.pdat"), 1 + round % 7));
      }
      CPDAT d(CPDAT::kByte);
      ASSERT_TRUE(d.Load((dir / "u.pdat").c_str())) << what;
      model::Mirror(d, m);
      ASSERT_NO_FATAL_FAILURE(ExpectTripleSteps(d, m, what));
      ASSERT_NO_FATAL_FAILURE(ExpectBytePairSteps(d, m, what));
      std::string joined;  // streamed, cut everywhere
      for (int k = 0; k < 200; ++k) {
        std::string text = testutil::RandomText(rng, alphabets, rng() % 12);
        if (rng() % 5 == 0) text += c.cutEnds[rng() % 2];
        ASSERT_NO_FATAL_FAILURE(ExpectSameWalks(d, m, text, what));
        if (k % 8 == 0) joined += text;
      }
      for (size_t window : {size_t{1}, size_t{3}})
        ASSERT_NO_FATAL_FAILURE(ExpectStreamed(d, m, c.encoding, joined, window, what));
    }
  }
  EXPECT_GT(g_tableSteps, 100);
  EXPECT_GT(g_pairSteps, 100);
}

}  // namespace
