/*
 * Tests CWordList and the scramble text setting against files worked out by hand. The first
 * fixture supplies a small trie, an import text and a scratch log; its tests import, save, compare
 * the bytes and load them back, and then feed in damaged files. The second fixture changes the
 * environment variable that names the scramble text. A list reads that setting in its constructor,
 * so those tests set the variable before they create the list.
 */
#include "word_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dict_fixture.h"
#include "scramble_text.h"
#include "file_problem.h"
#include "test_util.h"

using testutil::Le32;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// Computes the expected scrambled block without ScrambleBytes, so the two can be checked against
// each other.
std::string Xor(std::string data, const std::string& key) {
  for (size_t k = 0; k < data.size(); ++k) data[k] ^= key[k % 136];
  return data;
}

const std::string kKey(kBuiltInScrambleText, 136);

// Words ab=0, cd=1, e=2, zz=3. The text has a blank line after "cd" (stores
// cd again), a byte-order mark before "ab", an unknown word followed by a
// white-space line (logged twice), and no line for id 2.
const char kText[] = "cd 5 x\n\n\xEF\xBB\xBF" "ab\nqq\n  \t\r\ncd\nzz";
// The length is given because the literal holds zero bytes. Five items are stored, at offsets 0,
// 3, 6, 9 and 12; the unknown qq takes no space.
const std::string kData("cd\0cd\0ab\0cd\0zz\0", 15);
// In order: 5 items, 4 ids, the offsets of ab (6), cd (9, its last occurrence), e (0, no item) and
// zz (12), the trailing 0, and 15 bytes of words. That makes 32 bytes before the block.
const std::string kHead = Le32({5, 4, 6, 9, 0, 12, 0, 15});

// Every test gets its own directory, log and trie, so the log checks see only what that test
// wrote.
class WordListTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(dir / "words.txt", kText); }
  std::string Path(const char* name) const { return dir / name; }

  TempDir dir;
  fixture::ScopedLogDir log;
  std::unique_ptr<CPDAT> dict = testutil::MakeDict<CPDAT>({"ab", "cd", "e", "zz"});
};

TEST_F(WordListTest, ImportAndSaveGiveTheHandWorkedFile) {
  CWordList list(false, nullptr);
  EXPECT_EQ(list.ImportText(Path("words.txt").c_str(), dict.get()), 5u);
  ASSERT_TRUE(list.Save(Path("w.wordlist").c_str()));
  EXPECT_EQ(ReadFile(Path("w.wordlist")), kHead + kData);
  EXPECT_EQ(fixture::Messages(log.Logged()), "qq\nqq\n");

  EXPECT_STREQ(list.GetWord(0), "ab");
  EXPECT_STREQ(list.GetWord(1), "cd");
  EXPECT_STREQ(list.GetWord(2), "cd") << "an id no item carries reads offset 0";
  EXPECT_STREQ(list.GetWord(3), "zz");
  EXPECT_STREQ(list.GetWord(4), "");
  EXPECT_STREQ(list.GetWord(-1), "");
}

TEST_F(WordListTest, ScrambledSaveXorsOnlyTheStringBlockAndKeepsMemoryPlain) {
  CWordList list(true, dict.get());
  // A null trie here keeps the one passed to the constructor.
  ASSERT_EQ(list.ImportText(Path("words.txt").c_str(), nullptr), 5u);
  ASSERT_TRUE(list.Save(Path("s.wordlist").c_str()));
  EXPECT_EQ(ReadFile(Path("s.wordlist")), kHead + Xor(kData, kKey));
  EXPECT_STREQ(list.GetWord(3), "zz");

  CWordList back(true, nullptr);
  ASSERT_TRUE(back.Load(Path("s.wordlist").c_str()));
  EXPECT_EQ(back.GetItemCount(), 5u);
  for (int id = -1; id <= 4; ++id) EXPECT_STREQ(back.GetWord(id), list.GetWord(id)) << id;
  // Saving what was loaded gives the same file again.
  ASSERT_TRUE(back.Save(Path("again.wordlist").c_str()));
  EXPECT_EQ(ReadFile(Path("again.wordlist")), ReadFile(Path("s.wordlist")));

  // The scramble text has no zero byte, so the last byte of a block read
  // with the other setting is never zero: the mismatch is refused.
  CWordList plain(false, nullptr);
  // The block's final zero, at position 14, reads as text byte 14 when it is not unscrambled, and
  // that byte is not zero.
  EXPECT_FALSE(plain.Load(Path("s.wordlist").c_str()));
  ASSERT_TRUE(list.Save(Path("s.wordlist").c_str()));
  CWordList unplain(false, dict.get());
  unplain.ImportText(Path("words.txt").c_str(), nullptr);
  ASSERT_TRUE(unplain.Save(Path("p.wordlist").c_str()));
  // The opposite mismatch: unscrambling a plain block turns its final zero into a text byte, so
  // this is refused as well.
  EXPECT_FALSE(back.Load(Path("p.wordlist").c_str()));
}

// The sixteen bytes are the item count, the index size, the trailing index entry and the data
// size, four bytes each. A scrambling list can load the file too, because an empty block has no
// last byte to check.
TEST_F(WordListTest, EmptyListSavesSixteenBytes) {
  CWordList list(false, nullptr);
  // Nothing was imported and no index was built; Save finds no trailing entry yet and builds the
  // index itself.
  ASSERT_TRUE(list.Save(Path("e.wordlist").c_str()));
  EXPECT_EQ(ReadFile(Path("e.wordlist")), Le32({0, 0, 0, 0}));
  CWordList back(true, nullptr);
  ASSERT_TRUE(back.Load(Path("e.wordlist").c_str()));
  EXPECT_STREQ(back.GetWord(0), "");
}

TEST_F(WordListTest, AllWordsUnknownImportsNothingAndLogsEveryWord) {
  // The number after x2 is no part of the word, and the mark before x3 is gone by the time the
  // word is logged.
  WriteFile(Path("unknown.txt"), "x1\nx2 7\n\xEF\xBB\xBFx3\n");
  CWordList list(false, nullptr);
  EXPECT_EQ(list.ImportText(Path("unknown.txt").c_str(), dict.get()), 0u);
  EXPECT_EQ(fixture::Messages(log.Logged()), "x1\nx2\nx3\n");
}

TEST_F(WordListTest, MissingFilesAndNoTrie) {
  CWordList list(false, nullptr);
  // The file is opened before the trie is stored, so this failed call leaves the list without a
  // trie. The next call depends on that: its file exists, and 0 comes from the missing trie alone.
  EXPECT_EQ(list.ImportText(Path("none.txt").c_str(), dict.get()), 0u);
  EXPECT_EQ(list.ImportText(Path("words.txt").c_str(), nullptr), 0u);
  EXPECT_FALSE(list.Load(Path("none.wordlist").c_str()));
  EXPECT_FALSE(list.Save(Path("no/such/dir.wordlist").c_str()));
}

TEST_F(WordListTest, LongWordsAndManyItemsGrowWithoutLoss) {
  CWordList list(false, nullptr);
  list.Reset();
  // Longer than two growth steps of the string block.
  std::string huge(2 * CWordList::kDataStep + 5, 'h');
  ASSERT_TRUE(list.AddItem("a", 0));
  ASSERT_TRUE(list.AddItem(huge.c_str(), 1));
  // Ids 2 to 25001 carry the texts "0" to "24999", which with the two words above gives 25002
  // items.
  for (int32_t i = 0; i < 25000; ++i) ASSERT_TRUE(list.AddItem(std::to_string(i).c_str(), 2 + i));
  ASSERT_TRUE(list.BuildIndex());
  EXPECT_EQ(list.GetItemCount(), 25002u);
  EXPECT_EQ(list.GetWord(1), huge);
  EXPECT_STREQ(list.GetWord(0), "a");
  EXPECT_STREQ(list.GetWord(25001), "24999");
  ASSERT_TRUE(list.Save(Path("big.wordlist").c_str()));
  CWordList back(false, nullptr);
  ASSERT_TRUE(back.Load(Path("big.wordlist").c_str()));
  EXPECT_EQ(back.GetWord(1), huge);
  EXPECT_STREQ(back.GetWord(25001), "24999");
}

TEST_F(WordListTest, AddItemAfterBuildIndexRebuildsOnSave) {
  CWordList list(false, nullptr);
  list.Reset();
  list.AddItem("a", 0);
  list.BuildIndex();
  // Id 2 raises the index size to 3, so Save needs 4 entries, finds the 2 built for "a" alone, and
  // rebuilds.
  list.AddItem("b", 2);
  list.AddItem("c", -5);  // only logged
  ASSERT_TRUE(list.Save(Path("r.wordlist").c_str()));
  // Two items and three ids: "a" at 0, id 1 without an item at 0, "b" at 2, the trailing 0, then 4
  // bytes of words. The negative id adds nothing to the file.
  EXPECT_EQ(ReadFile(Path("r.wordlist")), Le32({2, 3, 0, 0, 2, 0, 4}) + std::string("a\0b\0", 4));
  EXPECT_EQ(fixture::Messages(log.Logged()), "c\n");

  // A new fill does not inherit the ids of the old one.
  list.Reset();
  // The index still has the 4 entries of the earlier fill, while one id needs 2, so Save rebuilds
  // it here too.
  list.AddItem("z", 0);
  ASSERT_TRUE(list.Save(Path("r.wordlist").c_str()));
  EXPECT_EQ(ReadFile(Path("r.wordlist")), Le32({1, 1, 0, 0, 2}) + std::string("z\0", 2));
  EXPECT_STREQ(list.GetWord(2), "");
}

// Files that do not hold together are refused and change nothing.
TEST_F(WordListTest, HostileFilesAreRefused) {
  const std::string good = kHead + kData;
  // Overwrites one 32-bit field of the good file: the item count is at byte 0, the index size at
  // 4, the offsets of ids 0 to 3 at 8 to 20, the trailing entry at 24 and the data size at 28.
  auto with = [&](size_t at, int32_t v) { std::string s = good; s.replace(at, 4, Le32(v)); return s; };
  struct Case { const char* name; std::string bytes; } cases[] = {
      {"empty", ""},
      {"short header", Le32(1)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"one byte long", good + std::string(1, '\0')},
      {"index size negative", with(4, -1)},
      {"index size huge", with(4, 0x3FFFFFFF)},
      {"index size one less", with(4, 3)},
      {"data size negative", with(28, -1)},
      {"data size too big", with(28, 16)},
      {"offset at data size", with(8, 15)},
      {"offset negative", with(12, -3)},
      {"more items than bytes", with(0, 16)},
      {"block not zero-terminated", good.substr(0, good.size() - 1) + "z"},
      {"ids without a block", Le32({1, 1, 0, 0, 0})},
  };
  CWordList list(false, nullptr);
  WriteFile(Path("good.wordlist"), good);
  // The good file is loaded first so that each refusal below has contents to preserve: 4 ids, 15
  // bytes, and "zz" for id 3.
  ASSERT_TRUE(list.Load(Path("good.wordlist").c_str()));
  for (const Case& c : cases) {
    WriteFile(Path("bad.wordlist"), c.bytes);
    // Cleared for each case, so the message checked below cannot be left over from the case
    // before.
    file_problem::Clear();
    EXPECT_FALSE(list.Load(Path("bad.wordlist").c_str())) << c.name;
    // Told apart from a missing or unreadable file.
    EXPECT_EQ(file_problem::Last().rfind(Path("bad.wordlist") + ": damaged: ", 0), 0u) << c.name << ": "
                                                                                       << file_problem::Last();
    EXPECT_EQ(list.GetIndexSize(), 4) << c.name;
    EXPECT_EQ(list.GetDataSize(), 15) << c.name;
    EXPECT_STREQ(list.GetWord(3), "zz") << c.name;
  }
  // The trailing index entry belongs to no id and is not checked.
  ASSERT_TRUE(list.Load(Path("good.wordlist").c_str()));
  WriteFile(Path("trail.wordlist"), with(24, -7));
  EXPECT_TRUE(list.Load(Path("trail.wordlist").c_str()));
}

// ---------------------------------------------------------------- scramble text setting

class ScrambleSettingTest : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so a setting left behind would reach later
  // tests.
  void TearDown() override { testutil::UnsetEnv(kScrambleFileVariable); }
  void Use(const std::string& path) { testutil::SetEnv(kScrambleFileVariable, path); }
  TempDir dir;
};

TEST_F(ScrambleSettingTest, BuiltInTextIs136NonZeroBytes) {
  // Building a string from the bare pointer stops at the first zero byte, so a size of 136 shows
  // there is none before the end.
  EXPECT_EQ(std::string(kBuiltInScrambleText).size(), kScrambleTextSize);
  std::string text, error;
  Use("");
  ASSERT_TRUE(GetScrambleText(text, error));
  EXPECT_EQ(text, kKey);
}

TEST_F(ScrambleSettingTest, FileReplacesTheTextForWritingAndReading) {
  std::string other(136, '\x5A');
  // One byte differs from the rest, so a text applied from the wrong position changes the result.
  other[0] = '\x01';
  WriteFile(dir / "key", other);
  Use(dir / "key");
  CWordList list(true, nullptr);
  list.Reset();
  list.AddItem("ab", 0);
  list.BuildIndex();
  ASSERT_TRUE(list.Save((dir / "k.wordlist").c_str()));
  EXPECT_EQ(ReadFile(dir / "k.wordlist"), Le32({1, 1, 0, 0, 3}) + Xor(std::string("ab\0", 3), other));
  CWordList same(true, nullptr);
  ASSERT_TRUE(same.Load((dir / "k.wordlist").c_str()));
  EXPECT_STREQ(same.GetWord(0), "ab");
  // The lists above took their text when they were created; only `builtIn`, created after this,
  // gets the built-in one.
  testutil::UnsetEnv(kScrambleFileVariable);
  CWordList builtIn(true, nullptr);
  // The final zero at position 2 would come back only if both texts had the same byte there.
  EXPECT_FALSE(builtIn.Load((dir / "k.wordlist").c_str()));
}

TEST_F(ScrambleSettingTest, BadFilesAreRefusedWithAReason) {
  struct Case { const char* name; std::string bytes; const char* reason; } cases[] = {
      {"short", std::string(135, 'a'), "exactly 136 bytes"},
      {"long", std::string(137, 'a'), "exactly 136 bytes"},
      {"empty", "", "exactly 136 bytes"},
      {"zero byte", std::string(100, 'a') + std::string(1, '\0') + std::string(35, 'a'), "zero byte"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "key", c.bytes);
    Use(dir / "key");
    // The preset value shows that a refusal leaves `text` untouched.
    std::string text = "kept", error;
    EXPECT_FALSE(GetScrambleText(text, error)) << c.name;
    EXPECT_EQ(text, "kept");
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(dir / "key"), std::string::npos) << error;
  }
  Use(dir / "missing");
  std::string text, error;
  EXPECT_FALSE(GetScrambleText(text, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

  // A list that scrambles neither writes nor reads with a refused setting;
  // one that does not scramble is unaffected.
  fixture::ScopedLogDir log;
  // The variable still names the missing file, so the constructor takes the failure in and Save
  // and Load report it later.
  CWordList list(true, nullptr);
  EXPECT_FALSE(list.Save((dir / "x.wordlist").c_str()));
  // Save refuses before it opens its output, so no file appears, not even an empty one.
  EXPECT_FALSE(testutil::FileExists(dir / "x.wordlist"));
  CWordList plain(false, nullptr);
  EXPECT_TRUE(plain.Save((dir / "x.wordlist").c_str()));
}

}  // namespace
