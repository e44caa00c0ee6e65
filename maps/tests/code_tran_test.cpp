#include "code_tran.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "fixtures.h"
#include "garble_pdat.h"
#include "id_maps.h"
#include "random_text.h"
#include "literal_model.h"
#include "test_util.h"

using testutil::TempDir;

namespace {

// Source words 0..9; the map sends 0..5 to readable targets (4 to two, the
// smaller one wins), 7 to -1 and 8 beyond the target list; 6 and 9 have no
// entry.
const std::vector<std::string> kWords = {"x", "y", "z", "中", "国", "中国", "无", "丢", "远", "w"};
const std::vector<std::string> kTargets = {"X", "Y", "Z", "[zhong]", "[guo]", "[zhongguo]"};
const std::map<int32_t, std::vector<int32_t>> kMap = {{0, {0}}, {1, {1}}, {2, {2}},  {3, {3}},
                                                      {4, {4, 2}}, {5, {5}}, {7, {-1}}, {8, {100}}};

// The translator's data directory with the given UTF-8 to GBK tables in
// place of the stand-in ones, for tests of a loaded translator.
bool SaveUtf8ToGbkTables(const std::string& dir, CPDAT& dict, CIDMaps& map, CWordList& list) {
  testing::internal::CaptureStdout();
  fixtures::WriteTranslatorData(dir, {"u1"}, {"g1"});
  testing::internal::GetCapturedStdout();
  return dict.Save((dir + "/UTF8.pdat").c_str()) && map.Save((dir + "/UTF2GBK.map").c_str()) &&
         list.Save((dir + "/GBK.wordlist").c_str());
}

// A dictionary of `words` and a word->target table over it: each word the
// dictionary knows maps, the first time it comes, to the target "<id>" when
// hasTarget(its index in `words`); the table both as the translator reads it
// (map, list) and as the literal model does (pairs, byId).
struct TargetTable {
  std::unique_ptr<CPDAT> dict;
  CIDMaps map;
  std::unique_ptr<CWordList> list;
  std::map<int32_t, std::vector<int32_t>> pairs;
  std::map<int32_t, std::string> byId;
};

// targetLength(id), when given, sets each target's length instead: the
// target cut from or padded behind "<id>", or -1 for a map entry to -1.
std::unique_ptr<TargetTable> MakeTargetTable(const std::vector<std::string>& words,
                                             const std::function<bool(size_t)>& hasTarget,
                                             const std::function<int(int32_t)>& targetLength = nullptr) {
  auto table = std::make_unique<TargetTable>();
  table->dict = testutil::MakeDict<CPDAT>(words);
  std::vector<std::string> targets;
  table->map.ResetPairs();
  for (size_t i = 0; i < words.size(); ++i) {
    const int32_t id = table->dict->Search(words[i].c_str());
    if (id < 0 || table->pairs.count(id) || !hasTarget(i)) continue;
    const int length = targetLength ? targetLength(id) : 0;
    if (length < 0) {
      table->pairs[id] = {-1};
      table->map.AddPair(id, -1);
      continue;
    }
    const int32_t t = static_cast<int32_t>(targets.size());
    targets.push_back("<" + std::to_string(id) + ">");
    if (targetLength) targets.back().resize(static_cast<size_t>(length), '~');
    table->byId[t] = targets.back();
    table->pairs[id] = {t};
    table->map.AddPair(id, t);
  }
  testing::internal::CaptureStdout();
  table->map.BuildMap();
  testing::internal::GetCapturedStdout();
  table->list = fixtures::MakeList(targets);
  return table;
}

class ConvertTest : public testing::Test {
 protected:
  ConvertTest() {
    dict_ = testutil::MakeDict<CPDAT>(kWords);
    list_ = fixtures::MakeList(kTargets);
    map_.ResetPairs();
    for (auto& e : kMap)
      for (int32_t t : e.second) map_.AddPair(e.first, t);
    testing::internal::CaptureStdout();
    map_.BuildMap();
    testing::internal::GetCapturedStdout();
    for (size_t i = 0; i < kTargets.size(); ++i) words_[static_cast<int32_t>(i)] = kTargets[i];
  }
  std::string Convert(const std::string& text) {
    std::string out = "old";
    const char* r = CCodeTran::Convert(text.c_str(), out, dict_.get(), &map_, list_.get());
    EXPECT_EQ(r, out.c_str());
    return out;
  }
  std::string Model(const std::string& text) { return model::Convert(text.c_str(), *dict_, kMap, words_); }

  std::unique_ptr<CPDAT> dict_;
  std::unique_ptr<CWordList> list_;
  CIDMaps map_;
  std::map<int32_t, std::string> words_;
};

TEST_F(ConvertTest, EdgeCases) {
  struct Case {
    const char* what;
    std::string text, expected;
  } cases[] = {
      {"empty", "", ""},
      {"only white space and line ends", " \t\r\n \n\t", ""},
      {"words", "xy中国z", "XY[zhongguo]Z"},
      {"smallest target wins", "国", "Z"},
      {"protected span", "^^abc^^", "abc"},
      {"unclosed span is text", "^^abc", "^^abc"},
      {"span between words", "x^^y^^z", "XyZ"},
      {"span keeps its line ends and tabs", "^^a\tb\r\nc ^^x", "a\tb\r\nc X"},
      {"span crossing into the next line", "x^^a\nb^^y", "Xa\nbY"},
      {"marker right before the line end", "x^^\ny^^", "X^^\nY^^"},
      {"first caret decides", "x^y ^^z^^", "X^Y ^^Z^^"},
      {"leading blanks of lines", "  x\n\t y", "X\nY"},
      {"CR LF gives CR", "x\r\ny", "X\rY"},
      {"blank lines collapse", "x\n\n\r\n  \ny\n", "X\nY\n"},
      {"blank after a span dropped", "^^a^^ \n x", "aX"},
      {"unknown non-ASCII joined", "x甲乙中", "X^^甲乙^^[zhong]"},
      {"known word without entry gets own run", "甲无", "^^甲^^^^无^^"},
      {"known word without entry then unknown", "无甲", "^^无甲^^"},
      {"ASCII never marked", "q x w", "q X w"},
      {"first target -1 dropped", "x丢y", "XY"},
      {"target beyond list dropped", "x远y", "XY"},
      {"BOM only at the start", "\xEF\xBB\xBFx", "X"},
      {"space in the middle kept", "x y", "X Y"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Convert(c.text), c.expected) << c.what;
    EXPECT_EQ(Model(c.text), c.expected) << c.what;
  }
  // A byte-order mark elsewhere is ordinary (unknown) text.
  EXPECT_EQ(Convert("x\xEF\xBB\xBFy"), Model("x\xEF\xBB\xBFy"));
  EXPECT_NE(Convert("x\xEF\xBB\xBFy"), "XY");
}

std::string RandomText(std::mt19937& rng) {
  static const char* kPieces[] = {"x", "y", "z", "w", "q", "中", "国", "无", "丢", "远", "甲", "乙", "^", "^^", " ",
                                  "\t", "\r", "\n", "\r\n", "\xEF\xBB\xBF", "\xB0", "ab", "中国", "-", "."};
  const size_t n = rng() % 40;
  return testutil::RandomText(rng, kPieces, n);
}

TEST_F(ConvertTest, MatchesLiteralModelOnRandomTexts) {
  std::mt19937 rng(777);
  for (int i = 0; i < 20000; ++i) {
    std::string text = RandomText(rng);
    ASSERT_EQ(Convert(text), Model(text)) << testing::PrintToString(text);
  }
}

// Texts made of the bytes the converter's short paths key on: one-byte
// tokens (ASCII, white space, a quote, bytes of characters no word begins
// with), runs of ASCII, malformed UTF-8 (lone continuation and lead bytes,
// characters cut short, also at the text's end), "^^" spans, tabs, CR/LF.
TEST_F(ConvertTest, MatchesLiteralModelOnMalformedAndMixedTexts) {
  static const char* kPieces[] = {"x",   "q",    "abc",     " ",     "  ",  "\t",  "\r",     "\n",   "\r\n",
                                  "\"",  "\"x\"", "^^",      "^",     "中",  "国",  "中国",    "甲",   "无",
                                  "丢",  "\x80", "\xE4",    "\xE4\xB8", "\xFF", "\xC0", "\xEF\xBB", "\xB0x",
                                  "\xEF\xBB\xBF", "x y",  "-.,",     "12"};
  std::mt19937 rng(780);
  for (int i = 0; i < 20000; ++i) {
    std::string text = testutil::RandomText(rng, kPieces, rng() % 30);
    if (rng() % 4 == 0) text += "\xE4\xB8";  // the text ends inside a character
    ASSERT_EQ(Convert(text), Model(text)) << testing::PrintToString(text);
  }
}

// A loaded translator folds map and list into a table at load: the same
// output as the model through the files of this fixture's tables.
TEST_F(ConvertTest, LoadedTranslatorMatchesLiteralModel) {
  TempDir data, logDir;
  fixtures::ErrorLog log(logDir.path());
  fixtures::ScopedDataDir env(data.path());
  ASSERT_TRUE(SaveUtf8ToGbkTables(data.path(), *dict_, map_, *list_));
  CCodeTran tran;
  ASSERT_TRUE(tran.CanUtf8ToGbk());
  std::mt19937 rng(778);
  std::string out;
  for (int i = 0; i < 20000; ++i) {
    std::string text = RandomText(rng);
    tran.Utf8ToGbk(text.c_str(), out);
    ASSERT_EQ(out, text.empty() ? "" : Model(text)) << testing::PrintToString(text);
  }
}

// Tokens that SearchN reads otherwise than the segmentation walk. In the
// first set q, the most frequent character, begins no word, so its word
// ends in cell 0 with base 0, a word end to SearchN only; SearchN folds the
// white space of "a  b" and drops the quotes of "\"x\"" and a leading
// byte-order mark. Words are built without a leading mark, so the second
// set's words begin with EE BB BF and the file's code table then swaps EE
// and EF: words of 3 and 6 bytes, as Chinese words are, behind a mark.
TEST(ConvertWalkIdsTest, MatchesLiteralModelWhereSearchReadsOtherwise) {
  const struct {
    std::vector<std::string> words;
    bool zeroBase;  // q's word ends in cell 0 with base 0; else EE and EF swap
  } sets[] = {{{"xq", "yq", "zq", "q", "a  b", "a b", "x", "\"x\"", "\xEF\xBB\xBF" "y"}, true},
              {{"\xEE\xBB\xBF", "\xEE\xBB\xBF" "xyz", "xyz", "\xEE\xBB\xBF" "中", "中", "x"}, false}};
  static const char* kPieces[] = {"q", "x", "y", "z", "a", "b", " ", "  ", "\"", "\xEF\xBB\xBF", "中", "\xB0", "-"};
  std::mt19937 rng(779);
  std::string out;
  TempDir dir;
  for (const auto& set : sets) {
    const auto table = MakeTargetTable(set.words, [](size_t) { return true; });
    if (set.zeroBase) {
      ASSERT_GE(table->dict->Search("q"), 0);
      ASSERT_EQ(table->dict->Cells()[0].base, 0);
    } else {
      const std::string path = dir.path() + "/swapped.pdat";
      ASSERT_TRUE(table->dict->Save(path.c_str()));
      std::string bytes = testutil::ReadFile(path);
      std::swap_ranges(bytes.begin() + 4 * 0xEE, bytes.begin() + 4 * 0xEF, bytes.begin() + 4 * 0xEF);
      testutil::WriteFile(path, bytes);
      ASSERT_TRUE(table->dict->Load(path.c_str()));
    }
    const CPDAT& dict = *table->dict;
    for (int i = 0; i < 20000; ++i) {
      const std::string text = testutil::RandomText(rng, kPieces, rng() % 12);
      CCodeTran::Convert(text.c_str(), out, &dict, &table->map, table->list.get());
      ASSERT_EQ(out, model::Convert(text.c_str(), dict, table->pairs, table->byId))
          << testing::PrintToString(set.words) << " " << testing::PrintToString(text);
    }
  }
}

// A one-space token takes SearchN's id of a space, which is a word's id in
// some dictionaries: a space as a word, as the start of one, or in none.
// Words with white space inside, of 3 to 9 bytes, are tokens SearchN reads
// otherwise than the walk, whichever byte the space is.
TEST(ConvertWalkIdsTest, SpacesMatchLiteralModelWhetherASpaceIsAWordOrNot) {
  const std::vector<std::vector<std::string>> wordSets = {
      {" ", "x", "中"}, {" x", "x", "中"}, {"  ", "x"}, {"x", "中"},
      {"中 国", "中  国", "中国", "x y", "x  y", "xy z", "x yz", "中国 x", "x 中国", "\x1B[x", "x"}};
  static const char* kPieces[] = {" ", "  ", "x", "y", "z", "中", "国", "\t", "\xB0", "^^", "\x1B", "["};
  std::mt19937 rng(781);
  std::string out;
  for (const auto& words : wordSets) {
    const auto table = MakeTargetTable(words, [](size_t) { return true; });
    for (int i = 0; i < 5000; ++i) {
      const std::string text = testutil::RandomText(rng, kPieces, rng() % 12);
      CCodeTran::Convert(text.c_str(), out, table->dict.get(), &table->map, table->list.get());
      ASSERT_EQ(out, model::Convert(text.c_str(), *table->dict, table->pairs, table->byId))
          << testing::PrintToString(words) << " " << testing::PrintToString(text);
    }
  }
}

TEST_F(ConvertTest, MissingTablesConvertNothing) {
  std::string out = "old";
  EXPECT_STREQ(CCodeTran::Convert("x", out, nullptr, &map_, list_.get()), "");
  EXPECT_STREQ(CCodeTran::Convert("x", out, dict_.get(), nullptr, list_.get()), "");
  EXPECT_STREQ(CCodeTran::Convert("x", out, dict_.get(), &map_, nullptr), "");
  EXPECT_STREQ(CCodeTran::Convert(nullptr, out, dict_.get(), &map_, list_.get()), "");
}

class CodeTranLoadTest : public testing::Test {
 protected:
  CodeTranLoadTest() : log_(logDir_.path()), env_(data_.path()) {
    testing::internal::CaptureStdout();
    fixtures::WriteTranslatorData(data_.path(), {"u1", "u2", "u3"}, {"g1", "g2", "g3"});
    testing::internal::GetCapturedStdout();
  }
  TempDir data_, logDir_;
  fixtures::ErrorLog log_;
  fixtures::ScopedDataDir env_;
};

TEST_F(CodeTranLoadTest, BothDirectionsWhenAllLoad) {
  CCodeTran tran;
  EXPECT_TRUE(tran.CanUtf8ToGbk());
  EXPECT_TRUE(tran.CanGbkToUtf8());
  std::string out;
  EXPECT_STREQ(tran.Utf8ToGbk("u2u1 u3\n", out), "g2g1 g3\n");
  EXPECT_STREQ(tran.GbkToUtf8("g3", out), "u3");
  EXPECT_STREQ(tran.Utf8ToGbk("", out), "");
  EXPECT_STREQ(tran.Utf8ToGbk(nullptr, out), "");
  EXPECT_EQ(log_.Messages(), "");
}

TEST_F(CodeTranLoadTest, AFailedResourceLeavesTheMembersTheOrderAllows) {
  struct Case {
    const char* file;
    bool utf8ToGbk, gbkToUtf8;
  } cases[] = {
      {"GBK.pdat", false, false},    {"GBK.wordlist", false, false}, {"UTF8.pdat", false, false},
      {"UTF8.wordlist", false, false}, {"UTF2GBK.map", false, false},  {"GBK2UTF.map", false, false},
  };
  for (auto& c : cases) {
    const std::string path = platform::JoinPath(data_.path(), c.file);
    const std::string keep = testutil::ReadFile(path);
    testutil::WriteFile(path, "broken");
    {
      CCodeTran tran;
      EXPECT_EQ(tran.CanUtf8ToGbk(), c.utf8ToGbk) << c.file;
      EXPECT_EQ(tran.CanGbkToUtf8(), c.gbkToUtf8) << c.file;
      std::string out = "old";
      EXPECT_STREQ(tran.Utf8ToGbk("u1", out), "") << c.file;
    }
    testutil::WriteFile(path, keep);
  }
  std::string expected;
  for (auto& c : cases) expected += platform::JoinPath(data_.path(), c.file) + " cannot load!\n\n";
  EXPECT_EQ(log_.Messages(), expected);
}

TEST(CodeTranDataDirTest, EnvironmentOrDefault) {
  {
    fixtures::ScopedDataDir env("/some/where");
    EXPECT_EQ(CCodeTran::DataDir(), "/some/where");
  }
  fixtures::ScopedDataDir env("");
  EXPECT_EQ(CCodeTran::DataDir(), platform::DefaultDataDir());
}

}  // namespace

namespace {

// Words that give every continuation byte an index: U+4E00..U+4E3F are
// E4 B8 80..BF.
std::vector<std::string> ContinuationCover() {
  std::vector<std::string> words;
  for (int k = 0; k < 64; ++k) words.push_back(std::string("\xE4\xB8") + static_cast<char>(0x80 + k));
  return words;
}

std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// A loaded translator on a UTF-8 dictionary whose words give every
// continuation byte an index: the literal model's bytes on texts where a
// walk by characters would cut otherwise than the byte walk: characters no
// word begins with, characters sharing lead bytes with words, ASCII right
// after them, words mixing ASCII and Chinese, malformed and cut sequences,
// a byte-order mark inside the text, spans, tabs and line ends.
TEST(ConvertUtf8Test, LoadedTranslatorMatchesLiteralModelOnCharacterEdges) {
  const std::vector<std::string> words =
      Plus({"x", "ab", "a", "中国", "中", "国", "无", "\xF0\x9F\x98\x80", "é", "T恤", "^^", "\"q\""}, ContinuationCover());
  // Some words have no target.
  const auto table = MakeTargetTable(words, [](size_t i) { return i % 5 != 4; });

  TempDir data, logDir;
  fixtures::ErrorLog log(logDir.path());
  fixtures::ScopedDataDir env(data.path());
  ASSERT_TRUE(SaveUtf8ToGbkTables(data.path(), *table->dict, table->map, *table->list));
  CCodeTran tran;
  ASSERT_TRUE(tran.CanUtf8ToGbk());

  static const char* kPieces[] = {"x", "a", "b", "q", "T", "恤", "中", "国", "中国", "丁", "丐", "\xE4\xB8\x81", "甲",
                                  "无", "é", "è", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81", "\xE4", "\xE4\xB8", "\x80",
                                  "\xB0", "\xFF", "\xC0\x80", "\xEF\xBB\xBF", " ", "\t", "\r", "\n", "\r\n", "^^",
                                  "^", "\"", "\"q\"", "-", "12"};
  std::mt19937 rng(781);
  std::string out;
  for (int i = 0; i < 30000; ++i) {
    std::string text = testutil::RandomText(rng, kPieces, rng() % 24);
    if (rng() % 4 == 0) text += rng() % 2 ? "\xE4\xB8" : "\xF0\x9F";  // the text ends inside a character
    tran.Utf8ToGbk(text.c_str(), out);
    ASSERT_EQ(out, text.empty() ? "" : model::Convert(text.c_str(), *table->dict, table->pairs, table->byId))
        << testing::PrintToString(text);
  }
}

namespace {

// Three-byte characters sharing lead and middle bytes (E4 B8 xx, E4 B9 xx,
// E5 9B xx), pieces of them, a two- and a four-byte character and ASCII:
// the units of the words and texts below.
const std::vector<std::string> kUnits = {"中", "丁", "丐", "乙", "国", "图", "\xE4", "\xE4\xB8", "\xB8", "\xAD",
                                         "é", "\xF0\x9F\x98\x80", "a", "b", "^^", "\"", " "};

std::vector<std::string> RandomUtf8Words(std::mt19937& rng) {
  std::vector<std::string> words;
  const size_t count = 1 + rng() % 24;
  for (size_t i = 0; i < count; ++i) words.push_back(testutil::RandomText(rng, kUnits, 1 + rng() % 3));
  return words;
}

}  // namespace

// A loaded translator walks its UTF-8 dictionary by whole characters from
// the root. Random dictionaries whose words end inside characters (a lead
// byte, a lead and a middle byte) or go on behind them, as built and with
// garbled cells and byte codes: the literal model's bytes on texts of the
// same units, malformed and cut sequences, spans, white space and line ends.
TEST(ConvertUtf8Test, LoadedTranslatorMatchesLiteralModelOnRandomAndGarbledDictionaries) {
  static const char* kPieces[] = {"中", "丁", "丐", "乙", "国", "图", "\xE4", "\xE4\xB8", "\xB8", "\xAD", "é",
                                  "\xF0\x9F\x98\x80", "a", "b", "x", "^^", "\"", " ", "\t", "\n", "\r\n", "-",
                                  "\xEF\xBB\xBF"};
  std::mt19937 rng(782);
  std::string out;
  TempDir data, logDir;
  fixtures::ErrorLog log(logDir.path());
  fixtures::ScopedDataDir env(data.path());
  for (int round = 0; round < 40; ++round) {
    const auto table = MakeTargetTable(RandomUtf8Words(rng), [&](size_t) { return rng() % 4 != 0; });
    ASSERT_TRUE(SaveUtf8ToGbkTables(data.path(), *table->dict, table->map, *table->list));
    const std::string dictPath = data.path() + "/UTF8.pdat";
    if (round % 2) testutil::WriteFile(dictPath, testutil::GarblePdat(rng, testutil::ReadFile(dictPath), 1 + round % 7));
    CPDAT dict(CPDAT::kByte);
    ASSERT_TRUE(dict.Load(dictPath.c_str()));
    CCodeTran tran;
    ASSERT_TRUE(tran.CanUtf8ToGbk());
    for (int i = 0; i < 1000; ++i) {
      std::string text = testutil::RandomText(rng, kPieces, rng() % 20);
      if (rng() % 5 == 0) text += rng() % 2 ? "\xE4\xB8" : "\xE4";  // the text ends inside a character
      tran.Utf8ToGbk(text.c_str(), out);
      ASSERT_EQ(out, text.empty() ? "" : model::Convert(text.c_str(), dict, table->pairs, table->byId))
          << "round " << round << " " << testing::PrintToString(text);
    }
  }
}

// Targets of every length (a map entry to -1, up to 8 bytes kept in the
// table entry, longer ones read from the word list), long lines and every
// kind of token the loaded translator converts as the walk closes it: the
// literal model's bytes. Asking for the source spans, which sends every
// marked run the other way, changes no byte, and each span lies in the
// output (behind a "^^" word a marked run may take back output bytes
// before it, so spans are not checked for order).
TEST(ConvertUtf8Test, LoadedTranslatorMatchesLiteralModelWithTargetsOfEveryLengthAndLongLines) {
  static const char* kPieces[] = {"中", "丁", "丐", "乙", "国", "图", "\xE4", "\xE4\xB8", "\xB8", "é", "\xF0\x9F\x98\x80",
                                  "a", "b", "x", "^^", "^", "\"", " ", "  ", "\t", "\n", "\r\n", "\r", "-",
                                  "\xEF\xBB\xBF", "\x1B[33m", "abcdefghijklmnopqrstu", "\"a\"", "甲乙丙丁戊己庚辛"};
  std::mt19937 rng(783);
  std::string out, withSpans;
  std::vector<CCodeTran::SourceSpan> spans;
  TempDir data, logDir;
  fixtures::ErrorLog log(logDir.path());
  fixtures::ScopedDataDir env(data.path());
  for (int round = 0; round < 30; ++round) {
    std::vector<std::string> words = RandomUtf8Words(rng);
    for (const char* w : {"a", " ", "^^", "中", "abcdefghijklmnopqrstu", "\x1B"})
      if (rng() % 2) words.push_back(w);
    const auto table = MakeTargetTable(
        words, [&](size_t) { return rng() % 5 != 0; },
        [&](int32_t) { return rng() % 8 == 0 ? -1 : static_cast<int>(1 + rng() % (rng() % 2 ? 8 : 40)); });
    ASSERT_TRUE(SaveUtf8ToGbkTables(data.path(), *table->dict, table->map, *table->list));
    CCodeTran tran;
    ASSERT_TRUE(tran.CanUtf8ToGbk());
    for (int i = 0; i < 400; ++i) {
      const std::string text = testutil::RandomText(rng, kPieces, rng() % (i % 4 ? 30 : 300));
      tran.Utf8ToGbk(text.c_str(), out);
      ASSERT_EQ(out, text.empty() ? "" : model::Convert(text.c_str(), *table->dict, table->pairs, table->byId))
          << "round " << round << " " << testing::PrintToString(text);
      tran.Utf8ToGbk(text.c_str(), withSpans, &spans);
      ASSERT_EQ(withSpans, out) << testing::PrintToString(text);
      for (const auto& span : spans) {
        ASSERT_TRUE(span.from < span.to && span.to <= out.size()) << testing::PrintToString(text);
      }
    }
  }
}

// A text that is one long line (no line end to cut it into segments): the
// literal model's bytes, and the output grows as it is written, so its
// capacity stays near what it holds instead of a multiple of the input.
TEST(ConvertUtf8Test, LoadedTranslatorConvertsOneLongLineInBoundedMemory) {
  // "中" and "国" have targets far longer than themselves; "丁" is no word.
  const auto table = MakeTargetTable({"a", "中", "国", "中国"}, [](size_t) { return true; },
                                     [](int32_t id) { return id % 2 ? 24 : 40; });
  TempDir data, logDir;
  fixtures::ErrorLog log(logDir.path());
  fixtures::ScopedDataDir env(data.path());
  ASSERT_TRUE(SaveUtf8ToGbkTables(data.path(), *table->dict, table->map, *table->list));
  CCodeTran tran;
  ASSERT_TRUE(tran.CanUtf8ToGbk());

  struct Case {
    const char* what;
    std::vector<std::string> pieces;
  };
  const Case kCases[] = {
      {"ASCII letters, one of them a word", {"a", "b", "x", "yz", "-"}},
      {"letters and unconverted characters", {"b", "x", "丁", "丁丁", "é", "\xE4", " "}},
      {"letters, unconverted characters and long targets", {"b", "丁", "中", "国", "中国", "a", "^^"}},
      {"long targets only", {"中", "国", "中国"}},
  };
  std::mt19937 rng(784);
  for (const Case& c : kCases) {
    std::string text;
    while (text.size() < (1u << 20)) text += c.pieces[rng() % c.pieces.size()];
    std::string out;
    tran.Utf8ToGbk(text.c_str(), out);
    ASSERT_EQ(out, model::Convert(text.c_str(), *table->dict, table->pairs, table->byId)) << c.what;
    EXPECT_LE(out.capacity(), 2 * out.size() + 256) << c.what << ": " << out.size() << " bytes written";
  }
}
