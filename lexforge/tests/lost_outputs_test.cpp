// Failures that must leave every previous output byte for byte: a read
// error part-way through an input, a failed later step of a command with
// several outputs, a write error that only the close reports, SIGTERM and
// SIGINT during a large write. Also standard output that cannot be written,
// and pipes holding no text.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_util.h"
#include "usage_lines.h"

namespace {

using testutil::Quote;
namespace fs = std::filesystem;

// Every file under the directory (daily logs aside) with its bytes.
using Snapshot = std::map<std::string, std::string>;

// Each test starts from a directory holding a full set of good outputs. Check takes a snapshot,
// runs a command that must fail, and demands that a second snapshot be equal, so a changed output,
// a lost one and a leftover temporary file all show up.
class LostOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip raised in SetUp also keeps the test body from running.
    if (testutil::kWindows) GTEST_SKIP() << "POSIX shell, strace, LD_PRELOAD and signals";
    std::string words;
    // One line serves as word, word with frequency, word with two numbers, and pair, so a single
    // file feeds commands 1 to 9. It comes to 427788 bytes, large enough for an import to take
    // several reads.
    for (int i = 1; i <= 30000; ++i) words += "w" + std::to_string(i) + " " + std::to_string(i) + " 1\n";
    testutil::WriteFile(dir / "words.txt", words);
    // A good run of every command: their outputs are the previous ones.
    const std::string script = lex + " 1 words.txt d.pdat && " + lex + " 2 words.txt d.wordlist d.pdat && " + lex +
                               " 1 words.txt o.pdat && " + lex + " 2 words.txt o.wordlist d.pdat && " + lex +
                               " 3 words.txt o.uni d.pdat && " + lex +
                               " 4 d.pdat d.wordlist words.txt d.pdat d.wordlist words.txt o.map && " + lex +
                               " 5 words.txt o.pos d.pdat && " + lex + " 6 words.txt o.seg d.pdat && " + lex +
                               " 7 o.pairs o.map d.wordlist d.wordlist && " + lex + " 8 words.txt ./ && echo w1 | " +
                               lex + " 9 words.txt ./";
    // The parentheses put the whole chain under one redirection. The pipe binds tighter than &&,
    // so w1 reaches the standard input of command 9 alone.
    auto r = testutil::RunCommand(testutil::InDir(dir.path()) + "(" + script + ") >/dev/null");
    // Without the good outputs there would be nothing to preserve, and comparing snapshots would
    // prove little.
    ASSERT_EQ(r.status, 0) << r.output;
  }

  // Maps each relative name to its content. A directory gets a fixed marker, so one replaced by a
  // file counts as a change.
  Snapshot Take() {
    Snapshot files;
    for (auto& e : fs::recursive_directory_iterator(dir.path())) {
      const std::string name = fs::relative(e.path(), dir.path()).string();
      const std::string ext = e.path().extension().string();
      // Daily logs may grow with each run and would make each row look like a change. The report
      // words.txt.log has a stem of nine characters and stays in the comparison.
      if ((ext == ".log" || ext == ".err") && e.path().stem().string().size() == 8) continue;
      files[name] = e.is_regular_file() ? testutil::ReadFile(e.path().string()) : "(directory)";
    }
    return files;
  }

  // Names that differ between two snapshots, for a failure message.
  static std::string Changes(const Snapshot& before, const Snapshot& after) {
    // The first loop finds new and changed names, the second those that are gone. An empty result
    // means the snapshots are equal; a forgotten temporary file appears as " new:" and its name.
    std::string out;
    for (const auto& [name, bytes] : after) {
      auto it = before.find(name);
      if (it == before.end()) out += " new:" + name;
      else if (it->second != bytes) out += " changed:" + name;
    }
    for (const auto& [name, bytes] : before)
      if (!after.count(name)) out += " gone:" + name;
    return out;
  }

  // Unlike a plain argument list, run is a full shell command, so a row can put strace, an
  // environment setting or a pipe in front of lexforge.
  struct Row {
    std::string what;
    std::string setup;  // shell commands run first (may be empty)
    std::string run;    // the command line, run in the directory
    std::string out;    // how standard output ends (all of it, if `whole`)
    std::string err;    // standard error, whole
    int status = 1;
    // Needed to demand silence: the comparison takes the end of the output, and an empty `out`
    // would match the end of anything.
    bool whole = false;
  };

  void Check(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      // Runs before the first snapshot, so turning an output into a directory is not counted as
      // damage done by the command. The change stays in place for the rows that follow.
      if (!row.setup.empty()) testutil::RunCommand(testutil::InDir(dir.path()) + row.setup);
      const Snapshot before = Take();
      auto r = testutil::RunSplit(testutil::InDir(dir.path()) + row.run);
      EXPECT_EQ(r.status, row.status) << row.what << "\n" << r.output << r.err;
      // Where the expected ending starts: 100 bytes of output and an ending of 30 give 70. Output
      // shorter than the ending is compared from 0, since the unsigned subtraction would wrap and
      // substr would throw.
      const size_t at = r.output.size() >= row.out.size() ? r.output.size() - row.out.size() : 0;
      EXPECT_EQ(row.whole ? r.output : r.output.substr(at), row.out) << row.what << "\n" << r.output;
      EXPECT_EQ(r.err, row.err) << row.what;
      EXPECT_EQ(Changes(before, Take()), "") << row.what;
    }
  }

  testutil::TempDir dir;
  std::string lex = Quote(testutil::BinPath("lexforge"));
  // The import summaries of the good runs.
  const std::string sum1 = "lexforge: words.txt: 30000 lines read, 30000 distinct words stored\n";
  const std::string sum3 = "lexforge: words.txt: 30000 lines read, 30000 words stored, 0 words not in d.pdat\n";
  const std::string sum4 =
      "lexforge: words.txt and words.txt: 30000 line pairs read, 30000 pairs stored, 0 source words not in d.pdat\n";
  // Shared by commands 8 and 9, which word their import summary alike.
  const std::string sum89 = "lexforge: words.txt: 30000 lines read, 30000 pairs stored\n";
};

TEST_F(LostOutputs, AReadErrorPartWayFailsTheImportAndKeepsEveryOutput) {
  if (testutil::kWindows) GTEST_SKIP() << "injects EIO with strace";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "LeakSanitizer cannot run under strace";
#endif
  // strace may be installed and still be refused the right to trace, as in some containers, so a
  // real trace is tried.
  if (testutil::RunCommand("strace -f -o /dev/null true").status != 0) GTEST_SKIP() << "strace cannot trace here";
  // Every read of words.txt from the nth on fails: the first ones are the
  // encoding and text checks and the first blocks of the import.
  auto eio = [&](int from) {
    // -P limits the injection to words.txt, so dictionary reads and the pipe into command 9 are
    // unharmed. With from = 5 the first four reads succeed and the fifth and all later ones return
    // EIO, so a retry cannot succeed. Sending the trace to /dev/null keeps standard error
    // comparable.
    return "strace -f -o /dev/null -P " + Quote(dir / "words.txt") +
           " -e trace=read -e inject=read:error=EIO:when=" + std::to_string(from) + "+ " + lex + " ";
  };
  const std::string why = "lexforge: words.txt: read failed (Input/output error)\n";
  // `why` is the whole of standard error, so a broken import must print no summary. Command 4
  // reads words.txt as both source and target, hence the same name on both sides of the arrow.
  Check({
      {"1", "", eio(5) + "1 words.txt o.pdat", "Open word list file words.txt failed!\n", why},
      {"2", "", eio(5) + "2 words.txt o.wordlist d.pdat", "Open Word List words.txt failed!\n", why},
      {"3", "", eio(5) + "3 words.txt o.uni d.pdat", "Error Load words.txt\n", why},
      {"4", "", eio(5) + "4 d.pdat d.wordlist words.txt d.pdat d.wordlist words.txt o.map",
       "Pinyin2WordTxtfile words.txt ---> sPinyin2WordDatafile words.txt failed!\n", why},
      {"5", "", eio(5) + "5 words.txt o.pos d.pdat", "Error Load words.txt\n", why},
      // One read takes the whole text here.
      {"6", "", eio(2) + "6 words.txt o.seg d.pdat", "Open Txt file words.txt failed!\n", why},
      {"8", "", eio(5) + "8 words.txt ./", "Import words.txt Failed!\n", why},
      {"9", "", "echo w1 | " + eio(5) + "9 words.txt ./", "Import words.txt Failed!\n", why},
  });
}

TEST_F(LostOutputs, AFailedLaterStepReplacesNoOutputOfTheSet) {
  if (testutil::kWindows) GTEST_SKIP() << "turns outputs into directories, which Windows renames differently";
  const std::string map4 = "4 d.pdat d.wordlist words.txt d.pdat d.wordlist words.txt o.map";
  // Each row fails after an earlier step has already succeeded, and the snapshot shows that the
  // earlier result was not put in place: o.map stays old when a later word list is missing. A
  // directory under an output's name stops root too. The row for 9 expects the wording for a part
  // that the first of two saves had already dropped.
  Check({
      {"4: a word list missing after the map", "", lex + " 4 d.pdat none.wordlist words.txt d.pdat d.wordlist words.txt o.map",
       "Open word list data none.wordlist failed!\n",
       sum4 + "lexforge: none.wordlist: missing (" + std::string(std::strerror(ENOENT)) + ")\n"},
      {"4: the report cannot be created", "rm Export.txt && mkdir Export.txt", lex + " " + map4, "Build map success!\n",
       sum4 + "lexforge: Export.txt: cannot be created (" + std::string(std::strerror(EISDIR)) + ")\n"},
      {"3: the table cannot be created after the report", "", lex + " 3 words.txt no/o.uni d.pdat", "Error Save no/o.uni\n",
       sum3 + "lexforge: no/o.uni: cannot be created (" + std::string(std::strerror(ENOENT)) + ")\n"},
      {"7: the last of three files cannot be created", "rm GBK-modify.txt && mkdir GBK-modify.txt",
       "LEXFORGE_DATA_DIR=none " + lex + " 7 o.pairs o.map d.wordlist d.wordlist", "Open GBK-modify.txt Failed!\n",
       "lexforge: GBK-modify.txt: cannot be created (" + std::string(std::strerror(EISDIR)) + ")\n"},
      {"8: hanzi.pdat a directory", "rm hanzi.pdat && mkdir hanzi.pdat", lex + " 8 words.txt ./",
       "Save words.txt Failed!\n",
       sum89 + "lexforge: ./hanzi.pdat: cannot be created (" + std::string(std::strerror(EISDIR)) + ")\n"},
      {"9: Zi.wordlist a directory", "rm Zi.wordlist && mkdir Zi.wordlist", "echo w1 | " + lex + " 9 words.txt ./",
       "Save words.txt Failed!\n",
       sum89 + "lexforge: ./Zi.wordlist: not written: an earlier save failed and its part was dropped\n"},
  });
}

TEST_F(LostOutputs, AnErrorOnlyTheCloseReportsKeepsTheTarget) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's runtime must be the first library loaded, before the shim";
#endif
#ifndef FAIL_CLOSE_SHIM
  GTEST_SKIP() << "needs an LD_PRELOAD shim (Linux)";
#else
  // Outputs are first written under a name containing -tmp-, the same mark the interrupt test
  // searches for, so the setting aims at those files. Standing before the command, both variables
  // apply to that one run and not to the test process.
  const std::string shim = "LD_PRELOAD=" + Quote(FAIL_CLOSE_SHIM) + " FAIL_CLOSE_OF=-tmp- ";
  const std::string eio = std::strerror(EIO);
  // In the row for 3 the report fails before any word is stored, so its summary counts 30000 lines
  // read and 0 words stored.
  Check({
      {"1", "", shim + lex + " 1 words.txt o.pdat", "Open PDAT dictionary o.pdat failed!\n",
       sum1 + "lexforge: o.pdat: write failed (" + eio + ")\n"},
      {"3: the report", "", shim + lex + " 3 words.txt o.uni d.pdat", "Error Save words.txt.log\n",
       "lexforge: words.txt: 30000 lines read, 0 words stored, 0 words not in d.pdat\n"
       "lexforge: words.txt.log: write failed (" + eio + ")\n"},
      {"6", "", shim + lex + " 6 words.txt o.seg d.pdat", "Open Txt file words.txt failed!\n",
       "lexforge: o.seg: write failed (" + eio + ")\n"},
      {"8", "", shim + lex + " 8 words.txt ./", "Save words.txt Failed!\n",
       sum89 + "lexforge: ./pinyin.pdat: write failed (" + eio + ")\n"},
  });
#endif
}

TEST_F(LostOutputs, AnInterruptRemovesTheTemporaryFileAndKeepsTheTarget) {
  if (testutil::kWindows) GTEST_SKIP() << "needs mkfifo and kill";
  // More than one 16 MB window through a pipe that stays open: the result
  // is being written when the signal comes.
  std::string text;
  while (text.size() < (17u << 20)) text += "w12 w345 w6789 w1 w2 w3\n";
  // At least 17825792 bytes, against 16777216 in one window.
  testutil::WriteFile(dir / "big.txt", text);
  // A shell reports a process ended by a signal as 128 plus its number: 128 + 15 = 143 and 128 + 2
  // = 130.
  for (const auto& [signal, status] : {std::pair<std::string, int>{"TERM", 143}, {"INT", 130}}) {
    const Snapshot before = Take();
    // Descriptor 3 holds the pipe open after cat ends, so lexforge sees no end of input and cannot
    // finish. The loop waits up to 500 * 0.02 = 10 seconds for the temporary file before the
    // signal is sent. A shell without job control starts background commands with SIGINT ignored,
    // so the INT case needs lexforge to install a handler of its own. The fifo is removed at the
    // end so it does not enter the second snapshot.
    const std::string run =
        "rm -f in.fifo status && mkfifo in.fifo && { " + lex + " 6 in.fifo o.seg d.pdat >/dev/null 2>&1 & pid=$!; "
        "exec 3>in.fifo; cat big.txt >&3; "
        "i=0; while [ $i -lt 500 ] && ! ls -A | grep -q -- -tmp-; do sleep 0.02; i=$((i+1)); done; "
        "ls -A | grep -c -- -tmp-; kill -" + signal + " $pid; wait $pid; echo status=$?; exec 3>&-; rm -f in.fifo; }";
    auto r = testutil::RunCommand(testutil::InDir(dir.path()) + "sh -c " + Quote(run));
    // The leading 1 counts the temporary files just before the signal. It proves the write was
    // under way; otherwise the test could pass with nothing to clean up.
    EXPECT_EQ(r.output, "1\nstatus=" + std::to_string(status) + "\n") << signal;
    Snapshot after = Take();
    EXPECT_EQ(Changes(before, after), "") << signal << ": the result or a temporary file changed";
  }
}

TEST_F(LostOutputs, RunningOutOfMemoryIsSaidAsSuchAndReplacesNothing) {
  if (testutil::kWindows) GTEST_SKIP() << "limits memory with ulimit -v";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under the limit";
#endif
  // A dictionary of ten million cells (a sparse file) that the loader
  // cannot take under a 60 MB address space: memory, not the file, fails.
  const int32_t cells = 10000000;
  testutil::TempDir aside;  // out of the snapshots
  const std::string huge = Quote(aside / "huge.pdat");
  {
    // The table of 65536 entries, each with all bits set, which reads as -1 in an int32_t; the
    // cell count and one further number follow.
    std::string head(65536 * 4, '\xFF');
    head += testutil::Le32({cells, 1});
    testutil::WriteFile(aside / "huge.pdat", head);
    // Gives the file the length its header calls for, 262152 + 10000001 * 12 + 4 = 120262168
    // bytes, so the size check passes and loading goes on to the allocation. The added part reads
    // as zeros.
    fs::resize_file(aside / "huge.pdat", head.size() + (static_cast<uintmax_t>(cells) + 1) * 12 + 4);
  }
  // The shell counts in units of 1024 bytes, so this is 61440000 bytes, about half of what the
  // cells need. It binds that shell and what it starts, not the test process.
  const std::string limit = "ulimit -v 60000; ";
  auto oom = [](const char* command) {
    return "lexforge: out of memory while running command " + std::string(command) + "; no output was replaced\n";
  };
  // Command 2 prints its heading before it loads the dictionary, so its ending is compared.
  // Commands 3 and 5 must have printed nothing by then, which takes `whole`.
  Check({
      {"2", "", limit + lex + " 2 words.txt o.wordlist " + huge, "sEncriptMode=F\n" + std::string(testutil::kUsage2),
       oom("2")},
      {"3", "", limit + lex + " 3 words.txt o.uni " + huge, "", oom("3"), 1, true},
      {"5", "", limit + lex + " 5 words.txt o.pos " + huge, "", oom("5"), 1, true},
  });
}

TEST_F(LostOutputs, StandardOutputThatCannotBeWrittenFailsTheCommand) {
  if (testutil::kWindows) GTEST_SKIP() << "needs /dev/full";
  // The redirection belongs to lexforge alone, not to echo. The import summary is still expected,
  // so the failure comes from standard output and not from the work itself.
  auto r = testutil::RunSplit(testutil::InDir(dir.path()) + "echo w1 | " + lex + " 9 words.txt ./ >/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, sum89 + "lexforge: cannot write standard output: " + std::string(std::strerror(ENOSPC)) + "\n");
  // A reader that closed its pipe wanted no more: no failure.
  r = testutil::RunCommand(testutil::InDir(dir.path()) + "(" + lex + " 1 words.txt o.pdat; echo $? > st) 2>/dev/null | head -c 1 >/dev/null; cat st");
  // The status is written to st inside the group, because the status of the pipeline would be that
  // of head.
  EXPECT_EQ(r.output, "0\n");
}

TEST_F(LostOutputs, PipesAreCheckedForTextAsTheyAreRead) {
  if (testutil::kWindows) GTEST_SKIP() << "needs printf and /dev/stdin";
  // The shell's printf turns \000 into a zero byte, so the input is x, zero, y and newline: the 4
  // bytes named in the message.
  auto r = testutil::RunSplit(testutil::InDir(dir.path()) + "printf 'x\\000y\\n' | " + lex + " 1 /dev/stdin o.pdat");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("Open word list file /dev/stdin failed!\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.err, "lexforge: /dev/stdin: is no text (a zero byte in its first 4 bytes)\n");
  // A text through a pipe gives what the same file gives.
  r = testutil::RunSplit(testutil::InDir(dir.path()) + "cat words.txt | " + lex + " 1 /dev/stdin p.pdat >/dev/null");
  EXPECT_EQ(r.status, 0) << r.err;
  // o.pdat still comes from the good run in SetUp, so this also shows that the refused pipe above
  // left it alone.
  EXPECT_EQ(testutil::ReadFile(dir / "p.pdat"), testutil::ReadFile(dir / "o.pdat"));
  // Past the checked head, a "\0\n" line is one short line.
  std::string zero;
  // Ten lines of 93 bytes and fifty of 94 put 5630 bytes in front of the zero byte.
  for (int i = 0; i < 60; ++i) zero += "x" + std::to_string(i) + std::string(90, 'a') + "\n";
  // The length is given because a string built from the literal alone would stop at the zero byte
  // and lose the newline as well.
  testutil::WriteFile(dir / "zero.txt", zero + std::string("\0\n", 2) + "w1\n");
  r = testutil::RunSplit(testutil::InDir(dir.path()) + lex + " 1 zero.txt z.pdat >/dev/null");
  // 60 long lines, the zero line and w1 make 62 lines; the zero line is number 61 and counts as
  // blank, which leaves 61 words.
  EXPECT_EQ(r.err, "lexforge: zero.txt: 62 lines read, 61 distinct words stored; 1 line blank: skipped (first: line 61)\n");
}

}  // namespace
