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
#include "pdat.h"
#include "segment_stream.h"
#include "text_encoding.h"

namespace {

// --- The model ---------------------------------------------------------

// GBK: a byte 0x81-0xFE followed by a byte 0x40-0xFE other than 0x7F is one
// character; every other byte is one.
size_t ModelGbkLength(const std::string& t, size_t p) {
  const unsigned a = static_cast<unsigned char>(t[p]);
  if (p + 1 < t.size()) {
    const unsigned b = static_cast<unsigned char>(t[p + 1]);
    if (a >= 0x81 && a <= 0xFE && b >= 0x40 && b <= 0xFE && b != 0x7F) return 2;
  }
  return 1;
}

// UTF-8: decode the sequence the lead byte announces; it is one character
// only when all of it is there, every trail byte is 10xxxxxx, and the value
// is neither overlong, a surrogate nor above U+10FFFF.
size_t ModelUtf8Length(const std::string& t, size_t p) {
  const unsigned a = static_cast<unsigned char>(t[p]);
  size_t len;
  uint32_t v;
  if (a < 0x80) return 1;
  if ((a & 0xE0) == 0xC0) len = 2, v = a & 0x1F;
  else if ((a & 0xF0) == 0xE0) len = 3, v = a & 0x0F;
  else if ((a & 0xF8) == 0xF0) len = 4, v = a & 0x07;
  else return 1;
  if (p + len > t.size()) return 1;
  for (size_t k = 1; k < len; ++k) {
    const unsigned c = static_cast<unsigned char>(t[p + k]);
    if ((c & 0xC0) != 0x80) return 1;
    v = v << 6 | (c & 0x3F);
  }
  static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[len] || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) return 1;
  return len;
}

size_t ModelCharLength(TextEncoding e, const std::string& t, size_t p) {
  if (e == TextEncoding::kGBK) return ModelGbkLength(t, p);
  if (e == TextEncoding::kUTF8) return ModelUtf8Length(t, p);
  return 1;
}

bool ModelDelimiter(unsigned char b) { return b && std::strchr(" \t-_,.:/~#%^*()", b) != nullptr; }

// Command 6's token rules with "character" read as a whole encoded
// character: its units are what NextChar reads inside it, the walk steps
// over all of them, it is unknown when one of them has no dense index, and
// a word counts only at its end.
std::vector<std::string> ModelSegment(const CPDAT& d, TextEncoding e, const std::string& text) {
  const PDATCell* cells = d.Cells();
  const int32_t* codeIndex = d.CodeIndex();
  const int64_t size = d.GetSize();
  const size_t n = text.size();
  std::vector<std::string> tokens;
  size_t p = 0, s = 0, m = 0;
  int64_t b = 0, c = -2;
  auto restart = [&] { b = 0, c = -2, m = 0; };
  auto extend = [&](std::string& token) {
    while (p < n && static_cast<unsigned char>(text[p]) < 0x80 && !ModelDelimiter(text[p])) token += text[p++];
  };
  while (true) {
    if (p >= n) {
      if (s >= n || m == 0) break;
      tokens.push_back(text.substr(s, m));
      s += m;
      p = s;
      restart();
      if (p >= n) break;
    }
    const size_t start = p, L = ModelCharLength(e, text, p);
    const size_t end = start + L;
    p = end;
    std::vector<int32_t> units;
    bool unknown = false;
    for (size_t q = start; q < end;) {
      int32_t consumed;
      units.push_back(codeIndex[d.NextChar(text.data(), q, end, consumed)]);
      if (units.back() == -1) unknown = true;
      q += static_cast<size_t>(consumed);
    }
    if (unknown) {
      if (m > 0) tokens.push_back(text.substr(s, m));
      s += m;
      if (s < start) {
        p = s;
        restart();
        continue;
      }
      std::string token = text.substr(start, L);
      if (L == 1 && !ModelDelimiter(text[start])) extend(token);
      tokens.push_back(token);
      restart();
      s = p;
      continue;
    }
    bool stepped = true;
    int64_t t = -1;
    for (int32_t index : units) {
      t = b + index;
      if (t > size || t < 0 || cells[t].check != c) {
        stepped = false;
        break;
      }
      c = t;
      b = cells[t].base < 0 ? -static_cast<int64_t>(cells[t].base) : cells[t].base;
    }
    if (!stepped) {
      if (m > 0) {
        tokens.push_back(text.substr(s, m));
        p = s + m;
      } else {
        std::string token = text.substr(start, L);
        if (L == 1 && static_cast<unsigned char>(text[start]) < 0x80 && !ModelDelimiter(text[start])) extend(token);
        tokens.push_back(token);
      }
      restart();
      s = p;
      continue;
    }
    const int64_t B = cells[t].base;
    if (B < 0) {
      m = p - s;
      if (-B == t) {
        tokens.push_back(text.substr(s, m));
        restart();
        s = p;
      } else {
        b = -B;
      }
    } else {
      if (m == 0) m = L;
      b = B;
    }
  }
  return tokens;
}

// --- Random material ---------------------------------------------------

// Characters of both encodings, ASCII and delimiters, and the bytes that
// make ill-formed or ambiguous text: lone lead and trail bytes, a GBK lead
// before 0x7F or a space, UTF-8 sequences cut short, overlong, surrogate.
std::string RandomPiece(std::mt19937& rng, TextEncoding e) {
  static const char* kGbk[] = {"\xA1\xB6", "\xD0\xD0", "\xCE\xAA", "\xD7\xBC", "\xD4\xF2", "\xA1\xB7",
                               "\xB6\xD0", "\xB0\xA1", "\x81\x40", "\xFE\xFE"};
  static const char* kUtf8[] = {"\xE4\xB8\xAD", "\xE5\x9B\xBD", "\xE4\xBA\xBA", "\xC3\xA9", "\xF0\x9F\x98\x80",
                                "\xE8\xA1\x8C", "\xB8\xAD\xE5", "\xAD\xE4"};
  static const char* kBad[] = {"\x80", "\xFF", "\xA1", "\xD0", "\x81\x7F", "\xA1 ", "\xE4\xB8", "\xF0\x9F\x98",
                               "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xBF", "\xE0\x80\x80"};
  const int r = static_cast<int>(rng() % 100);
  if (r < 20) return std::string(1, "abcAB1 .-\n"[rng() % 10]);
  if (r < 80) return e == TextEncoding::kGBK ? kGbk[rng() % 10] : kUtf8[rng() % 8];
  return kBad[rng() % (sizeof kBad / sizeof *kBad)];
}

std::string RandomText(std::mt19937& rng, TextEncoding e, size_t pieces) {
  std::string t;
  for (size_t i = 0; i < pieces; ++i) t += RandomPiece(rng, e);
  return t;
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

std::vector<std::string> Tokens(const std::string& text, const std::vector<size_t>& ends) {
  std::vector<std::string> tokens;
  size_t prev = 0;
  for (size_t end : ends) {
    tokens.push_back(text.substr(prev, end - prev));
    prev = end;
  }
  return tokens;
}

std::string Show(const std::vector<std::string>& tokens) {
  std::string s;
  for (const std::string& t : tokens) {
    for (unsigned char ch : t) {
      char buf[8];
      if (ch >= 0x20 && ch < 0x7F) s += static_cast<char>(ch);
      else std::snprintf(buf, sizeof buf, "\\x%02X", ch), s += buf;
    }
    s += " | ";
  }
  return s;
}

// --- Tests -------------------------------------------------------------

TEST(CharWalksTest, EncodedCharLengthAgreesWithTheModelOnEveryPair) {
  // Every lead byte with every second byte, whole, cut at the end, and cut
  // by a window that may go on.
  for (TextEncoding e : {TextEncoding::kGBK, TextEncoding::kUTF8}) {
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        for (const char* tail : {"\x80\x80", "\xBF", "a", ""}) {
          const std::string t = std::string{static_cast<char>(a), static_cast<char>(b)} + tail;
          const auto* u = reinterpret_cast<const unsigned char*>(t.data());
          ASSERT_EQ(EncodedCharLength(e, u, 0, t.size(), true), ModelCharLength(e, t, 0))
              << TextEncodingName(e) << " " << a << " " << b << " +" << std::strlen(tail);
          const size_t cut = EncodedCharLength(e, u, 0, t.size(), false);
          if (cut != 0) {
            ASSERT_EQ(cut, ModelCharLength(e, t, 0));
          }
        }
        const std::string lone(1, static_cast<char>(a));
        ASSERT_EQ(EncodedCharLength(e, reinterpret_cast<const unsigned char*>(lone.data()), 0, 1, true), 1u);
      }
    }
  }
}

TEST(CharWalksTest, SegmentationMatchesTheModelOnRandomDictionariesAndTexts) {
  for (int seed = 1; seed <= 600; ++seed) {
    std::mt19937 rng(seed);
    const TextEncoding e = seed % 2 ? TextEncoding::kGBK : TextEncoding::kUTF8;
    const int mode = seed % 3 == 0 ? CPDAT::kDoubleByte : CPDAT::kByte;
    const std::vector<std::string> words = RandomWords(rng, e);
    const auto d = testutil::MakeDict<CPDAT>(words, mode);
    std::string text = RandomText(rng, e, rng() % 60);
    if (rng() % 4 == 0) text += e == TextEncoding::kGBK ? "\xD0" : "\xE4\xB8";  // lead byte(s) at the end
    std::vector<char> out;
    std::vector<size_t> ends;
    std::vector<int32_t> ids;
    ASSERT_TRUE(MaxMatchSegmentEncoded(*d, e, text.data(), text.size(), out, &ends, &ids));
    const std::vector<std::string> got = Tokens(text, ends), want = ModelSegment(*d, e, text);
    ASSERT_EQ(got, want) << "seed " << seed << " " << TextEncodingName(e) << " mode " << mode << "\n got  "
                         << Show(got) << "\n want " << Show(want);
    // The output is the tokens, each followed by a tab.
    std::string joined;
    for (const std::string& t : got) joined += t + "\t";
    ASSERT_EQ(std::string(out.data()), joined.substr(0, std::strlen(out.data()))) << "seed " << seed;
    ASSERT_EQ(std::memcmp(out.data(), joined.data(), joined.size()), 0) << "seed " << seed;
    // A word token carries the id the dictionary gives it.
    for (size_t k = 0; k < got.size(); ++k)
      if (ids[k] >= 0) {
        ASSERT_EQ(ids[k], d->SearchN(got[k].data(), static_cast<uint32_t>(got[k].size()))) << "seed " << seed;
      }
  }
}

TEST(CharWalksTest, ModelWithByteCharactersIsCommandSix) {
  // The model read with one-byte characters on a byte-mode dictionary is the
  // walk of MaxMatchSegment, and the bytes encoding is that walk itself.
  for (int seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    const TextEncoding e = seed % 2 ? TextEncoding::kGBK : TextEncoding::kUTF8;
    const auto d = testutil::MakeDict<CPDAT>(RandomWords(rng, e), seed % 3 == 0 ? CPDAT::kDoubleByte : CPDAT::kByte);
    const std::string text = RandomText(rng, e, rng() % 60);
    std::vector<char> out, outBytes;
    std::vector<size_t> ends, endsBytes;
    d->MaxMatchSegment(text.data(), text.size(), out, &ends);
    ASSERT_TRUE(MaxMatchSegmentEncoded(*d, TextEncoding::kBytes, text.data(), text.size(), outBytes, &endsBytes));
    ASSERT_EQ(ends, endsBytes) << "seed " << seed;
    ASSERT_EQ(std::string(out.data()), std::string(outBytes.data())) << "seed " << seed;
    if (d->GetMode() == CPDAT::kByte) {
      ASSERT_EQ(Tokens(text, ends), ModelSegment(*d, TextEncoding::kBytes, text)) << "seed " << seed;
    }
  }
}

TEST(CharWalksTest, KnownCases) {
  // 《行为准则》 in GBK with a byte-mode dictionary holding 行为, 准则 and the
  // words a byte walk finds across the characters (缎 = B6 D0, 形 = D0 CE).
  const auto d = testutil::MakeDict<CPDAT>({"\xD0\xD0\xCE\xAA", "\xD7\xBC\xD4\xF2", "\xB6\xD0", "\xD0\xCE"});
  const std::string text = "\xA1\xB6\xD0\xD0\xCE\xAA\xD7\xBC\xD4\xF2\xA1\xB7";
  struct Case {
    TextEncoding encoding;
    std::vector<std::string> tokens;
  } cases[] = {
      {TextEncoding::kBytes, {"\xA1", "\xB6\xD0", "\xD0\xCE", "\xAA", "\xD7\xBC\xD4\xF2", "\xA1", "\xB7"}},
      {TextEncoding::kGBK, {"\xA1\xB6", "\xD0\xD0\xCE\xAA", "\xD7\xBC\xD4\xF2", "\xA1\xB7"}},
  };
  for (const Case& c : cases) {
    std::vector<char> out;
    std::vector<size_t> ends;
    ASSERT_TRUE(MaxMatchSegmentEncoded(*d, c.encoding, text.data(), text.size(), out, &ends));
    EXPECT_EQ(Tokens(text, ends), c.tokens) << TextEncodingName(c.encoding);
  }
  // An unknown one-byte character takes the ASCII run behind it; a known
  // two-byte one that begins no word takes nothing.
  const auto u = testutil::MakeDict<CPDAT>({"\xE4\xB8\xAD\xE5\x9B\xBD", "\xE4\xB8\xAD\xE6"});
  const std::string utf = "\xE4\xB8\xAD\x80" "xyz.\xE4\xB8\xAD\xE5\x9B\xBD" "ab\xE4\xB8";
  std::vector<char> out;
  std::vector<size_t> ends;
  ASSERT_TRUE(MaxMatchSegmentEncoded(*u, TextEncoding::kUTF8, utf.data(), utf.size(), out, &ends));
  EXPECT_EQ(Tokens(utf, ends), (std::vector<std::string>{"\xE4\xB8\xAD", "\x80" "xyz", ".",
                                                         "\xE4\xB8\xAD\xE5\x9B\xBD", "ab", "\xE4", "\xB8"}));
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

TEST(CharWalksTest, StreamedWindowsAndThreadsGiveTheWholeTextWalk) {
  // Windows that cut characters, pieces that start inside one.
  for (int seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    const TextEncoding e = seed % 2 ? TextEncoding::kGBK : TextEncoding::kUTF8;
    const auto d = testutil::MakeDict<CPDAT>(RandomWords(rng, e), seed % 3 == 0 ? CPDAT::kDoubleByte : CPDAT::kByte);
    std::string text = RandomText(rng, e, 50 + rng() % 400);
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    std::vector<char> out;
    ASSERT_TRUE(MaxMatchSegmentEncoded(*d, e, text.data(), text.size(), out));
    const std::string want = std::string(out.data()) + "\n";
    // Threads start per window: the tiny windows run on few of them.
    struct Cut {
      size_t window;
      unsigned threads;
    } cuts[] = {{1, 1}, {2, 1}, {3, 2}, {size_t{1} + rng() % 100, 3}, {size_t{1} << 20, 3}, {size_t{1} << 20, 1}};
    for (const Cut& cut : cuts) {
      const size_t window = cut.window;
      const unsigned threads = cut.threads;
      std::FILE* in = std::tmpfile();
      std::fwrite(text.data(), 1, text.size(), in);
      std::rewind(in);
      std::FILE* fp = nullptr;
      SegmentStreamOptions o;
      o.window = window;
      o.threads = threads;
      o.minPiece = 1;
      o.encoding = e;
      const int64_t r = SegmentStream(*d, in, [&] { return fp = std::tmpfile(); }, o);
      std::fclose(in);
      std::string got;
      if (fp) {
        std::rewind(fp);
        char buf[4096];
        size_t k;
        while ((k = std::fread(buf, 1, sizeof buf, fp)) > 0) got.append(buf, k);
        std::fclose(fp);
      }
      if (text.empty()) {
        ASSERT_EQ(r, 0) << "seed " << seed;
        continue;
      }
      ASSERT_EQ(got, want) << "seed " << seed << " window " << window << " threads " << threads;
    }
  }
}

}  // namespace
