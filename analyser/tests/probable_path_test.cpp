// The most probable path against a literal model written from its rule, on
// seeded random dictionaries, frequencies and texts in all three encodings
// (ill-formed bytes, unknown characters, zero frequencies, ties); and the
// cases that show the rule by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dict_builder.h"
#include "pdat.h"
#include "probable_path.h"
#include "random_text.h"
#include "text_encoding.h"

namespace {

// --- The model ---------------------------------------------------------

struct ModelDict {
  std::map<std::string, int32_t> freq;  // every word of the dictionary
  int64_t total;
  int mode;                             // of the trie: which bytes make a character under bytes
  TextEncoding encoding;
};

// The characters of the text: whole characters of the encoding, or under
// bytes the trie's units (mode 0: a byte from 0x80 with the one after it,
// unless it is the last).
std::vector<size_t> ModelBoundaries(const ModelDict& d, const std::string& t) {
  std::vector<size_t> at;
  const auto* u = reinterpret_cast<const unsigned char*>(t.data());
  for (size_t p = 0; p < t.size();) {
    at.push_back(p);
    if (d.encoding != TextEncoding::kBytes) p += EncodedCharLength(d.encoding, u, p, t.size(), true);
    else p += d.mode == CPDAT::kDoubleByte && u[p] >= 0x80 && p + 1 < t.size() ? 2 : 1;
  }
  at.push_back(t.size());
  return at;
}

// Tokens of the most probable path, as the text reads them: route[i] is the
// best (weight, end) from boundary i; every substring that ends on a
// boundary and is a word with a frequency above 0 is a candidate; else the
// character alone, counting 1; weights log(f) - log(total) summed right to
// left; of equal weights the larger end.
std::vector<std::string> ModelCut(const ModelDict& d, const std::string& t) {
  const std::vector<size_t> at = ModelBoundaries(d, t);
  const size_t k = at.size() - 1;
  std::vector<double> weight(k + 1, 0.0);
  std::vector<size_t> next(k + 1, 0);
  for (size_t i = k; i-- > 0;) {
    bool any = false;
    for (size_t j = i + 1; j <= k; ++j) {
      auto w = d.freq.find(t.substr(at[i], at[j] - at[i]));
      if (w == d.freq.end() || w->second <= 0) continue;
      const double x = std::log(static_cast<double>(w->second)) - std::log(static_cast<double>(d.total)) + weight[j];
      if (!any || x > weight[i] || (x == weight[i] && j > next[i])) weight[i] = x, next[i] = j;
      any = true;
    }
    if (!any) weight[i] = std::log(1.0) - std::log(static_cast<double>(d.total)) + weight[i + 1], next[i] = i + 1;
  }
  std::vector<std::string> tokens;
  for (size_t i = 0; i < k; i = next[i]) tokens.push_back(t.substr(at[i], at[next[i]] - at[i]));
  return tokens;
}

// --- The library -------------------------------------------------------

struct Built {
  std::unique_ptr<CPDAT> dict;
  std::vector<int32_t> table;
};

Built Build(const ModelDict& d) {
  Built b;
  std::vector<std::string> words;
  for (const auto& w : d.freq) words.push_back(w.first);
  b.dict = testutil::MakeDict<CPDAT>(words, d.mode);
  b.table.assign(static_cast<size_t>(b.dict->GetSize()) + 1, 0);
  for (const auto& w : d.freq) {
    const int32_t id = b.dict->Search(w.first.c_str());
    EXPECT_GE(id, 0) << w.first;
    if (id >= 0) b.table[static_cast<size_t>(id)] = w.second;
  }
  return b;
}

std::vector<std::string> LibraryCut(const Built& b, const ModelDict& d, const std::string& t,
                                    std::vector<int32_t>* ids = nullptr) {
  ProbablePath path(*b.dict, b.table, d.total, d.encoding);
  std::vector<size_t> ends;
  path.Cut(t.data(), t.size(), ends, ids);
  std::vector<std::string> tokens;
  size_t from = 0;
  for (size_t e : ends) tokens.push_back(t.substr(from, e - from)), from = e;
  return tokens;
}

std::string Show(const std::vector<std::string>& tokens) {
  std::string s;
  for (const std::string& t : tokens) {
    for (unsigned char c : t) {
      char hex[8];
      std::snprintf(hex, sizeof hex, c >= 0x21 && c < 0x7F ? "%c" : "\\x%02X", c);
      s += hex;
    }
    s += '|';
  }
  return s;
}

// --- Hand cases ----------------------------------------------------------

TEST(ProbablePath, HandCases) {
  const auto B = TextEncoding::kBytes;
  const auto U = TextEncoding::kUTF8;
  struct Case {
    const char* name;
    std::map<std::string, int32_t> freq;
    int64_t total;
    TextEncoding encoding;
    std::string text;
    std::vector<std::string> tokens;
  } cases[] = {
      // Forward maximum matching takes 研究生 and leaves 命; the path
      // 研究|生命 weighs more.
      {"longest word loses", {{"研究生", 100}, {"研究", 500}, {"生命", 500}, {"生", 50}, {"命", 20}}, 10000, U,
       "研究生命", {"研究", "生命"}},
      {"longest word wins when frequent", {{"研究生", 5000}, {"研究", 10}, {"生命", 10}, {"命", 1000}}, 10000, U,
       "研究生命", {"研究生", "命"}},
      // With a total of 1, ab weighs log 4 and a|b log 2 + log 2: equal.
      {"tie goes to the longer token", {{"ab", 4}, {"a", 2}, {"b", 2}}, 1, B, "ab", {"ab"}},
      {"no tie: the two tokens weigh more", {{"ab", 3}, {"a", 2}, {"b", 2}}, 1, B, "ab", {"a", "b"}},
      // A word of frequency 0 is no candidate; where nothing else begins,
      // its first character stands alone and counts as 1.
      {"zero frequency is no candidate", {{"ab", 0}, {"a", 1}, {"b", 1}}, 10, B, "ab", {"a", "b"}},
      {"zero frequency, nothing else", {{"ab", 0}}, 10, B, "abab", {"a", "b", "a", "b"}},
      {"negative frequency is no candidate", {{"ab", -5}, {"b", 3}}, 10, B, "ab", {"a", "b"}},
      {"unknown characters stand alone", {{"ab", 5}}, 10, B, "xaby", {"x", "ab", "y"}},
      // Under utf-8 an ill-formed byte is a character of its own; the
      // 3-byte character stays whole although no word holds it.
      {"ill-formed utf-8", {{"a", 5}}, 10, U, "\xE4\xB8" "a\xE4\xB8\xAD\xFF", {"\xE4", "\xB8", "a", "\xE4\xB8\xAD", "\xFF"}},
      // Under gbk a word must end on a character boundary: b\xB0 would end
      // inside the character \xB0\xA1.
      {"gbk boundary", {{"b\xB0", 50}, {"b", 1}}, 100, TextEncoding::kGBK, "b\xB0\xA1", {"b", "\xB0\xA1"}},
      {"empty text", {{"a", 1}}, 10, B, "", {}},
  };
  for (const Case& c : cases) {
    const ModelDict d{c.freq, c.total, CPDAT::kByte, c.encoding};
    const Built b = Build(d);
    EXPECT_EQ(Show(LibraryCut(b, d, c.text)), Show(c.tokens)) << c.name;
    EXPECT_EQ(Show(ModelCut(d, c.text)), Show(c.tokens)) << c.name << " (model)";
  }
}

TEST(ProbablePath, IdsOfTokens) {
  const ModelDict d{{{"ab", 5}, {"c", 0}}, 10, CPDAT::kByte, TextEncoding::kBytes};
  const Built b = Build(d);
  std::vector<int32_t> ids;
  EXPECT_EQ(Show(LibraryCut(b, d, "abcx", &ids)), "ab|c|x|");
  // c is a word of frequency 0: it is cut as a character but keeps its id.
  EXPECT_EQ(ids, (std::vector<int32_t>{b.dict->Search("ab"), b.dict->Search("c"), -1}));
}

// --- Random cases ----------------------------------------------------------

// Pieces texts and words are made of, per encoding: well-formed characters,
// ill-formed bytes, and lead bytes that can pair across a word's end.
std::vector<std::string> Pieces(TextEncoding e) {
  if (e == TextEncoding::kGBK) return {"a", "b", "1", "\xB0\xA1", "\xB0\xA2", "\xC4\xE3", "\x81", "\x81\x40", "\xFF", "\xB0"};
  if (e == TextEncoding::kUTF8)
    return {"a", "b", "\xE4\xB8\xAD", "\xE6\x96\x87", "\xC3\xA9", "\xE4\xB8", "\xAD", "\xF0\x9F\x98\x80", "\xC0", "\xED\xA0\x80"};
  return {"a", "b", "c", "\xB0", "\xA1", "\xB0\xA1", "\x81", "1"};
}

// Up to maxPieces pieces.
std::string RandomText(std::mt19937& rng, const std::vector<std::string>& pieces, size_t maxPieces) {
  const size_t n = rng() % (maxPieces + 1);
  return testutil::RandomText(rng, pieces, n);
}

void RandomCases(TextEncoding encoding, int mode, uint32_t seed) {
  std::mt19937 rng(seed);
  const std::vector<std::string> pieces = Pieces(encoding);
  for (int round = 0; round < 300; ++round) {
    ModelDict d{{}, 0, mode, encoding};
    const size_t words = 1 + rng() % 12;
    int64_t sum = 0;
    while (d.freq.size() < words) {
      std::string w = RandomText(rng, pieces, 3);
      if (w.empty()) continue;
      // Small frequencies make equal weights, and so ties, common.
      const int32_t f = rng() % 4 == 0 ? 0 : static_cast<int32_t>(1 + rng() % (rng() % 2 ? 4 : 1000));
      d.freq[w] = f;
      sum += f;
    }
    d.total = rng() % 3 == 0 ? 1 + rng() % 8 : sum + 1 + rng() % 100;
    const Built b = Build(d);
    for (int k = 0; k < 10; ++k) {
      const std::string text = RandomText(rng, pieces, 12);
      ASSERT_EQ(Show(LibraryCut(b, d, text)), Show(ModelCut(d, text)))
          << "seed " << seed << " round " << round << " text " << Show({text});
    }
  }
}

TEST(ProbablePath, MatchesModelOnRandomCases) {
  RandomCases(TextEncoding::kBytes, CPDAT::kByte, 1);
  RandomCases(TextEncoding::kBytes, CPDAT::kDoubleByte, 2);
  RandomCases(TextEncoding::kGBK, CPDAT::kByte, 3);
  RandomCases(TextEncoding::kUTF8, CPDAT::kByte, 4);
}

}  // namespace
