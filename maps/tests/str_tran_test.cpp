/*
 * Checks CStrTran from pair text to converted text: pairs are read and numbered, built into two
 * dictionaries, two word lists and an id map, written under a path prefix, loaded back and used
 * for replacement. Most tests share the fixture's scratch directory, error log and translator, and
 * look at the state through a bit mask of the parts in memory. The tests of failed saves use
 * translators and logs of their own, because they depend on which part fails first and on the
 * exact log text. The last test compares random texts with a separate model of the conversion.
 */
#include "str_tran.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "fixtures.h"
#include "id_maps.h"
#include "pdat.h"
#include "str_tran_model.h"
#include "test_util.h"
#include "word_list.h"

using testutil::FileExists;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// GBK characters.
const std::string kZhong = "\xD6\xD0", kGuo = "\xB9\xFA", kWen = "\xCE\xC4", kZi = "\xD7\xD6";
// ReadPairFile leaves this mark on the source word, while Import drops it, even from a line that
// is not the first, as the build test shows with its last pair.
const std::string kBom = "\xEF\xBB\xBF";

// A CStrTran under a scratch prefix, with stdout of BuildMap swallowed.
class StrTranTest : public testing::Test {
 protected:
  // The slash is needed because the prefix is joined to the file names as it stands; without it
  // the files would land beside the scratch directory.
  StrTranTest() : log_(dir_.path()), tran_((dir_.path() + "/").c_str()) {}

  // Gives the pairs to the translator without a file, so no line splitting or trimming touches
  // them. The capture is ended before returning because gtest allows one stdout capture at a time.
  uint32_t Build(const std::vector<StringPair>& pairs) {
    testing::internal::CaptureStdout();
    uint32_t n = tran_.BuildFromPairs(pairs);
    testing::internal::GetCapturedStdout();
    return n;
  }
  // Overwrites the same pairs.txt on each call and returns the number of pairs taken, so a test
  // can import again and again into one translator.
  uint32_t Import(const std::string& text) {
    WriteFile(dir_ / "pairs.txt", text);
    testing::internal::CaptureStdout();
    uint32_t n = tran_.Import((dir_ / "pairs.txt").c_str());
    testing::internal::GetCapturedStdout();
    return n;
  }
  // "(null)" when nothing is returned, as command 9 prints it.
  std::string Convert(const std::string& text) {
    // Starts with old content so that the check in the null branch proves Convert empties the
    // string even when it has nothing to return.
    std::string out = "old";
    const char* r = tran_.Convert(text.c_str(), out, tran_.SrcDict(), tran_.Map(), tran_.TgtList());
    if (!r) {
      EXPECT_EQ(out, "");
      return "(null)";
    }
    // Both sides are char pointers, so this compares addresses: the result must be the buffer of
    // `out` itself, not a copy with equal text.
    EXPECT_EQ(r, out.c_str());
    return out;
  }
  // Packs the five parts into one number, with the bits in the order in which Save writes them.
  // All present gives 1 + 2 + 4 + 8 + 16 = 31, none gives 0.
  int Present() const {
    return (tran_.SrcDict() ? 1 : 0) | (tran_.SrcList() ? 2 : 0) | (tran_.TgtDict() ? 4 : 0) |
           (tran_.TgtList() ? 8 : 0) | (tran_.Map() ? 16 : 0);
  }

  // The order of these members matters: the directory is made first because the other two take its
  // path, and it is destroyed last, after the log and the translator.
  TempDir dir_;
  fixtures::ErrorLog log_;
  CStrTran tran_;
};

// A line splits at the first white space after its first word. The target is the rest with both
// ends trimmed, so "k a\t b  c " gives source "k" and a target that keeps its inner tab and double
// space.
TEST_F(StrTranTest, ReadPairFile) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<StringPair> pairs;
  } cases[] = {
      {"two-word target", "abc x y\n", {{"abc", "x y"}}},
      {"blanks around", "  src \t tgt \t \r\n", {{"src", "tgt"}}},
      {"empty target", "abd\n", {{"abd", ""}}},
      {"inner white space kept", "k a\t b  c \n", {{"k", "a\t b  c"}}},
      {"blank lines give nothing", "\n  \n\t\r\n", {}},
      {"no final line feed", "a b\nc d", {{"a", "b"}, {"c", "d"}}},
      {"repeats kept", "a X\na X\n", {{"a", "X"}, {"a", "X"}}},
      {"byte-order mark belongs to the source", kBom + "ab cd\n", {{kBom + "ab", "cd"}}},
  };
  for (auto& c : cases) {
    WriteFile(dir_ / "p.txt", c.text);
    std::vector<StringPair> pairs;
    ASSERT_TRUE(CStrTran::ReadPairFile((dir_ / "p.txt").c_str(), pairs)) << c.what;
    ASSERT_EQ(pairs.size(), c.pairs.size()) << c.what;
    for (size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(pairs[i].source, c.pairs[i].source) << c.what;
      EXPECT_EQ(pairs[i].target, c.pairs[i].target) << c.what;
    }
  }
  // A file that cannot be opened is told apart from one without pairs by the return value, since
  // both leave the vector empty.
  std::vector<StringPair> none;
  EXPECT_FALSE(CStrTran::ReadPairFile((dir_ / "missing.txt").c_str(), none));
}

TEST_F(StrTranTest, LongLineIsReadInPieces) {
  // 10239 bytes fit the line buffer; the rest of the line is a line of its own.
  const std::string target(10300, 'x');
  std::vector<StringPair> pairs;
  WriteFile(dir_ / "p.txt", "a " + target + "\nb c\n");
  ASSERT_TRUE(CStrTran::ReadPairFile((dir_ / "p.txt").c_str(), pairs));
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].source, "a");
  // The first piece holds "a " and 10239 - 2 = 10237 of the x's. The other 10300 - 10237 = 63 have
  // no blank among them, so they become a source with an empty target.
  EXPECT_EQ(pairs[0].target, std::string(10237, 'x'));
  EXPECT_EQ(pairs[1].source, std::string(63, 'x'));
  EXPECT_EQ(pairs[1].target, "");
  EXPECT_EQ(pairs[2].source, "b");
}

// Each case imports into the same translator, so it also relies on Import replacing the tables of
// the case before. Target ids follow first appearance: in "b Y, a X, a Y" Y has id 0 and X id 1,
// so "a" becomes Y although X is its first target.
TEST_F(StrTranTest, TransformationCases) {
  struct Case {
    const char* what;
    // An expected "" means that a source was matched and replaced by nothing; "(null)" means that
    // no source was matched at all.
    std::string pairs, text, expected;
  } cases[] = {
      {"two-word target", "abc x y\n", "abc", "x y"},
      {"double space: target not found", "abc x  y\n", "abc", ""},
      {"tab in target: not found", "abc x\ty\n", "abc", ""},
      {"empty target is a replacement", "abd\n", "abd", ""},
      {"smallest target id wins", "a X\nb Y\na Y\n", "a", "X"},
      {"smallest target id wins (other order)", "b Y\na X\na Y\n", "a", "Y"},
      {"repeated line", "ab T\nab T\n", "ab", "T"},
      {"nothing replaced", "ab T\n", kWen + "q", "(null)"},
      {"unknown text copied", "ab T\n", "ab" + kWen + "q", "T" + kWen + "q"},
      {"unknown byte takes the ASCII run after it", "ab T\n", "abx", "Tx"},
      {"ASCII run after an unknown byte", "ab T\n", "xab", "(null)"},
      {"capitals in the text", "ab T\n", "AB", "T"},
      {"capitals in the source", "CD U\n", "cd", "U"},
      {"longest match", kZhong + " Z\n" + kZhong + kGuo + " ZG\n", kZhong + kGuo + kZhong, "ZGZ"},
      {"protected span", kZhong + " Z\nabc V\n", kZhong + "^^abc^^", "Zabc"},
      {"protected span alone", "abc V\n", "^^abc^^", "(null)"},
      {"unclosed marker is text", kZhong + " Z\n", "^^" + kZhong, "^^Z"},
      {"single caret first", kZhong + " Z\n", "^" + kZhong + "^^x^^", "^Z^^x^^"},
      {"single caret then line end", kZhong + " Z\n", "^" + kZhong + "\n^^x^^", "^Z\nx"},
      {"marker right before the line end", kZhong + " Z\n", kZhong + "^^\n" + kZhong + "^^", "Z^^\nZ^^"},
      {"span over a line end", kZhong + " Z\n", kZhong + "^^a\r\n\tb^^" + kZhong, "Za\r\n\tbZ"},
      {"blanks, tabs, CR LF, blank lines", kZhong + " Z\n", " \t" + kZhong + "\t" + kZhong + "\r\n\n  " + kZhong,
       "ZZ\rZ"},
      {"spaces inside a line kept", kZhong + " Z\n", kZhong + " " + kZhong, "Z Z"},
      {"byte-order mark stays in the text", kZhong + " Z\n", kBom + kZhong, "(null)"},
      {"BOM source", kBom + kZhong + " Z\n", kZhong, "Z"},
  };
  for (auto& c : cases) {
    Import(c.pairs);
    EXPECT_EQ(Convert(c.text), c.expected) << c.what;
  }
}

TEST_F(StrTranTest, BuildGivesIdsMapAndScrambledFiles) {
  // The count is of pairs, not of distinct words: the second "a" and the "c" without a target are
  // included, although there are only five sources.
  ASSERT_EQ(Import("a X\nb Y\na Y\nc\nd x  y\n" + kBom + "e Z\n"), 6u);
  EXPECT_EQ(Present(), 31);
  const CPDAT& src = *tran_.SrcDict();
  const CPDAT& tgt = *tran_.TgtDict();
  EXPECT_EQ(src.GetMode(), CPDAT::kDoubleByte);
  EXPECT_EQ(src.Search("a"), 0);
  EXPECT_EQ(src.Search("b"), 1);
  EXPECT_EQ(src.Search("c"), 2);
  EXPECT_EQ(src.Search("e"), 4);
  EXPECT_EQ(tgt.Search("X"), 0);
  EXPECT_EQ(tgt.Search("Y"), 1);
  EXPECT_EQ(tgt.Search("x  y"), -1);  // given id 2, but not found again
  EXPECT_EQ(tgt.Search("Z"), 3);
  // Source 0 ("a") keeps both its targets. Source 2 ("c") has an empty target and source 3 ("d")
  // one that the dictionary does not find again, and both are stored as -1.
  const struct {
    int32_t source;
    std::vector<int32_t> targets;
  } expected[] = {{0, {0, 1}}, {1, {1}}, {2, {-1}}, {3, {-1}}, {4, {3}}};
  for (auto& e : expected) {
    const int32_t* t = nullptr;
    int32_t n = tran_.Map()->GetTargets(e.source, &t);
    EXPECT_EQ(std::vector<int32_t>(t, t + n), e.targets) << e.source;
  }
  EXPECT_STREQ(tran_.SrcList()->GetWord(4), "e");
  EXPECT_STREQ(tran_.TgtList()->GetWord(3), "Z");

  // The first argument chooses whether the list expects scrambled content. Loading with the wrong
  // choice must fail, which shows that the files on disk really are scrambled.
  CWordList scrambled(true, nullptr), plain(false, nullptr);
  EXPECT_TRUE(scrambled.Load(tran_.SrcListPath().c_str()));
  EXPECT_FALSE(plain.Load(tran_.SrcListPath().c_str()));
  EXPECT_TRUE(scrambled.Load(tran_.TgtListPath().c_str()));
  EXPECT_FALSE(plain.Load(tran_.TgtListPath().c_str()));
  // Made in byte mode on purpose: the double-byte mode checked below can then have come only from
  // the file.
  CPDAT loaded(CPDAT::kByte);
  ASSERT_TRUE(loaded.Load(tran_.SrcDictPath().c_str()));
  EXPECT_EQ(loaded.GetMode(), CPDAT::kDoubleByte);
}

TEST_F(StrTranTest, PrefixIsNotASeparatedDirectory) {
  // No slash at the end here, so "out" becomes the start of each file name instead of a directory.
  CStrTran tran((dir_ / "out").c_str());
  testing::internal::CaptureStdout();
  tran.BuildFromPairs({{"a", "b"}});
  testing::internal::GetCapturedStdout();
  for (const char* name : {"outXing.pdat", "outXing.wordlist", "outZi.pdat", "outZi.wordlist", "outXing2Zi.map"})
    EXPECT_TRUE(FileExists(dir_ / name)) << name;
  EXPECT_FALSE(FileExists(dir_ / "Xing.pdat"));
}

TEST_F(StrTranTest, ImportFailures) {
  // Zero is returned both for a missing file and for an empty one. The difference is in the parts:
  // a missing file builds and writes nothing, an empty one gives all five.
  EXPECT_EQ(tran_.Import((dir_ / "missing.txt").c_str()), 0u);
  EXPECT_EQ(log_.Messages(), "Failed Open file " + (dir_ / "missing.txt") + "\n");
  EXPECT_EQ(Present(), 0);
  EXPECT_FALSE(FileExists(tran_.SrcDictPath()));

  // An empty file still builds and writes the (empty) parts.
  EXPECT_EQ(Import(" \n\n"), 0u);
  EXPECT_EQ(Present(), 31);
  EXPECT_TRUE(FileExists(tran_.MapPath()));
  // The empty parts must also load back, and a text converted with them finds no match.
  EXPECT_TRUE(tran_.Load());
  EXPECT_EQ(Convert("abc"), "(null)");
}

// Blocks one of the five files per round, in the order in which they are saved, and lets the save
// inside the build run into it. The parts up to and including the failed one are gone afterwards:
// with the target dictionary blocked, the third, 8 + 16 = 24 is left.
TEST_F(StrTranTest, SaveFailureDestroysThePartsOfItsStep) {
  struct Case {
    // A pointer to the path method, not a path, since each round has its own directory and
    // translator.
    std::string (CStrTran::*path)() const;
    const char* message;
    int present;  // parts left, bits as in Present()
  } cases[] = {
      {&CStrTran::SrcDictPath, " cannot Save!\n", 2 | 4 | 8 | 16},
      {&CStrTran::SrcListPath, " cannot save!\n", 4 | 8 | 16},
      {&CStrTran::TgtDictPath, " cannot save!\n", 8 | 16},
      {&CStrTran::TgtListPath, " cannot Save!\n", 16},
      {&CStrTran::MapPath, " cannot Save!\n", 0},
  };
  int step = 0;
  for (auto& c : cases) {
    ++step;
    TempDir dir;
    fixtures::ErrorLog log(dir.path());
    CStrTran tran((dir.path() + "/").c_str());
    const std::string blocked = (tran.*c.path)();
    std::filesystem::create_directory(blocked);  // cannot be opened for writing
    testing::internal::CaptureStdout();
    tran.BuildFromPairs({{"a", "b"}});
    testing::internal::GetCapturedStdout();
    // The same bits as in Present(), which looks at the fixture's translator and not at this one.
    const int present = (tran.SrcDict() ? 1 : 0) | (tran.SrcList() ? 2 : 0) | (tran.TgtDict() ? 4 : 0) |
                        (tran.TgtList() ? 8 : 0) | (tran.Map() ? 16 : 0);
    EXPECT_EQ(present, c.present) << step;
    // Comparing the whole log also proves that the save stopped at the first failure; a later part
    // that failed or was tried again would add an entry.
    EXPECT_EQ(log.Messages(), blocked + c.message + "\n") << step;
    // Files of the earlier steps are written.
    EXPECT_EQ(std::filesystem::is_regular_file(tran.SrcDictPath()), step > 1) << step;
    // The target list is the fourth file, so it is there only in round 5, where the map is
    // blocked. The test asks for a regular file because in round 4 a directory stands under this
    // name.
    EXPECT_EQ(std::filesystem::is_regular_file(tran.TgtListPath()), step > 4) << step;
    // A second Save does not pass the destroyed, never written parts off as
    // saved; a new build can be saved again.
    std::filesystem::remove(blocked);
    // The path is free again, so this failure comes from the parts lost before and not from the
    // disk.
    EXPECT_FALSE(tran.Save()) << step;
    EXPECT_EQ(std::filesystem::is_regular_file(tran.SrcDictPath()), step > 1) << step;
    testing::internal::CaptureStdout();
    tran.BuildFromPairs({{"a", "b"}});
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(tran.Save()) << step;
  }
}

// A part a failed save destroyed is absent, so the next save skips it and
// fails (and logs) at the next part; once every part is gone, a save still
// does not report the never written files as saved.
TEST_F(StrTranTest, EachSaveAfterAFailedOneLogsTheNextPart) {
  TempDir logDir;
  fixtures::ErrorLog log(logDir.path());
  // The directory "missing" is never created, so each file under this prefix fails to open. The
  // log has a directory of its own and is not affected.
  CStrTran tran((dir_ / "missing/").c_str());
  testing::internal::CaptureStdout();
  tran.BuildFromPairs({{"a", "b"}});
  testing::internal::GetCapturedStdout();
  std::string expected = tran.SrcDictPath() + " cannot Save!\n\n";
  EXPECT_EQ(log.Messages(), expected);
  // In save order after the source dictionary, whose entry the build has already logged.
  const std::string next[] = {tran.SrcListPath() + " cannot save!\n\n", tran.TgtDictPath() + " cannot save!\n\n",
                              tran.TgtListPath() + " cannot Save!\n\n", tran.MapPath() + " cannot Save!\n\n"};
  for (const std::string& entry : next) {
    EXPECT_FALSE(tran.Save()) << entry;
    expected += entry;
    // The log grows by exactly one entry per save, so comparing all of it shows that the destroyed
    // parts are passed over without a word.
    EXPECT_EQ(log.Messages(), expected);
  }
  EXPECT_EQ(tran.SrcDict(), nullptr);
  EXPECT_EQ(tran.Map(), nullptr);
  // Nothing is left to write or to log, yet the result stays false.
  EXPECT_FALSE(tran.Save());
  EXPECT_EQ(log.Messages(), expected);
}

// Absent parts count as written: a new set and one whose load failed save
// nothing, log nothing and succeed.
TEST_F(StrTranTest, SaveOfAbsentPartsSucceedsSilently) {
  TempDir logDir;
  fixtures::ErrorLog log(logDir.path());
  for (bool afterFailedLoad : {false, true}) {
    CStrTran tran((dir_ / "missing/").c_str());
    if (afterFailedLoad) {
      EXPECT_FALSE(tran.Load());
      // Loading stops at the first part, so one entry is logged although all five files are
      // missing.
      EXPECT_EQ(log.Messages(), tran.SrcDictPath() + " cannot load!\n\n");
      // Clears the entry of the failed load, so that the check after Save sees only what Save
      // itself logs.
      std::filesystem::remove_all(logDir.path());
      std::filesystem::create_directory(logDir.path());
    }
    EXPECT_TRUE(tran.Save()) << afterFailedLoad;
    EXPECT_EQ(log.Messages(), "") << afterFailedLoad;
    EXPECT_FALSE(FileExists(dir_ / "missing")) << afterFailedLoad;
  }
}

TEST_F(StrTranTest, LoadRefusesEveryBrokenFile) {
  Import(kZhong + " Z\n" + kGuo + " G\n");
  // Path and original bytes of each file, used to damage one file at a time and to put it back.
  std::map<std::string, std::string> files;
  for (auto p : {&CStrTran::SrcDictPath, &CStrTran::SrcListPath, &CStrTran::TgtDictPath, &CStrTran::TgtListPath,
                 &CStrTran::MapPath})
    files[(tran_.*p)()] = ReadFile((tran_.*p)());
  ASSERT_TRUE(tran_.Load());
  EXPECT_EQ(Convert(kGuo + kZhong), "GZ");
  for (auto& f : files) {
    // The three ways are a missing file, one that is a byte short and one with a byte too many.
    for (int way = 0; way < 3; ++way) {
      TempDir logDir;
      // The newest log receives the messages, even those of the fixture's translator, which was
      // made under the older one.
      fixtures::ErrorLog log(logDir.path());
      if (way == 0) std::filesystem::remove(f.first);
      if (way == 1) WriteFile(f.first, f.second.substr(0, f.second.size() - 1));
      if (way == 2) WriteFile(f.first, f.second + "x");
      EXPECT_FALSE(tran_.Load()) << f.first << " " << way;
      // One bad file clears all five parts, including those that were loaded before it, so a
      // half-loaded set cannot be used.
      EXPECT_EQ(Present(), 0) << f.first;
      EXPECT_EQ(log.Messages(), f.first + " cannot load!\n\n") << f.first;
      EXPECT_EQ(Convert(kZhong), "(null)");
      // Restored before the next round; otherwise two files would be broken and the log could name
      // the wrong one.
      WriteFile(f.first, f.second);
    }
  }
  EXPECT_TRUE(tran_.Load());
  EXPECT_EQ(Present(), 31);
}

// A null text and a null dictionary both give a null result, and the old content of `out` must not
// survive.
TEST_F(StrTranTest, NullTextOrTables) {
  Import("a b\n");
  std::string out = "x";
  EXPECT_EQ(tran_.Convert(nullptr, out, tran_.SrcDict(), tran_.Map(), tran_.TgtList()), nullptr);
  EXPECT_EQ(tran_.Convert("a", out, nullptr, tran_.Map(), tran_.TgtList()), nullptr);
  EXPECT_EQ(out, "");
}

// Random pair files and texts against the literal model.
TEST_F(StrTranTest, MatchesLiteralModel) {
  // The fixed seed makes a failing round and text come up again on the next run.
  std::mt19937 rng(20240517);
  // Few characters, so that words often share beginnings and texts often hit them; "A" beside "a"
  // brings in the folding of capitals.
  const std::vector<std::string> chars = {kZhong, kGuo, kWen, kZi, "a", "b", "A", "\xB0\xA1"};
  const std::vector<std::string> noise = {" ", "\t", "\r", "\n", "^", "^^", "x", "\xC4\xE3", "\r\n"};
  auto word = [&](int maxLen) {
    std::string w;
    for (int n = 1 + static_cast<int>(rng() % maxLen); n > 0; --n) w += chars[rng() % chars.size()];
    return w;
  };
  for (int round = 0; round < 60; ++round) {
    std::vector<StringPair> pairs;
    for (int n = 1 + static_cast<int>(rng() % 12); n > 0; --n) {
      std::string target;
      // One target in six is empty, one has two words, one has a double space that is not found
      // again. The other half come from T0 to T7, so that sources often share targets.
      switch (rng() % 6) {
        case 0: break;
        case 1: target = word(2) + " " + word(2); break;
        case 2: target = word(2) + "  " + word(1); break;
        default: target = "T" + std::to_string(rng() % 8); break;
      }
      pairs.push_back({word(3), target});
    }
    Build(pairs);
    // The model's tables come from the pairs through dictionary searches, not from the
    // translator's own map and list, so an error in those shows up as a difference. A target that
    // is not found stays in the map as -1 but gets no word.
    std::map<int32_t, std::vector<int32_t>> map;
    std::map<int32_t, std::string> words;
    for (auto& p : pairs) {
      int32_t a = tran_.SrcDict()->Search(p.source.c_str());
      int32_t b = tran_.TgtDict()->Search(p.target.c_str());
      map[a].push_back(b);
      if (b >= 0) words[b] = p.target;
    }
    for (int t = 0; t < 40; ++t) {
      std::string text;
      // From 0 to 13 pieces, so empty texts occur too; about two in three pieces are dictionary
      // characters, the rest blanks, line ends, carets and unknown text.
      for (int n = static_cast<int>(rng() % 14); n > 0; --n)
        text += rng() % 3 ? chars[rng() % chars.size()] : noise[rng() % noise.size()];
      auto expected = strtran_model::Convert(text.c_str(), *tran_.SrcDict(), map, words);
      std::string out;
      const char* r = tran_.Convert(text.c_str(), out, tran_.SrcDict(), tran_.Map(), tran_.TgtList());
      // Checked apart from the text, because an empty `out` can go with a null result as well as
      // with a replacement by nothing.
      ASSERT_EQ(r != nullptr, expected.returned) << round << " " << text;
      ASSERT_EQ(out, expected.text) << round << " " << text;
    }
  }
}

}  // namespace
