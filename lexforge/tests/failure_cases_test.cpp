// Every command against a full disk (a small tmpfs in a private mount
// namespace), /dev/full and its own inputs as outputs: the failure is
// reported and the previous outputs stay byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

using testutil::Quote;

// One command together with the text that must appear when its output cannot be saved. Output
// names in run are relative, so the same command writes wherever the shell currently stands.
struct FailureCase {
  const char* name;
  std::string run;       // run in the output directory; inputs are absolute
  std::string message;   // the failure line it must print
};

class FailureCases : public ::testing::Test {
 protected:
  // The steps build on each other: the word list needs d.pdat and the map needs both, so && stops
  // at the first failure and the assertion ends the test. Each line of words.txt holds a word and
  // two numbers, which lets one file serve as word list, frequency list and tag list. The map
  // leads from the dictionary to itself.
  void SetUp() override {
    const std::string words = "alpha 5 1\nbeta 3 2\ngamma 2 3\nalphabet 1 4\n";
    testutil::WriteFile(dir / "words.txt", words);
    testutil::WriteFile(dir / "text.txt", "alphabetagamma alpha\n");
    testutil::WriteFile(dir / "pairs.txt", "alpha beta\ngamma alpha\n");
    testutil::WriteFile(dir / "hp.txt", "alpha a\nbeta b\nbeta c\n");
    auto r = testutil::RunCommand(testutil::InDir(dir.path()) + lex + " 1 words.txt d.pdat && " + lex +
                                  " 2 words.txt d.wordlist d.pdat && " + lex + " 4 d.pdat d.wordlist words.txt d.pdat d.wordlist words.txt d.map");
    ASSERT_EQ(0, r.status) << r.output;
  }
  // Gives the quoted path inside the temporary directory, which stays usable after the script has
  // changed into another one.
  std::string In(const char* name) { return Quote(dir / name); }

  // One entry for each command. The messages of 6, 8 and 9 name the input, not the output that
  // failed. Command 9 reads a test word from standard input, hence the echo in front of it.
  std::vector<FailureCase> Cases() {
    return {
        {"1", lex + " 1 " + In("words.txt") + " out.pdat", "Open PDAT dictionary out.pdat failed!"},
        {"2", lex + " 2 " + In("words.txt") + " out.wordlist " + In("d.pdat"), "Open Word List data file out.wordlist failed!"},
        {"3", lex + " 3 " + In("words.txt") + " out.uni " + In("d.pdat"), "Error Save out.uni"},
        {"4", lex + " 4 " + In("d.pdat") + " " + In("d.wordlist") + " " + In("words.txt") + " " + In("d.pdat") + " " +
                  In("d.wordlist") + " " + In("words.txt") + " out.map",
         "Save out.map failed!"},
        {"5", lex + " 5 " + In("words.txt") + " out.pos " + In("d.pdat"), "Error Save out.pos"},
        {"6", lex + " 6 " + In("text.txt") + " out.txt " + In("d.pdat"), "Open Txt file " + dir / "text.txt" + " failed!"},
        {"7", lex + " 7 out.pairs " + In("d.map") + " " + In("d.wordlist") + " " + In("d.wordlist"), "Failed!"},
        {"8", lex + " 8 " + In("hp.txt") + " ./", "Save " + dir / "hp.txt" + " Failed!"},
        {"9", "echo alpha | " + lex + " 9 " + In("pairs.txt") + " ./", "Save " + dir / "pairs.txt" + " Failed!"},
    };
  }

  testutil::TempDir dir;
  std::string lex = Quote(testutil::BinPath("lexforge"));
};

TEST_F(FailureCases, FullDiskKeepsEveryPreviousOutput) {
  if (testutil::kWindows) GTEST_SKIP() << "needs a tmpfs mounted in a private mount namespace";
  // A trial run: where the system does not allow a private mount namespace the test is skipped,
  // not failed.
  if (testutil::RunCommand("unshare -m true").status != 0) GTEST_SKIP() << "no private mount namespace here";
  // The first run shows which files the command creates. Each is then overwritten with a short
  // text and copied to snap, and dd writes until the disk has no space left. After the second run,
  // a file that differs from its copy is printed as CHANGED, and the names present are printed as
  // LEFT, which makes a forgotten temporary file visible.
  for (const FailureCase& c : Cases()) {
    // A good run first (its outputs then stand in as small previous files),
    // then the same run on the filled disk.
    const std::string script = "mkdir -p mnt snap && mount -t tmpfs -o size=4m tmpfs mnt && cd mnt && (" + c.run +
                               ") >/dev/null 2>&1;"
                               // small previous files: truncating them frees too little for a new output
                               " for f in *; do echo previous > \"$f\"; done; cp -p * ../snap/; dd if=/dev/zero of=fill bs=64k 2>/dev/null;"
                               " echo '==='; " + c.run + "; echo '==='; for f in ../snap/*; do b=$(basename \"$f\");"
                               " case $b in [0-9]*.err|[0-9]*.log) continue;; esac;"  // the daily logs are appended
                               " cmp -s \"$f\" \"$b\" || echo \"CHANGED $b\"; done; ls -A | grep -v '^fill$' | sed 's/^/LEFT /';"
                               " ls ../snap | sed 's/^/LEFT /'";
    testutil::WriteFile(dir / "full.sh", script);
    // The mount exists only in the namespace of this shell and goes away with it, so the rest of
    // the system does not see the small disk.
    auto r = testutil::RunCommand(testutil::InDir(dir.path()) + "unshare -m sh full.sh 2>&1");
    const std::string& out = r.output;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << "\n" << out;
    EXPECT_EQ(out.find("CHANGED"), std::string::npos) << c.name << "\n" << out;
    EXPECT_EQ(out.find("Success"), std::string::npos) << c.name << "\n" << out;
    EXPECT_EQ(out.find("-tmp-"), std::string::npos) << c.name << ": a temporary file was left\n" << out;
    // The next case uses the same directory names; copies kept from this one would be compared
    // with outputs that the next command does not write.
    testutil::RunCommand("rm -rf " + In("snap") + " " + In("mnt"));
  }
}

TEST_F(FailureCases, SameFileArgumentsAreRefusedBeforeAnythingIsWritten) {
  // Taken before any run, so that a command which empties a file first and refuses afterwards is
  // noticed.
  const std::string pdat = testutil::ReadFile(dir / "d.pdat"), words = testutil::ReadFile(dir / "words.txt");
  struct Case {
    std::string run;
  } cases[] = {
      {lex + " 1 words.txt words.txt"},
      {lex + " 1 words.txt ./words.txt"},
      {lex + " 2 words.txt d.pdat d.pdat"},
      {lex + " 2 words.txt words.txt d.pdat"},
      {lex + " 3 words.txt d.pdat d.pdat"},
      {lex + " 5 words.txt words.txt d.pdat"},
      {lex + " 6 words.txt words.txt d.pdat"},
      {lex + " 6 words.txt d.pdat d.pdat"},
      {lex + " 4 d.pdat d.wordlist words.txt d.pdat d.wordlist words.txt d.pdat"},
  };
  // "./words.txt" spells the same file differently, so comparing the names as text would not be
  // enough. In the command 4 case only the output d.pdat clashes: naming one file twice among the
  // inputs is allowed, as SetUp does.
  for (const Case& c : cases) {
    auto r = testutil::RunCommand(testutil::InDir(dir.path()) + c.run);
    EXPECT_NE(r.output.find("nothing written"), std::string::npos) << c.run << "\n" << r.output;
    EXPECT_EQ(testutil::ReadFile(dir / "d.pdat"), pdat) << c.run;
    EXPECT_EQ(testutil::ReadFile(dir / "words.txt"), words) << c.run;
  }
}

TEST_F(FailureCases, HostileIdsAndNoTextInputsAreRefused) {
  // Looks at one four-byte value every 12 bytes from byte 262160 on and replaces the first that is
  // 0 with 1500000000, while the dictionary has only four words. memcpy is used because the
  // position in the string need not be aligned for an int32_t.
  std::string bytes = testutil::ReadFile(dir / "d.pdat");
  // The word count, then a cell id far beyond it.
  for (size_t at = 262152 + 8; at + 4 <= bytes.size(); at += 12) {
    int32_t v;
    std::memcpy(&v, &bytes[at], 4);
    if (v == 0) {
      v = 1500000000;
      std::memcpy(&bytes[at], &v, 4);
      break;
    }
  }
  testutil::WriteFile(dir / "hostile.pdat", bytes);
  for (const std::string& run : {lex + " 2 words.txt o.wordlist hostile.pdat", lex + " 3 words.txt o.uni hostile.pdat",
                                 lex + " 5 words.txt o.pos hostile.pdat", lex + " 6 text.txt o.txt hostile.pdat"}) {
    auto r = testutil::RunCommand(testutil::InDir(dir.path()) + run);
    // The handlers word their failures differently, "failed" in some and "Error" in others, so
    // either one counts.
    EXPECT_TRUE(r.output.find("failed") != std::string::npos || r.output.find("Error") != std::string::npos)
        << run << "\n" << r.output;
  }
  if (!testutil::kWindows) {  // no /dev/zero there
    // /dev/zero never ends, so the command must refuse it from its head: LooksLikeText finds a
    // zero byte in the first block it reads.
    auto r = testutil::RunCommand(testutil::InDir(dir.path()) + lex + " 3 /dev/zero o.uni d.pdat");
    EXPECT_NE(r.output.find("no text file"), std::string::npos) << r.output;
    EXPECT_FALSE(testutil::FileExists("/dev/zero.log"));
  }
  // None of the refused runs may leave an output, not even an empty one.
  for (const char* left : {"o.wordlist", "o.uni", "o.pos", "o.txt"}) EXPECT_FALSE(testutil::FileExists(dir / left)) << left;
}

TEST_F(FailureCases, WriteErrorsOnADeviceAreReported) {
  if (testutil::kWindows) GTEST_SKIP() << "needs /dev/full";
  // /dev/full can be opened, but writing to it fails for lack of space. The error therefore shows
  // up only when data is written out, and a command that did not check this would still announce
  // success.
  for (const std::string& run : {lex + " 1 words.txt /dev/full", lex + " 2 words.txt /dev/full d.pdat",
                                 lex + " 6 text.txt /dev/full d.pdat"}) {
    auto r = testutil::RunCommand(testutil::InDir(dir.path()) + run);
    EXPECT_EQ(r.output.find("Success"), std::string::npos) << run << "\n" << r.output;
    EXPECT_EQ(r.output.find("completed"), std::string::npos) << run << "\n" << r.output;
    EXPECT_NE(r.output.find("failed"), std::string::npos) << run << "\n" << r.output;
  }
}

TEST_F(FailureCases, InputFromAPipeIsReadWhole) {
  if (testutil::kWindows) GTEST_SKIP() << "needs sh and /dev/stdin";
  // Segments the same text three ways: standard input redirected from a file, standard input from
  // a pipe, and the file by its name, whose result is the reference.
  testutil::WriteFile(dir / "seg.sh", lex + " 6 /dev/stdin piped.txt d.pdat < text.txt >/dev/null; cat text.txt | " + lex +
                                          " 6 /dev/stdin piped2.txt d.pdat >/dev/null; " + lex + " 6 text.txt file.txt d.pdat >/dev/null");
  testutil::RunCommand(testutil::InDir(dir.path()) + "sh seg.sh");
  // What a check takes from a pipe cannot be read again, so had one looked into it before the
  // import, the beginning of the text would be absent here.
  EXPECT_EQ(testutil::ReadFile(dir / "piped2.txt"), testutil::ReadFile(dir / "file.txt"));
  EXPECT_EQ(testutil::ReadFile(dir / "piped.txt"), testutil::ReadFile(dir / "file.txt"));
}

}  // namespace
