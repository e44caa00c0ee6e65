// The automaton against the literal model on seeded random terms and texts,
// in each character scheme, with byte pools chosen so that terms often sit
// across character boundaries, characters of every shape take every kind of
// code, and texts hold bytes no term starts with (the skip and the
// two-byte filter) or holds at all (characters without a code).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "automaton.h"
#include "literal_scan.h"

namespace {

using termsift::CharScheme;
using termsift::CTermAutomaton;
using termsift_test::LiteralHit;
using termsift_test::Scheme;

std::vector<LiteralHit> AutomatonScan(const std::string& text, const std::vector<std::string>& terms,
                                      CharScheme scheme) {
  CTermAutomaton a;
  a.Build(terms, scheme);
  std::vector<LiteralHit> hits;
  a.Scan(text.data(), text.size(), [&](std::size_t offset, std::int32_t id) {
    hits.push_back({offset, terms[static_cast<std::size_t>(id)]});
  });
  return hits;
}

// The text handed over in pieces of 1 to maxPiece bytes, as a reader hands
// a file: what the scan still needs is kept in front of the next piece.
std::vector<LiteralHit> PiecewiseScan(const std::string& text, const std::vector<std::string>& terms,
                                      CharScheme scheme, std::mt19937& rng, std::size_t maxPiece) {
  CTermAutomaton a;
  a.Build(terms, scheme);
  std::vector<LiteralHit> hits;
  std::size_t base = 0;
  auto onHit = [&](std::size_t offset, std::int32_t id) {
    hits.push_back({base + offset, terms[static_cast<std::size_t>(id)]});
  };
  CTermAutomaton::Cursor cursor;
  std::string window;
  for (std::size_t fed = 0; fed < text.size();) {
    std::size_t n = std::min(std::uniform_int_distribution<std::size_t>(1, maxPiece)(rng), text.size() - fed);
    window.append(text, fed, n);
    fed += n;
    std::size_t keep = a.ScanPiece(window.data(), window.size(), false, cursor, onHit);
    EXPECT_LE(keep, window.size());
    CTermAutomaton::Rebase(cursor, keep);
    base += keep;
    window.erase(0, keep);
  }
  a.ScanPiece(window.data(), window.size(), true, cursor, onHit);
  return hits;
}

std::string Render(const std::vector<LiteralHit>& hits) {
  std::string s;
  for (const auto& h : hits) {
    s += std::to_string(h.offset) + ":";
    for (unsigned char c : h.term) s += "0123456789ABCDEF"[c >> 4], s += "0123456789ABCDEF"[c & 15];
    s += ' ';
  }
  return s;
}

struct SchemeCase {
  const char* name;
  CharScheme scheme;
  Scheme model;
  std::string pool;       // bytes drawn for terms and texts
  std::string textExtra;  // bytes drawn for texts only
};

const SchemeCase kSchemes[] = {
    // leads, trails that are ASCII (0x40 '@', 0x61 'a'), a byte that is a
    // trail only in GBK (0x80), one that never is (0x7F)
    {"gbk", CharScheme::kGbk, Scheme::kGbk, std::string("a@\x81\xB0\xFE\x80\x7F\xA1", 8), std::string("z\xB0\x00", 3)},
    {"big5", CharScheme::kBig5, Scheme::kBig5, std::string("a@\x81\xA4\xFE\x80\x7F\xA1", 8), std::string("z\xA4\x00", 3)},
    // ASCII, lead bytes of two, three and four bytes, continuation bytes
    // (also stray ones, and runs longer than a character)
    {"utf8", CharScheme::kUtf8, Scheme::kUtf8, std::string("ab\xE4\xB8\xAD\xC3\xBF\x80\xF0\x9F", 10),
     std::string("z\xE4\x00", 3)},
    // mostly three-byte characters (several leads, continuations that make
    // different code points), some cut short or run long by the pick
    {"utf8_cjk", CharScheme::kUtf8, Scheme::kUtf8, std::string("\xE4\xE9\xEF\xB8\xAD\x96\x87\xBC\x8C\xAD\xB8\x96Q", 13),
     std::string("\xE4\xB8\x80\xE6z", 5)},
};

void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }

std::string RandomBytes(std::mt19937& rng, const std::string& pool, std::size_t maxLen, std::size_t minLen) {
  std::uniform_int_distribution<std::size_t> len(minLen, maxLen), pick(0, pool.size() - 1);
  std::string s(len(rng), '\0');
  for (char& c : s) c = pool[pick(rng)];
  return s;
}

class AutomatonModelTest : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(AutomatonModelTest, MatchesLiteralModelOnRandomInputs) {
  const SchemeCase& sc = GetParam();
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> terms;
    std::size_t n = std::uniform_int_distribution<std::size_t>(0, 12)(rng);
    for (std::size_t i = 0; i < n; ++i) {
      std::string t = RandomBytes(rng, sc.pool, 5, 1);
      if (std::find(terms.begin(), terms.end(), t) == terms.end()) terms.push_back(t);
    }
    std::string text = RandomBytes(rng, sc.pool + sc.textExtra, 80, 0);
    auto expected = termsift_test::LiteralScan(text, terms, sc.model);
    auto actual = AutomatonScan(text, terms, sc.scheme);
    ASSERT_EQ(Render(expected), Render(actual)) << sc.name << " seed " << seed;
    // In pieces: cuts inside terms and inside characters.
    for (std::size_t maxPiece : {1, 2, 5, 16}) {
      ASSERT_EQ(Render(expected), Render(PiecewiseScan(text, terms, sc.scheme, rng, maxPiece)))
          << sc.name << " seed " << seed << " pieces up to " << maxPiece;
    }
  }
}

TEST_P(AutomatonModelTest, LargeDictionaryMatchesLiteralModel) {
  const SchemeCase& sc = GetParam();
  std::mt19937 rng(77);
  std::vector<std::string> terms;
  std::set<std::string> seen;
  while (terms.size() < 20000) {
    std::string t = RandomBytes(rng, sc.pool, 9, 1);
    if (seen.insert(t).second) terms.push_back(t);
  }
  std::string text = RandomBytes(rng, sc.pool + sc.textExtra, 20000, 20000);
  auto expected = termsift_test::LiteralScan(text, terms, sc.model);
  EXPECT_GT(expected.size(), 1000u);
  EXPECT_EQ(Render(expected), Render(AutomatonScan(text, terms, sc.scheme))) << sc.name;
}

// Long terms sharing long stretches: deep failure chains, and paths that
// run far past a term before they fail.
TEST_P(AutomatonModelTest, LongTermsWithSharedStretchesMatchLiteralModel) {
  const SchemeCase& sc = GetParam();
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    const std::string unit = RandomBytes(rng, sc.pool, 3, 1);
    std::vector<std::string> terms;
    for (int i = 0; i < 6; ++i) {
      std::string t;
      for (std::size_t k = std::uniform_int_distribution<std::size_t>(1, 60)(rng); k > 0; --k) t += unit;
      t += RandomBytes(rng, sc.pool, 2, 0);
      if (std::find(terms.begin(), terms.end(), t) == terms.end()) terms.push_back(t);
    }
    std::string text;
    while (text.size() < 2000) {
      for (std::size_t k = std::uniform_int_distribution<std::size_t>(0, 80)(rng); k > 0; --k) text += unit;
      text += RandomBytes(rng, sc.pool + sc.textExtra, 3, 0);
    }
    auto expected = termsift_test::LiteralScan(text, terms, sc.model);
    ASSERT_EQ(Render(expected), Render(AutomatonScan(text, terms, sc.scheme))) << sc.name << " seed " << seed;
    for (std::size_t maxPiece : {3, 97}) {
      ASSERT_EQ(Render(expected), Render(PiecewiseScan(text, terms, sc.scheme, rng, maxPiece)))
          << sc.name << " seed " << seed << " pieces up to " << maxPiece;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Schemes, AutomatonModelTest, ::testing::ValuesIn(kSchemes),
                         [](const auto& info) { return std::string(info.param.name); });

// More distinct characters than 16-bit codes hold: every three-byte shape
// and every two-byte UTF-8 character, so some codes need the wide table.
TEST(AutomatonTest, MoreCharactersThanShortCodesMatchLiteralModel) {
  std::vector<std::string> terms;
  for (unsigned lead = 0xE0; lead <= 0xEF; ++lead)
    for (unsigned b1 = 0x80; b1 <= 0xBF; ++b1)
      for (unsigned b2 = 0x80; b2 <= 0xBF; ++b2)
        terms.push_back({static_cast<char>(lead), static_cast<char>(b1), static_cast<char>(b2)});
  for (unsigned lead = 0xC0; lead <= 0xDF; ++lead)
    for (unsigned b1 = 0x80; b1 <= 0xBF; ++b1) terms.push_back({static_cast<char>(lead), static_cast<char>(b1)});
  // Two-character terms too, so that deeper cells use the wide codes.
  std::mt19937 rng(5);
  std::uniform_int_distribution<std::size_t> pick(0, terms.size() - 1);
  const std::size_t single = terms.size();
  for (int i = 0; i < 3000; ++i) terms.push_back(terms[pick(rng)] + terms[pick(rng)]);
  std::sort(terms.begin() + static_cast<std::ptrdiff_t>(single), terms.end());
  terms.erase(std::unique(terms.begin() + static_cast<std::ptrdiff_t>(single), terms.end()), terms.end());
  std::string text;
  for (int i = 0; i < 6000; ++i) {
    // Often a pair that is a term, else any character, now and then ASCII.
    std::size_t k = std::uniform_int_distribution<std::size_t>(0, 9)(rng);
    if (k < 3) text += terms[single + pick(rng) % (terms.size() - single)];
    else if (k < 9) text += terms[pick(rng)];
    else text += 'x';
  }
  auto expected = termsift_test::LiteralScan(text, terms, Scheme::kUtf8);
  EXPECT_EQ(Render(expected), Render(AutomatonScan(text, terms, CharScheme::kUtf8)));
  for (std::size_t maxPiece : {5, 4096}) {
    EXPECT_EQ(Render(expected), Render(PiecewiseScan(text, terms, CharScheme::kUtf8, rng, maxPiece)))
        << "pieces up to " << maxPiece;
  }
}

TEST(AutomatonTest, HandPickedCases) {
  struct Case {
    const char* what;
    CharScheme scheme;
    std::vector<std::string> terms;
    std::string text;
    std::string expected;  // Render() of the hits
  } cases[] = {
      {"leftmost beats longer later", CharScheme::kUtf8, {"ab", "bcdef"}, "abcdef", "0:6162 "},
      {"longest at the same start", CharScheme::kUtf8, {"a", "abc", "ab"}, "abcab", "0:616263 3:6162 "},
      {"match passed on a failure link", CharScheme::kUtf8, {"abcd", "bc"}, "abcx", "1:6263 "},
      {"no terms", CharScheme::kGbk, {}, "abc", ""},
      {"empty text", CharScheme::kGbk, {"a"}, "", ""},
      {"gbk: trail+lead is no character", CharScheme::kGbk, {"\xD0\xB9"}, "\xD6\xD0\xB9\xFA", ""},
      {"gbk: ASCII trail is inside", CharScheme::kGbk, {"@"}, "\xB0@@", "2:40 "},
      {"gbk: lone lead before ASCII", CharScheme::kGbk, {"\xB0", "!"}, "\xB0!", "0:B0 1:21 "},
      {"gbk: term ends mid character", CharScheme::kGbk, {"a\xB0"}, "a\xB0\xA1", ""},
      {"big5: 0x80 is no trail", CharScheme::kBig5, {"\x80"}, "\xA4\x80", "1:80 "},
      {"gbk: 0x80 is a trail", CharScheme::kGbk, {"\x80"}, "\xA4\x80", ""},
      {"utf8: continuation bytes never start", CharScheme::kUtf8, {"\xB8\xAD"}, "\xE4\xB8\xAD", ""},
      // Runs of eight and more bytes that start nothing, with bytes between
      // the lowest and highest ASCII start bytes and lead bytes that start
      // no term among them, and start bytes at both ends of ASCII.
      {"utf8: skip past bytes inside the start range", CharScheme::kUtf8, {"A", "Z"},
       "MMMMMMMMMMMMMMMMZ\xC3\xA9MMMMMMMMA", "16:5A 27:41 "},
      {"utf8: NUL and DEL start terms", CharScheme::kUtf8, {std::string(1, '\0'), "\x7F"},
       std::string("zzzzzzzzz\x7Fzzzzzzzz\0zzzzzzzzzzzzzzzz", 35), "9:7F 18:00 "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, Render(AutomatonScan(c.text, c.terms, c.scheme))) << c.what;
}

}  // namespace
