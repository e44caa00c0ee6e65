// Every way each command fails on its files: standard output byte for byte,
// the one line on standard error that names the file and the reason (after
// any import summary), the day's .log and .err entries and the exit status.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "test_util.h"
#include "usage_lines.h"

namespace {

using testutil::kUsage1;
using testutil::kUsage2;
using testutil::kUsage6;

// The wording is fetched from strerror at run time instead of being written out, so the expected
// lines follow the C library of the platform the test runs on.
std::string Sys(int error) { return std::strerror(error); }

// The reason lines, as lexforge words them.
std::string Missing(const std::string& name) { return "lexforge: " + name + ": missing (" + Sys(ENOENT) + ")\n"; }
std::string Directory(const std::string& name) {
  // A directory opens on Linux and is refused after; Windows refuses the open.
  return "lexforge: " + name + ": unreadable (" + Sys(testutil::kWindows ? EACCES : EISDIR) + ")\n";
}
// ENOENT fits a name whose parent directory does not exist, such as no/o.pdat. An output blocked
// by a directory of its own name fails with a different code, so Commands3And5 spells that line
// out itself.
std::string NotCreated(const std::string& name) {
  return "lexforge: " + name + ": cannot be created (" + Sys(ENOENT) + ")\n";
}
// Goes with /dev/full, which opens like an ordinary file and then refuses each write with ENOSPC.
// Rows that use it get past creation and fail one step later than those that expect NotCreated.
std::string Full(const std::string& name) {
  return "lexforge: " + name + ": write failed (" + Sys(ENOSPC) + ")\n";
}

// Needed where lexforge itself joins a directory and a file name, as with nodata and GBK.pdat. A
// name that a row passes whole, such as no/o.pdat, comes back with the slash it was given.
const std::string kSep = testutil::kWindows ? "\\" : "/";

// Rows are filled by position, so a disk-full row must spell out both empty log strings to reach
// linuxOnly. The exit status has no field because Check expects 1 from each row.
struct Row {
  const char* what;
  std::string args;    // after the program name, run in the fixture directory
  std::string out;     // standard output, whole
  std::string err;     // standard error, whole
  // Empty is an expectation too: Check then fails if the run logged any message of this kind.
  std::string log = "";     // the day's .log messages, one "message\n" per entry
  std::string errLog = "";  // the day's .err messages likewise
  bool linuxOnly = false;  // /dev/full
};

// GoogleTest builds a new fixture object for each TEST_F, so tests share no files. The rows of one
// test do share a directory, which lets a single FileExists check at the end of a test speak for
// all its rows.
class FailurePaths : public ::testing::Test {
 protected:
  // Writes the small inputs, lets lexforge build a good dictionary, word list and map from them,
  // then derives the damaged copies from those. Deriving them keeps the damage to one known spot,
  // whatever the builder wrote elsewhere.
  void SetUp() override {
    // The three words fix numbers that later messages repeat: 3 lines, 3 ids, and 17 bytes of
    // words, which is the 14 letters plus one byte per word.
    testutil::WriteFile(dir / "words.txt", "alpha\nbeta\ngamma\n");
    testutil::WriteFile(dir / "uni.txt", "alpha 5\n");
    testutil::WriteFile(dir / "pos.txt", "alpha 1 5\n");
    testutil::WriteFile(dir / "text.txt", "alphabeta\n");
    testutil::WriteFile(dir / "pairs.txt", "alpha beta\n");
    testutil::WriteFile(dir / "hp.txt", "alpha a\nbeta b\n");
    testutil::WriteFile(dir / "unknown.txt", "zeta\n");
    testutil::WriteFile(dir / "empty.txt", "");
    std::filesystem::create_directory(dir / "adir");
    // Stays empty. Check points LEXFORGE_DATA_DIR here, so the translator of command 7 finds no
    // GBK.pdat and no row depends on data installed on the machine.
    std::filesystem::create_directory(dir / "nodata");
    // The order matters: command 2 reads the d.pdat that command 1 writes, and command 4 reads the
    // results of both. With && the first failure ends the chain and becomes the status tested
    // below.
    auto r = testutil::RunCommand(testutil::InDir(dir.path()) + lex + " 1 words.txt d.pdat && " + lex +
                                  " 2 words.txt d.wordlist d.pdat && " + lex +
                                  " 4 d.pdat d.wordlist words.txt d.pdat d.wordlist words.txt d.map");
    // Must be an ASSERT: a fatal failure in SetUp also keeps the test body from running. With an
    // empty d.pdat the memcpy below would read 262144 bytes past the start of an empty string.
    ASSERT_EQ(0, r.status) << r.output;
    // Each cut short by its last bytes.
    const std::string pdat = testutil::ReadFile(dir / "d.pdat");
    // Dropping four bytes at the end leaves the header whole, so the cell count it declares no
    // longer agrees with the file size. That disagreement is what the badPdat message reports.
    testutil::WriteFile(dir / "bad.pdat", pdat.substr(0, pdat.size() - 4));
    const std::string list = testutil::ReadFile(dir / "d.wordlist");
    // One byte is enough here, since the loader compares the exact size with what the list
    // declares.
    testutil::WriteFile(dir / "bad.wordlist", list.substr(0, list.size() - 1));
    const std::string map = testutil::ReadFile(dir / "d.map");
    testutil::WriteFile(dir / "bad.map", map.substr(0, map.size() - 4));
    int32_t cells;
    // The count sits behind 65536 four-byte entries, at offset 262144. memcpy is used because the
    // bytes of a string need not be aligned for an int32_t.
    std::memcpy(&cells, pdat.data() + 65536 * 4, 4);
    // Both sizes are computed, the cut one first and the full one last, so the message stays right
    // if the dictionary built above changes its size.
    badPdat = "lexforge: bad.pdat: damaged: its size (" + std::to_string(pdat.size() - 4) + " bytes) does not hold the " +
              std::to_string(cells) + " cells its header declares (" + std::to_string(pdat.size()) + " bytes)\n";
    // A word id beyond the word count in the first cell that holds one.
    std::string hostile = pdat;
    // Eight header bytes follow the table, then records of 12 bytes whose word id is at offset 8.
    // The scan thus starts at 262160 and steps by 12, and the bound keeps each four-byte read
    // inside the string.
    for (size_t at = 65536 * 4 + 8 + 8; at + 4 <= hostile.size(); at += 12) {
      int32_t v;
      std::memcpy(&v, &hostile[at], 4);
      if (v == 0) {
        // Still a positive int32_t, so a check for negative ids would let it through; the loader
        // has to compare it with the word count. The file keeps its length, so a size check cannot
        // catch it either.
        v = 1500000000;
        std::memcpy(&hostile[at], &v, 4);
        // Turns the offset back into a cell number, with the division dropping the 8 bytes inside
        // the record: offset 262160 gives 8 / 12 = 0, and 262172 gives 20 / 12 = 1.
        hostileCell = static_cast<int>((at - 65536 * 4 - 8) / 12);
        break;
      }
    }
    testutil::WriteFile(dir / "hostile.pdat", hostile);
  }

  // Runs the rows in order and compares five results for each. These are EXPECTs, so one wrong row
  // does not hide the ones after it, and row.what tells them apart in the report.
  void Check(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      if (row.linuxOnly && testutil::kWindows) continue;  // no /dev/full there
      // Has to come before the run: the rows share a directory, and entries left by an earlier row
      // would be counted as messages of this one.
      ClearLogs();
      // The two streams are captured apart because the rows state each of them whole. The data
      // directory is a relative name, so it depends on the change into the fixture directory in
      // front of it.
      auto r = testutil::RunSplit(testutil::InDir(dir.path()) + testutil::WithEnv("LEXFORGE_DATA_DIR=nodata") + lex +
                                  " " + row.args);
      EXPECT_EQ(r.status, 1) << row.what;
      EXPECT_EQ(r.output, row.out) << row.what;
      EXPECT_EQ(r.err, row.err) << row.what;
      EXPECT_EQ(Logged(".log"), row.log) << row.what;
      EXPECT_EQ(Logged(".err"), row.errLog) << row.what;
    }
  }

  // The messages of the day's log or error file, time stamps removed.
  std::string Logged(const std::string& extension) {
    std::string out;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
      // A daily file is known by its extension and a stem of eight characters. The report
      // uni.txt.log has a stem of seven and blocked.txt.log one of eleven, so neither is taken for
      // a daily log.
      if (e.path().extension() != extension || e.path().stem().string().size() != 8) continue;
      const std::string text = testutil::ReadFile(e.path().string());
      size_t p = 0;
      while (p < text.size()) {
        size_t nl = text.find('\n', p);
        // A last line without a newline ends at the end of the text; p then moves past the size
        // and the loop stops.
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(p, nl - p);
        // A stamped line starts with '[' and its message follows the first "]\t". Other lines
        // belong to a message of several lines and are kept whole. For an empty line, line[0] is
        // the terminating zero, so the test is well defined and the line adds a bare newline.
        const size_t tab = line[0] == '[' ? line.find("]\t") : std::string::npos;
        out += (tab == std::string::npos ? line : line.substr(tab + 2)) + "\n";
        p = nl + 1;
      }
    }
    return out;
  }
  // Uses the same name test as Logged, and the two must stay in step: a file that Logged reads but
  // this leaves behind would carry old entries into the next row.
  void ClearLogs() {
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
      const std::string ext = e.path().extension().string();
      if ((ext == ".log" || ext == ".err") && e.path().stem().string().size() == 8) std::filesystem::remove(e.path());
    }
  }

  // Command 1 echoes its operands and prints its usage before it opens a file, so each row of that
  // test begins with this text. F is the mode shown when the row gives none.
  std::string Head1(const std::string& words, const std::string& pdat) {
    return "WordList=" + words + "\nsPDATFile=" + pdat + "\nsByteMode=F\n" + kUsage1;
  }
  // As Head1, for command 2. The labels are compared byte for byte, so their spelling has to stay
  // as lexforge prints it.
  std::string Head2(const std::string& words, const std::string& data, const std::string& pdat) {
    return "WordList=" + words + "\nsWordListData=" + data + "\nsPDATFile=" + pdat + "\nsEncriptMode=F\n" + kUsage2;
  }

  testutil::TempDir dir;
  // Quoted so that a path with spaces stays one shell word. Not const, because UnreadableFile puts
  // a setpriv call in front of it.
  std::string lex = testutil::Quote(testutil::BinPath("lexforge"));
  std::string badPdat;
  // Stays -1 if no cell with id 0 is found; hostile.pdat then equals d.pdat and the row that loads
  // it fails.
  int hostileCell = -1;
};

// The list is read before the dictionary is created. The first three rows therefore expect no
// import summary, and the last two expect it ahead of the reason. A missing list, a directory and
// an empty list look alike on standard output; standard error alone tells them apart.
TEST_F(FailurePaths, Command1) {
  const std::string read = "lexforge: words.txt: 3 lines read, 3 distinct words stored\n";
  Check({
      {"missing list", "1 none.txt o.pdat", Head1("none.txt", "o.pdat") + "Open word list file none.txt failed!\n",
       Missing("none.txt")},
      {"list is a directory", "1 adir o.pdat", Head1("adir", "o.pdat") + "Open word list file adir failed!\n",
       Directory("adir")},
      {"empty list", "1 empty.txt o.pdat", Head1("empty.txt", "o.pdat") + "Open word list file empty.txt failed!\n",
       "lexforge: empty.txt: is empty\n"},
      {"dictionary not creatable", "1 words.txt no/o.pdat",
       Head1("words.txt", "no/o.pdat") + "Open PDAT dictionary no/o.pdat failed!\n", read + NotCreated("no/o.pdat")},
      {"disk full", "1 words.txt /dev/full", Head1("words.txt", "/dev/full") + "Open PDAT dictionary /dev/full failed!\n",
       read + Full("/dev/full"), "", "", true},
  });
  // Rows that name o.pdat fail while reading the list, so a file here would mean the output was
  // created too early.
  EXPECT_FALSE(testutil::FileExists(dir / "o.pdat"));
}

// The dictionary is opened first, then the list, then the data file, and the rows follow that
// order. unknown.txt holds the single word zeta, so 1 of 1 words is unknown: that run gives a
// summary, a warning and a reason on standard error, and puts zeta in the .log.
TEST_F(FailurePaths, Command2) {
  const std::string read = "lexforge: words.txt: 3 lines read, 3 words stored, 0 words not in d.pdat\n";
  Check({
      {"missing dictionary", "2 words.txt o.wl none.pdat",
       Head2("words.txt", "o.wl", "none.pdat") + "Open PDAT file none.pdat failed!\n", Missing("none.pdat")},
      {"damaged dictionary", "2 words.txt o.wl bad.pdat",
       Head2("words.txt", "o.wl", "bad.pdat") + "Open PDAT file bad.pdat failed!\n", badPdat},
      {"missing list", "2 none.txt o.wl d.pdat", Head2("none.txt", "o.wl", "d.pdat") + "Open Word List none.txt failed!\n",
       Missing("none.txt")},
      {"list is a directory", "2 adir o.wl d.pdat", Head2("adir", "o.wl", "d.pdat") + "Open Word List adir failed!\n",
       Directory("adir")},
      {"no word known", "2 unknown.txt o.wl d.pdat",
       Head2("unknown.txt", "o.wl", "d.pdat") + "Open Word List unknown.txt failed!\n",
       "lexforge: unknown.txt: 1 lines read, 0 words stored, 1 words not in d.pdat\n"
       "lexforge: warning: 1 of 1 words of unknown.txt are not in d.pdat: the text and the dictionary are probably in "
       "different encodings (such as UTF-8 and GBK); they are listed in the day's .log\n"
       "lexforge: unknown.txt: holds no word of the dictionary\n",
       "zeta\n"},
      {"data file not creatable", "2 words.txt no/o.wl d.pdat",
       Head2("words.txt", "no/o.wl", "d.pdat") + "Open Word List data file no/o.wl failed!\n", read + NotCreated("no/o.wl")},
      {"disk full", "2 words.txt /dev/full d.pdat",
       Head2("words.txt", "/dev/full", "d.pdat") + "Open Word List data file /dev/full failed!\n", read + Full("/dev/full"),
       "", "", true},
  });
  EXPECT_FALSE(testutil::FileExists(dir / "o.wl"));
}

// Both commands load the dictionary, import a text and save a table, but they log differently. An
// unknown word goes to the .log under command 5 and not under command 3. Its entry there ends with
// a newline of its own, which Logged returns as a blank line, hence "zeta\n\n".
TEST_F(FailurePaths, Commands3And5) {
  const std::string uni = "lexforge: uni.txt: 1 lines read, 1 words stored, 0 words not in d.pdat\n";
  const std::string pos = "lexforge: pos.txt: 1 lines read, 1 words stored, 0 words not in d.pdat\n";
  // Ends before the newline because the commands continue differently: command 5 adds that the
  // words are listed in the .log, command 3 does not.
  const std::string encodings =
      "lexforge: warning: 1 of 1 words of unknown.txt are not in d.pdat: the text and the dictionary are probably in "
      "different encodings (such as UTF-8 and GBK)";
  const std::string hostile = "lexforge: hostile.pdat: damaged: cell " + std::to_string(hostileCell) +
                              " holds word id 1500000000 of 3 words\n";
  // A directory holding the report's name blocks its creation for root as well, which file modes
  // would not do.
  std::filesystem::create_directory(dir / "blocked.txt.log");
  // The text is valid, the same line as uni.txt, so the report is the one thing that can fail in
  // that row.
  testutil::WriteFile(dir / "blocked.txt", "alpha 5\n");
  Check({
      {"3: missing dictionary", "3 uni.txt o.uni none.pdat", "Load none.pdat Error!\n", Missing("none.pdat")},
      {"3: damaged dictionary", "3 uni.txt o.uni hostile.pdat", "Load hostile.pdat Error!\n", hostile},
      {"3: missing text", "3 none.txt o.uni d.pdat", "Error Load none.txt\n", Missing("none.txt")},
      {"3: text is a directory", "3 adir o.uni d.pdat", "Error Load adir\n", Directory("adir")},
      {"3: no word known", "3 unknown.txt o.uni d.pdat", "Error Load unknown.txt\n",
       "lexforge: unknown.txt: 1 lines read, 0 words stored, 1 words not in d.pdat; 1 line without a frequency: the "
       "one before used (first: line 1)\n" + encodings + "\nlexforge: unknown.txt: holds no word of the dictionary\n"},
      // The report is to blame, not the text.
      {"3: report not creatable", "3 blocked.txt o.uni d.pdat", "Error Save blocked.txt.log\n",
       "lexforge: blocked.txt.log: cannot be created (" + Sys(testutil::kWindows ? EACCES : EISDIR) + ")\n"},
      {"3: table not creatable", "3 uni.txt no/o.uni d.pdat", "Error Save no/o.uni\n", uni + NotCreated("no/o.uni")},
      {"3: disk full", "3 uni.txt /dev/full d.pdat", "Error Save /dev/full\n", uni + Full("/dev/full"), "", "", true},
      {"5: missing dictionary", "5 pos.txt o.pos none.pdat", "Load none.pdat Error!\n", Missing("none.pdat")},
      {"5: damaged dictionary", "5 pos.txt o.pos bad.pdat", "Load bad.pdat Error!\n", badPdat},
      {"5: missing text", "5 none.txt o.pos d.pdat", "Error Load none.txt\n", Missing("none.txt")},
      {"5: no word known", "5 unknown.txt o.pos d.pdat", "Error Load unknown.txt\n",
       "lexforge: unknown.txt: 1 lines read, 0 words stored, 1 words not in d.pdat\n" + encodings +
           "; they are listed in the day's .log\nlexforge: unknown.txt: holds no word of the dictionary\n",
       "zeta\n\n"},
      {"5: table not creatable", "5 pos.txt no/o.pos d.pdat", "Error Save no/o.pos\n", pos + NotCreated("no/o.pos")},
      {"5: disk full", "5 pos.txt /dev/full d.pdat", "Error Save /dev/full\n", pos + Full("/dev/full"), "", "", true},
  });
  EXPECT_FALSE(testutil::FileExists(dir / "o.uni"));
  EXPECT_FALSE(testutil::FileExists(dir / "o.pos"));
}

// "Build map success!" marks how far a run got. It is absent when a dictionary or the source words
// fail, and present when the target words, the map or a word list fail, so a run can print it and
// still exit with 1.
TEST_F(FailurePaths, Command4) {
  // Source dictionary, list and words, then the same three for the target. The space at the end
  // lets a row append just the map name.
  const std::string all = " d.pdat d.wordlist words.txt d.pdat d.wordlist words.txt ";
  const std::string read = "lexforge: words.txt and words.txt: 3 line pairs read, 3 pairs stored, 0 source words not in d.pdat\n";
  Check({
      {"missing source dictionary", "4 none.pdat d.wordlist words.txt d.pdat d.wordlist words.txt o.map",
       "Open dictionary none.pdat failed!\n", Missing("none.pdat")},
      {"damaged target dictionary", "4 d.pdat d.wordlist words.txt bad.pdat d.wordlist words.txt o.map",
       "Open dictionary bad.pdat failed!\n", badPdat},
      {"missing source words", "4 d.pdat d.wordlist none.txt d.pdat d.wordlist words.txt o.map",
       "Pinyin2WordTxtfile none.txt ---> sPinyin2WordDatafile words.txt failed!\n", Missing("none.txt")},
      {"empty target words", "4 d.pdat d.wordlist words.txt d.pdat d.wordlist empty.txt o.map",
       "Build map success!\nPinyin2WordTxtfile words.txt ---> sPinyin2WordDatafile empty.txt failed!\n",
       "lexforge: empty.txt: is empty\n"},
      {"map not creatable", "4" + all + "no/o.map", "Build map success!\nSave no/o.map failed!\n",
       read + NotCreated("no/o.map")},
      {"disk full", "4" + all + "/dev/full", "Build map success!\nSave /dev/full failed!\n", read + Full("/dev/full"), "",
       "", true},
      {"missing source list", "4 d.pdat none.wordlist words.txt d.pdat d.wordlist words.txt o.map",
       "Build map success!\nOpen word list data none.wordlist failed!\n", read + Missing("none.wordlist")},
      {"damaged target list", "4 d.pdat d.wordlist words.txt d.pdat bad.wordlist words.txt o.map",
       "Build map success!\nOpen word list data bad.wordlist failed!\n",
       read + "lexforge: bad.wordlist: damaged: its size (" +
           std::to_string(testutil::ReadFile(dir / "bad.wordlist").size()) +
           " bytes) does not hold the 3 ids and 17 bytes of words it declares\n"},
  });
}

// The dictionary is opened before the text. A text that cannot be opened leaves an entry in the
// .log, with two spaces before the name, while an empty one is opened and then refused without an
// entry.
TEST_F(FailurePaths, Command6) {
  const std::string usage = kUsage6;
  Check({
      {"missing dictionary", "6 text.txt o.txt none.pdat", usage + "Open PDAT file none.pdat failed!\n",
       Missing("none.pdat")},
      {"damaged dictionary", "6 text.txt o.txt bad.pdat", usage + "Open PDAT file bad.pdat failed!\n", badPdat},
      {"missing text", "6 none.txt o.txt d.pdat", usage + "Open Txt file none.txt failed!\n", Missing("none.txt"),
       "Failed open file  none.txt\n"},
      {"text is a directory", "6 adir o.txt d.pdat", usage + "Open Txt file adir failed!\n", Directory("adir"),
       "Failed open file  adir\n"},
      {"empty text", "6 empty.txt o.txt d.pdat", usage + "Open Txt file empty.txt failed!\n",
       "lexforge: empty.txt: is empty\n"},
      // The input file is named for a result that cannot be written too.
      {"result not creatable", "6 text.txt no/o.txt d.pdat", usage + "Open Txt file text.txt failed!\n",
       NotCreated("no/o.txt")},
      {"disk full", "6 text.txt /dev/full d.pdat", usage + "Open Txt file text.txt failed!\n", Full("/dev/full"), "", "",
       true},
  });
  EXPECT_FALSE(testutil::FileExists(dir / "o.txt"));
}

TEST_F(FailurePaths, Command7) {
  // The message ends with a newline of its own, so Logged returns it with a blank line after it.
  const std::string noTranslator = "nodata" + kSep + "GBK.pdat cannot load!\n\n";
  // The word lists load first, then the map, then the translator data, so the .err entry is
  // expected just in the last two rows. The note about unreordered pairs is printed after the
  // output has been opened, which is why the row with no/o.txt lacks it.
  Check({
      {"missing source list", "7 o.txt d.map none.wordlist d.wordlist", "Load none.wordlist failed!\n",
       Missing("none.wordlist")},
      {"damaged target list", "7 o.txt d.map d.wordlist bad.wordlist", "Load bad.wordlist failed!\n",
       "lexforge: bad.wordlist: damaged: its size (" + std::to_string(testutil::ReadFile(dir / "bad.wordlist").size()) +
           " bytes) does not hold the 3 ids and 17 bytes of words it declares\n"},
      {"missing map", "7 o.txt none.map d.wordlist d.wordlist", "Load none.map failed!\n", Missing("none.map")},
      {"damaged map", "7 o.txt bad.map d.wordlist d.wordlist", "Load bad.map failed!\n",
       "lexforge: bad.map: damaged: its size (" + std::to_string(testutil::ReadFile(dir / "bad.map").size()) +
           " bytes) does not hold the 3 target ids and 3 source entries its header declares\n"},
      {"output not creatable", "7 no/o.txt d.map d.wordlist d.wordlist", "Open no/o.txt Failed!\n",
       NotCreated("no/o.txt"), "", noTranslator},
      {"disk full", "7 /dev/full d.map d.wordlist d.wordlist",
       "Code translator data in nodata cannot be loaded: pairs are written unreordered!\nWrite /dev/full Failed!\n",
       Full("/dev/full"), "", noTranslator, true},
  });
  EXPECT_FALSE(testutil::FileExists(dir / "o.txt"));
}

TEST_F(FailurePaths, Command8) {
  const std::string read = "lexforge: hp.txt: 2 lines read, 2 pairs stored\n";
  // Command 8 takes a directory and joins the file name to it with the platform's separator.
  const std::string blocked = "no" + kSep + "pinyin.pdat";
  // A text that cannot be opened is logged in the .err; an empty one is not. unknown.txt has one
  // word on its line, so it gives a skipped line, an .err entry naming that line, and then the
  // reason that no pair is left.
  Check({
      {"missing text", "8 none.txt out", "Import none.txt Failed!\n", Missing("none.txt"), "",
       "Fail open file none.txt\n"},
      {"text is a directory", "8 adir out", "Import adir Failed!\n", Directory("adir"), "", "Fail open file adir\n"},
      {"empty text", "8 empty.txt out", "Build map success!\nPinyin2WordTxtfile empty.txt failed!\nImport empty.txt Failed!\n",
       "lexforge: empty.txt: is empty\n"},
      {"no pair", "8 unknown.txt out",
       "Build map success!\nPinyin2WordTxtfile unknown.txt failed!\nImport unknown.txt Failed!\n",
       "lexforge: unknown.txt: 1 lines read, 0 pairs stored; 1 line with one word only: skipped (first: line 1)\n"
       "lexforge: unknown.txt: holds no pair of two known words\n",
       "", "Line 1: zeta has no pair!\n"},
      // Both saves (the import's own and the command's) fail at the first file.
      {"resources not creatable", "8 hp.txt no", "Build map success!\nSave hp.txt Failed!\n", read + NotCreated(blocked),
       "", "Fail Open file " + blocked + "\nFail Open file " + blocked + "\n"},
  });
}

TEST_F(FailurePaths, Command9) {
  const std::string read = "lexforge: pairs.txt: 1 lines read, 1 pairs stored\n";
  // The second operand of command 9 is a prefix put in front of each name as it stands, so "no/"
  // gives no/Xing.pdat with a slash on both platforms. Each .err message carries a newline of its
  // own, hence the blank lines. The empty input still logs a failed save under x/.
  Check({
      {"missing pairs", "9 none.txt ./", "Import none.txt Failed!\n", Missing("none.txt"), "",
       "Failed Open file none.txt\n"},
      {"pairs are a directory", "9 adir ./", "Import adir Failed!\n", Directory("adir"), "", "Failed Open file adir\n"},
      {"empty pairs", "9 empty.txt x/", "Build map success!\nImport empty.txt Failed!\n", "lexforge: empty.txt: is empty\n",
       "", "x/Xing.pdat cannot Save!\n\n"},
      // The build's save fails at the first part and drops it; the command's
      // save skips it and fails at the next one.
      {"prefix in a missing directory", "9 pairs.txt no/", "Build map success!\nSave pairs.txt Failed!\n",
       read + NotCreated("no/Xing.wordlist"), "", "no/Xing.pdat cannot Save!\n\nno/Xing.wordlist cannot save!\n\n"},
  });
}

// Root reads files of mode 000, so the file is read by another user.
TEST_F(FailurePaths, UnreadableFile) {
  if (testutil::kWindows) GTEST_SKIP() << "needs file modes and setpriv";
  // Tries the very switch the rows use, so a system without setpriv, the user nobody or the group
  // nogroup skips the test instead of failing it.
  if (testutil::RunCommand("test \"$(id -u)\" = 0 && setpriv --reuid=nobody --regid=nogroup --clear-groups true").status != 0)
    GTEST_SKIP() << "needs root and setpriv to run as nobody";
  // The other user has to enter the directory and create its daily logs there, since two of the
  // rows expect entries.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  testutil::WriteFile(dir / "secret.txt", "alpha 5\n");
  // A copy of the good dictionary, so its mode is the one reason it can fail to load.
  testutil::WriteFile(dir / "secret.pdat", testutil::ReadFile(dir / "d.pdat"));
  // Modes are cleared after the writing, and on these two files alone; d.pdat and uni.txt must
  // stay readable for the other user.
  std::filesystem::permissions(dir / "secret.txt", std::filesystem::perms::none);
  std::filesystem::permissions(dir / "secret.pdat", std::filesystem::perms::none);
  const std::string denied = ": unreadable (" + Sys(EACCES) + ")\n";
  // Check puts the environment setting in front of this, and setpriv hands it on to lexforge. The
  // test itself stays root, so it can still read and remove logs that the other user created.
  lex = "setpriv --reuid=nobody --regid=nogroup --clear-groups " + lex;
  Check({
      {"1", "1 secret.txt o.pdat", Head1("secret.txt", "o.pdat") + "Open word list file secret.txt failed!\n",
       "lexforge: secret.txt" + denied},
      {"3", "3 uni.txt o.uni secret.pdat", "Load secret.pdat Error!\n", "lexforge: secret.pdat" + denied},
      {"6", "6 secret.txt o.txt d.pdat", std::string(kUsage6) + "Open Txt file secret.txt failed!\n",
       "lexforge: secret.txt" + denied, "Failed open file  secret.txt\n"},
      {"9", "9 secret.txt ./", "Import secret.txt Failed!\n", "lexforge: secret.txt" + denied, "",
       "Failed Open file secret.txt\n"},
  });
}

}  // namespace
