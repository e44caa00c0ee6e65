// verify: the loaders' checks with positions, the trie's structure, and the
// consistency of a word list and a map with their dictionaries.
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures.h"
#include "pdat.h"

using namespace inspect_test;
using testutil::Quote;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// The expected messages rest on this list: "ab", "abcd" and "cd" get ids 0, 1 and 2, and the six
// words give the count 6 and the 14 characters quoted below. "ab" is both a word and the start of
// "abcd", which the damage cases need, so a change here means checking every number in the tests.
const std::string kWords = Lines({"ab", "abcd", "cd", "中国", "中国人", "XY"});
// The cells follow a table of 4-byte dense indexes, one per character code, that fills bytes 0 to
// 262143. Two more 4-byte fields sit between them: the highest cell index at kCells - 8 and the
// word count at kCells - 4.
constexpr long kCells = 262152;  // first cell of a .pdat

// Overwrites four bytes of the file in the host's byte order and leaves its length alone, so a
// test damages one field and nothing else. The offset must not be negative, as only the upper end
// is checked. A failed ASSERT here leaves this helper only, and the calling test runs on.
void PatchInt32(const std::string& path, long offset, int32_t value) {
  std::string bytes = ReadFile(path);
  ASSERT_LE(offset + 4, static_cast<long>(bytes.size()));
  std::memcpy(&bytes[static_cast<size_t>(offset)], &value, 4);
  WriteFile(path, bytes);
}

// The cell where `word` ends.
int32_t CellOf(const CPDAT& dict, const std::string& word) {
  // Follows the trie one byte at a time: the next cell is the current base plus the byte's dense
  // index, starting from base 0. No check link is compared, so the word must be in the dictionary,
  // and an empty word gives -1.
  int64_t base = 0, cell = -1;
  for (unsigned char ch : word) {
    cell = base + dict.CodeIndex()[ch];
    // The sign of a base is a flag and not part of the address, so the walk needs the absolute
    // value to go on past a word such as "ab" that has children.
    base = std::abs(static_cast<int64_t>(dict.Cells()[cell].base));
  }
  return static_cast<int32_t>(cell);
}

TEST(VerifyTest, ConsistentFilesAreOk) {
  TempDir dir;
  const std::string pdat = BuildDict(dir, "d", kWords);
  const std::string target = BuildDict(dir, "t", Lines({"x", "y", "z"}));
  const std::string list = BuildWordList(dir, "d", kWords, pdat);
  // The third pair maps "ab" to "q", which the target dictionary lacks. That yields the note about
  // one pair with target id -1, and the status still stays 0 because a note is not a problem.
  const std::string map = BuildMap(dir, "m", pdat, Lines({"ab", "cd", "ab"}), target, Lines({"y", "z", "q"}));
  auto r = Inspect(dir, "verify " + Quote(pdat) + " " + Quote(list) + " " + Quote(map) + " " + Quote(target));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, pdat + ": ok\n" + list + ": ok\n" + target + ": ok\n" + map +
                       ": note: 1 pairs have no target word (target id -1)\n" + map + ": ok\n");
  EXPECT_EQ(Inspect(dir, "verify " + Quote(pdat) + " " + Quote(map) + " " + Quote(target)).status, 0);
}

TEST(VerifyTest, CatchesAWordListOfAnotherDictionary) {
  TempDir dir;
  const std::string pdat = BuildDict(dir, "d", kWords);
  // The same words in another order get other ids: "cd" is 0 here but 2 in the first dictionary,
  // and "zz" is missing there. All four entries therefore disagree, while ids 4 and 5 of the
  // six-word dictionary lie past the list's end and give the note.
  const std::string other = BuildDict(dir, "o", Lines({"cd", "ab", "zz", "abcd"}));
  const std::string list = BuildWordList(dir, "o", Lines({"cd", "ab", "zz", "abcd"}), other);
  auto r = Inspect(dir, "verify " + Quote(pdat) + " " + Quote(list));
  EXPECT_EQ(r.status, 1);
  for (std::string line : {": id 0 (index byte 8): word \"cd\" is id 2 in " + pdat,
                           ": id 1 (index byte 12): word \"ab\" is id 0 in " + pdat,
                           ": id 2 (index byte 16): word \"zz\" is not in " + pdat,
                           ": id 3 (index byte 20): word \"abcd\" is id 1 in " + pdat, std::string(": 4 problems\n"),
                           ": note: 2 ids of " + pdat + " have no word in the list"})
    EXPECT_NE(r.out.find(list + line), std::string::npos) << line << "\n" << r.out;

  // Ids beyond the dictionary's.
  const std::string big = BuildDict(dir, "b", kWords + Lines({"p", "q"}));
  const std::string bigList = BuildWordList(dir, "b", kWords + Lines({"p", "q"}), big);
  r = Inspect(dir, "verify " + Quote(pdat) + " " + Quote(bigList));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(": id 6 (index byte 32): not an id of " + pdat + " (word \"p\")"), std::string::npos) << r.out;
}

TEST(VerifyTest, ReportsDamagedDictionariesWithPositions) {
  TempDir dir;
  const std::string pdat = BuildDict(dir, "d", kWords);
  CPDAT dict(0);
  ASSERT_TRUE(dict.Load(pdat.c_str()));
  const int32_t ab = CellOf(dict, "ab"), abcd = CellOf(dict, "abcd"), cd = CellOf(dict, "cd");
  // GetSize gives the highest cell index, not a count of cells, which is why the range in the
  // first case's message ends at this number itself.
  const int32_t n = dict.GetSize();
  const std::string clean = ReadFile(pdat);
  // A cell is three 4-byte fields: 0 is the base, 1 the check (the parent's cell, or -1 when free)
  // and 2 the word id. Cell 10's id, for example, is at kCells + 120 + 8.
  auto cellAt = [](int32_t cell, int field) { return kCells + 12L * cell + 4L * field; };
  auto pos = [](int32_t cell) { return "cell " + std::to_string(cell) + " (byte " + std::to_string(kCells + 12L * cell) + ")"; };

  // Each row changes one field and names a piece of the report that must appear; other problems
  // caused by the same damage may be reported too. Entries of the index table are at 4 times the
  // character code, so 'z' (122) is at byte 488.
  struct Case {
    const char* what;
    long offset;
    int32_t value;
    std::string expected;
  } cases[] = {
      {"check out of range", cellAt(cd, 1), 99999, pos(cd) + ": check 99999 is outside the cells 0.." + std::to_string(n)},
      {"check names a free cell", cellAt(abcd, 1), -1, pos(abcd) + ": free cell holds base"},
      {"two words share an id", cellAt(abcd, 2), 0, pos(abcd) + ": id 0 ends a second word"},
      {"id above the count", cellAt(abcd, 2), 77, "id 77 is not below the word count 6"},
      {"word count too high", kCells - 4, 9, "ids 6..8: no word has these ids"},
      {"word end without id", cellAt(ab, 2), -1, pos(ab) + ": ends a word with children but holds no id"},
      {"non-word with an id", cellAt(ab, 0), 5, pos(ab) + ": ends no word but holds id 0"},
      {"two codes, one index", 4L * 'z', dict.CodeIndex()['a'], "(byte 488): shares dense index"},
      {"index beyond the characters", 4L * 'z', 500, "(byte 488): dense index 500 is beyond the 14 characters"},
      {"mode", static_cast<long>(clean.size()) - 4, 7, "mode (byte " + std::to_string(clean.size() - 4) + "): is 7, not 0, 1 or 2"},
      {"highest cell index", kCells - 8, -3, "highest cell index (byte 262144): is negative: -3"},
  };
  for (const Case& c : cases) {
    // Every case starts again from the undamaged bytes, because the patch is written to the same
    // path and would otherwise add to the one before.
    WriteFile(pdat, clean);
    PatchInt32(pdat, c.offset, c.value);
    auto r = Inspect(dir, "verify " + Quote(pdat));
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.what << "\n" << r.out;
  }

  WriteFile(pdat, clean.substr(0, clean.size() - 5));
  auto r = Inspect(dir, "verify " + Quote(pdat));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("file: length " + std::to_string(clean.size() - 5) + " does not match highest cell index"),
            std::string::npos) << r.out;

  // Two cells whose check links point at each other, each link consistent.
  WriteFile(pdat, clean);
  // A child's cell must equal its parent's base plus the dense index of the child's last byte. The
  // bases are worked back from that: were "ab" cell 40 and 'b' index 3, "abcd" would get base 37.
  // Both links then pass the check on single cells, and only following the links upwards shows the
  // loop.
  PatchInt32(pdat, cellAt(ab, 1), abcd);
  PatchInt32(pdat, cellAt(abcd, 1), ab);
  PatchInt32(pdat, cellAt(abcd, 0), ab - dict.CodeIndex()['b']);
  PatchInt32(pdat, cellAt(ab, 0), abcd - dict.CodeIndex()['d']);
  r = Inspect(dir, "verify " + Quote(pdat));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("check links form a cycle"), std::string::npos) << r.out;
}

TEST(VerifyTest, ReportsDamagedWordListsAndMaps) {
  TempDir dir;
  const std::string pdat = BuildDict(dir, "d", kWords);
  const std::string list = BuildWordList(dir, "d", kWords, pdat);
  // Byte 12 is the index entry of id 1, at 8 + 4 * 1. Offset 999 lies beyond the string block,
  // while the offset 1 written next is inside it but follows a letter instead of a zero byte.
  PatchInt32(list, 12, 999);
  auto r = Inspect(dir, "verify " + Quote(pdat) + " " + Quote(list));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(list + ": index entry of id 1 (byte 12): offset 999 is outside the"), std::string::npos) << r.out;
  PatchInt32(list, 12, 1);
  r = Inspect(dir, "verify " + Quote(pdat) + " " + Quote(list));
  EXPECT_NE(r.out.find(list + ": index entry of id 1 (byte 12): offset 1 points inside a word"), std::string::npos) << r.out;

  const std::string scrambled = BuildWordList(dir, "s", kWords, pdat, true);
  r = Inspect(dir, "verify " + Quote(pdat) + " " + Quote(scrambled));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("does not end in a zero byte (it reads as scrambled: try --scrambled)"), std::string::npos) << r.out;
  EXPECT_EQ(Inspect(dir, "verify --scrambled " + Quote(pdat) + " " + Quote(scrambled)).status, 0);

  // A map checked against a target dictionary other than its own.
  const std::string target = BuildDict(dir, "t", Lines({"x", "y", "z", "w"}));
  // This dictionary has id 0 alone. As the target it lacks id 3 ("w"), and as the source it lacks
  // id 2 ("cd"), so one small file serves both mismatches.
  const std::string small = BuildDict(dir, "s", Lines({"x"}));
  const std::string map = BuildMap(dir, "m", pdat, Lines({"ab", "cd", "cd"}), target, Lines({"w", "y", "x"}));
  r = Inspect(dir, "verify " + Quote(pdat) + " " + Quote(map) + " " + Quote(small));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(map + ": source id 0: target id 3 is not an id of " + small), std::string::npos) << r.out;
  r = Inspect(dir, "verify " + Quote(small) + " " + Quote(map) + " " + Quote(target));
  EXPECT_NE(r.out.find(map + ": source id 2: not an id of " + small), std::string::npos) << r.out;

  // Layout: data 3 ids (positions 0..2), index 3 ranges from byte 20.
  const std::string clean = ReadFile(map);
  // A range is two 4-byte positions, first and last, so source id 2 starts at 20 + 8 * 2 = 36. Its
  // range is (1, 2), and replacing the first position gives (5, 2).
  PatchInt32(map, 20 + 16, 5);
  r = Inspect(dir, "verify " + Quote(pdat) + " " + Quote(map) + " " + Quote(target));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(map + ": range of source id 2 (byte 36): (5, 2) is not a range of the 3 data positions"),
            std::string::npos) << r.out;
  WriteFile(map, clean);
  PatchInt32(map, 8 + 4, 2);  // source id 2's targets (0, 1) become (2, 1)
  r = Inspect(dir, "verify " + Quote(pdat) + " " + Quote(map) + " " + Quote(target));
  EXPECT_NE(r.out.find(map + ": position 2 (byte 16): targets of source id 2 are not distinct and ascending"),
            std::string::npos) << r.out;
}

}  // namespace
