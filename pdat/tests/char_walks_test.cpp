// The character-aware walks against a literal model written straight from
// their rule, on seeded random dictionaries and texts in GBK and UTF-8 with
// ill-formed bytes, lone lead bytes at the end and dictionary words that
// would match across a character boundary.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "char_walks.h"
#include "dict_builder.h"
#include "literal_segment.h"
#include "random_text.h"
#include "pdat.h"
#include "segment_stream.h"
#include "streamed.h"
#include "text_encoding.h"

namespace {

// --- Random material ---------------------------------------------------

// Characters of both encodings, ASCII and delimiters, and the bytes that
// make ill-formed or ambiguous text: lone lead and trail bytes, a GBK lead
// before 0x7F or a space, UTF-8 sequences cut short, overlong, surrogate,
// beyond U+10FFFF or broken at a later unit; characters at the bounds of
// each UTF-8 length and GBK range.
const testutil::Alphabets& PieceAlphabets(TextEncoding e) {
  static const std::vector<std::string> kAscii = {"a", "b", "c", "A", "B", "1", " ", ".", "-", "\n"};
  static const std::vector<std::string> kBad = {"\x80", "\xFF", "\xA1", "\xD0", "\x81\x7F", "\xA1 ", "\xE4\xB8",
                                                "\xF0\x9F\x98", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xBF",
                                                "\xE0\x80\x80", "\xF5\x80\x80\x80", "\xC1\xBF", "\xE1\x80\x7F",
                                                "\xF1\x80\x80\x7F", "\xE0\x9F\x80", "\xED\xBF\x80", "\xF0\x8F\x80\x80",
                                                "\x81\xFF", "\x80\x40", "\xFF\x40"};
  static const testutil::Alphabets kGbk = {
      {20, kAscii},
      {60, {"\xA1\xB6", "\xD0\xD0", "\xCE\xAA", "\xD7\xBC", "\xD4\xF2", "\xA1\xB7", "\xB6\xD0", "\xB0\xA1", "\x81\x40",
            "\xFE\xFE", "\x81\xFE", "\xFE\x40"}},
      {20, kBad}};
  static const testutil::Alphabets kUtf8 = {
      {20, kAscii},
      {60, {"\xE4\xB8\xAD", "\xE5\x9B\xBD", "\xE4\xBA\xBA", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xE8\xA1\x8C",
            "\xB8\xAD\xE5", "\xAD\xE4", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEF\xBF\xBF",
            "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xF1\xBF\xBF\xBF"}},
      {20, kBad}};
  return e == TextEncoding::kGBK ? kGbk : kUtf8;
}

std::string RandomText(std::mt19937& rng, TextEncoding e, size_t pieces) {
  return testutil::RandomText(rng, PieceAlphabets(e), pieces);
}

// Words that are whole characters and words cut from a random text at any
// byte, which in byte mode match across character boundaries.
std::vector<std::string> RandomWords(std::mt19937& rng, TextEncoding e) {
  std::vector<std::string> words;
  const std::string source = RandomText(rng, e, 200);
  const int count = 3 + static_cast<int>(rng() % 50);
  for (int i = 0; i < count; ++i) {
    std::string w;
    if (rng() % 2) {
      w = RandomText(rng, e, 1 + rng() % 4);
    } else {
      const size_t at = rng() % source.size();
      w = source.substr(at, 1 + rng() % 6);
    }
    // The importer takes the first token of a line; keep words token-shaped.
    std::string clean;
    for (char ch : w)
      if (ch != ' ' && ch != '\n' && ch != '\t' && ch != '\r' && ch != '\0') clean += ch;
    if (!clean.empty()) words.push_back(clean);
  }
  if (words.empty()) words.push_back("a");
  return words;
}

// --- Tests -------------------------------------------------------------

TEST(CharWalksTest, EncodedCharLengthAgreesWithTheModelOnEveryPair) {
  // Every lead byte with every second byte, whole, cut at the end, and cut
  // by a window that may go on.
  for (TextEncoding e : {TextEncoding::kGBK, TextEncoding::kUTF8}) {
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        for (const char* tail : {"\x80\x80", "\x80" "a", "\xBF", "a", ""}) {
          const std::string t = std::string{static_cast<char>(a), static_cast<char>(b)} + tail;
          const auto* u = reinterpret_cast<const unsigned char*>(t.data());
          ASSERT_EQ(EncodedCharLength(e, u, 0, t.size(), true), model::CharLength(e, t, 0))
              << TextEncodingName(e) << " " << a << " " << b << " +" << std::strlen(tail);
          const size_t cut = EncodedCharLength(e, u, 0, t.size(), false);
          if (cut != 0) {
            ASSERT_EQ(cut, model::CharLength(e, t, 0));
          }
        }
        const std::string lone(1, static_cast<char>(a));
        ASSERT_EQ(EncodedCharLength(e, reinterpret_cast<const unsigned char*>(lone.data()), 0, 1, true), 1u);
      }
    }
  }
}

TEST(CharWalksTest, SegmentationMatchesTheModelOnRandomDictionariesAndTexts) {
  // Each text under its encoding and as bytes; a double-byte dictionary
  // reads pairs as bytes and under an encoding only inside a character.
  for (int seed = 1; seed <= 600; ++seed) {
    std::mt19937 rng(seed);
    const TextEncoding e = seed % 2 ? TextEncoding::kGBK : TextEncoding::kUTF8;
    const int mode = seed % 3 == 0 ? CPDAT::kDoubleByte : CPDAT::kByte;
    const auto d = testutil::MakeDict<CPDAT>(RandomWords(rng, e), mode);
    model::LiteralPdat m(mode);
    model::Mirror(*d, m);
    std::string text = RandomText(rng, e, rng() % 60);
    if (rng() % 4 == 0) text += e == TextEncoding::kGBK ? "\xD0" : "\xE4\xB8";  // lead byte(s) at the end
    for (TextEncoding walk : {e, TextEncoding::kBytes}) {
      ASSERT_EQ(model::SegmentDifference(*d, m, walk, text), "") << "seed " << seed << " mode " << mode;
    }
    // A word token carries the id the dictionary gives it.
    std::vector<char> out;
    std::vector<size_t> ends;
    std::vector<int32_t> ids;
    ASSERT_TRUE(MaxMatchSegmentEncoded(*d, e, text.data(), text.size(), out, &ends, &ids));
    for (size_t k = 0, from = 0; k < ends.size(); from = ends[k++])
      if (ids[k] >= 0) {
        ASSERT_EQ(ids[k], d->SearchN(text.data() + from, static_cast<uint32_t>(ends[k] - from))) << "seed " << seed;
      }
  }
}

TEST(CharWalksTest, KnownCases) {
  // 《行为准则》 in GBK with a byte-mode dictionary holding 行为, 准则 and the
  // words a byte walk finds across the characters (缎 = B6 D0, 形 = D0 CE).
  const std::vector<std::string> gbkWords = {"\xD0\xD0\xCE\xAA", "\xD7\xBC\xD4\xF2", "\xB6\xD0", "\xD0\xCE"};
  const std::string gbk = "\xA1\xB6\xD0\xD0\xCE\xAA\xD7\xBC\xD4\xF2\xA1\xB7";
  // An unknown one-byte character takes the ASCII run behind it; a known
  // two-byte one that begins no word takes nothing.
  const std::vector<std::string> utfWords = {"\xE4\xB8\xAD\xE5\x9B\xBD", "\xE4\xB8\xAD\xE6"};
  const std::string utf = "\xE4\xB8\xAD\x80" "xyz.\xE4\xB8\xAD\xE5\x9B\xBD" "ab\xE4\xB8";
  struct Case {
    const std::vector<std::string>& words;
    TextEncoding encoding;
    const std::string& text;
    std::vector<std::string> tokens;
  } cases[] = {
      {gbkWords, TextEncoding::kBytes, gbk, {"\xA1", "\xB6\xD0", "\xD0\xCE", "\xAA", "\xD7\xBC\xD4\xF2", "\xA1", "\xB7"}},
      {gbkWords, TextEncoding::kGBK, gbk, {"\xA1\xB6", "\xD0\xD0\xCE\xAA", "\xD7\xBC\xD4\xF2", "\xA1\xB7"}},
      {utfWords, TextEncoding::kUTF8, utf,
       {"\xE4\xB8\xAD", "\x80" "xyz", ".", "\xE4\xB8\xAD\xE5\x9B\xBD", "ab", "\xE4", "\xB8"}},
  };
  for (const Case& c : cases) {
    const auto d = testutil::MakeDict<CPDAT>(c.words);
    std::string want;
    for (const std::string& token : c.tokens) want += token + "\t";
    std::vector<char> out;
    ASSERT_TRUE(MaxMatchSegmentEncoded(*d, c.encoding, c.text.data(), c.text.size(), out));
    EXPECT_EQ(std::string(out.data()), want) << TextEncodingName(c.encoding);
    // The model reads the rule the same way.
    model::LiteralPdat m(CPDAT::kByte);
    model::Mirror(*d, m);
    EXPECT_EQ(model::Segment(m, c.encoding, c.text).Output(c.text), want) << TextEncodingName(c.encoding);
  }
}

TEST(CharWalksTest, PrefixesEndOnCharacterBoundaries) {
  const auto d = testutil::MakeDict<CPDAT>({"\xD0", "\xD0\xD0", "\xD0\xD0\xCE", "\xD0\xD0\xCE\xAA"});
  const std::string text = "\xD0\xD0\xCE\xAA\xD7";
  using Prefixes = std::vector<std::pair<size_t, int32_t>>;
  EXPECT_EQ(CommonPrefixesEncoded(*d, TextEncoding::kBytes, text.data(), text.size()),
            (Prefixes{{1, 0}, {2, 1}, {3, 2}, {4, 3}}));
  EXPECT_EQ(CommonPrefixesEncoded(*d, TextEncoding::kGBK, text.data(), text.size()), (Prefixes{{2, 1}, {4, 3}}));
  // In UTF-8 the two D0 are ill-formed, one character each, and CE AA is one.
  EXPECT_EQ(CommonPrefixesEncoded(*d, TextEncoding::kUTF8, text.data(), text.size()),
            (Prefixes{{1, 0}, {2, 1}, {4, 3}}));
}

TEST(CharWalksTest, NormalisingModeIsRefusedUnderAnEncoding) {
  const auto d = testutil::MakeDict<CPDAT>({"ab"}, CPDAT::kNormalising);
  std::vector<char> out;
  EXPECT_TRUE(CanSegmentEncoded(*d, TextEncoding::kBytes));
  EXPECT_FALSE(CanSegmentEncoded(*d, TextEncoding::kGBK));
  EXPECT_FALSE(MaxMatchSegmentEncoded(*d, TextEncoding::kUTF8, "ab", 2, out));
  SegmentStreamOptions o;
  o.encoding = TextEncoding::kGBK;
  std::FILE* in = std::tmpfile();
  std::fputs("ab", in);
  std::rewind(in);
  bool opened = false;
  EXPECT_EQ(SegmentStream(*d, in, [&]() -> std::FILE* { opened = true; return nullptr; }, o), -1);
  EXPECT_FALSE(opened);
  std::fclose(in);
}

TEST(CharWalksTest, StreamedWindowsAndThreadsGiveTheModelsTokens) {
  // Windows that cut characters, pieces that start inside one.
  for (int seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    const TextEncoding e = seed % 2 ? TextEncoding::kGBK : TextEncoding::kUTF8;
    const auto d = testutil::MakeDict<CPDAT>(RandomWords(rng, e), seed % 3 == 0 ? CPDAT::kDoubleByte : CPDAT::kByte);
    std::string text = RandomText(rng, e, 50 + rng() % 400);
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    model::LiteralPdat m(d->GetMode());
    model::Mirror(*d, m);
    const std::string want = model::Segment(m, e, text).Output(text) + "\n";
    // Threads start per window: the tiny windows run on few of them.
    struct Cut {
      size_t window;
      unsigned threads;
    } cuts[] = {{1, 1}, {2, 1}, {3, 2}, {size_t{1} + rng() % 100, 3}, {size_t{1} << 20, 3}, {size_t{1} << 20, 1}};
    for (const Cut& cut : cuts) {
      const size_t window = cut.window;
      const unsigned threads = cut.threads;
      SegmentStreamOptions o;
      o.window = window;
      o.threads = threads;
      o.minPiece = 1;
      o.encoding = e;
      const std::string got = testutil::Streamed(*d, text, o);
      if (text.empty()) {
        ASSERT_EQ(got, "<empty>") << "seed " << seed;
        continue;
      }
      ASSERT_EQ(got, want) << "seed " << seed << " window " << window << " threads " << threads;
    }
  }
}

}  // namespace
