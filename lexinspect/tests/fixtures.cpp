/*
 * Runs the two command-line programs on files in a test's temporary directory. The builders write
 * their word texts there, run lexforge and return the path of the result, which later builders or
 * Inspect arguments take as input. A failed build is recorded with EXPECT_EQ, which does not stop
 * the test, so a path comes back even then.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

using testutil::BinPath;
using testutil::Quote;
using testutil::ReadFile;
using testutil::RunCommand;
using testutil::WriteFile;

namespace inspect_test {

// The three stream files have fixed names, so each call in the same directory overwrites those of
// the call before. Their contents are read into the Result before returning, which keeps earlier
// results valid.
Result Inspect(const testutil::TempDir& dir, const std::string& args, const std::string& input) {
  WriteFile(dir / "stdin.txt", input);
  auto r = RunCommand(BinPath("lexinspect") + " " + args + " <" + Quote(dir / "stdin.txt") + " >" +
                      Quote(dir / "stdout.txt") + " 2>" + Quote(dir / "stderr.txt"));
  // What the command line itself printed (a shell's or the harness's own
  // error) goes with the program's messages.
  return Result{r.status, ReadFile(dir / "stdout.txt"), ReadFile(dir / "stderr.txt") + r.output};
}

std::string BuildDict(const testutil::TempDir& dir, const std::string& name, const std::string& words) {
  WriteFile(dir / (name + ".txt"), words);
  auto r = RunCommand(BinPath("lexforge") + " 1 " + Quote(dir / (name + ".txt")) + " " + Quote(dir / (name + ".pdat")));
  EXPECT_EQ(r.status, 0) << r.output;
  return dir / (name + ".pdat");
}

std::string BuildWordList(const testutil::TempDir& dir, const std::string& name, const std::string& words,
                          const std::string& pdat, bool scrambled) {
  // The ".list.txt" ending keeps this input apart from the ".txt" that BuildDict writes for the
  // same name.
  WriteFile(dir / (name + ".list.txt"), words);
  // Words the dictionary lacks go to the day's log in the working directory.
  auto r = RunCommand(testutil::InDir(dir.path()) + BinPath("lexforge") + " 2 " + Quote(dir / (name + ".list.txt")) + " " +
                      Quote(dir / (name + ".wordlist")) + " " + Quote(pdat) + (scrambled ? " T" : ""));
  EXPECT_EQ(r.status, 0) << r.output;
  return dir / (name + ".wordlist");
}

std::string BuildMap(const testutil::TempDir& dir, const std::string& name, const std::string& sourcePdat,
                     const std::string& sourceWords, const std::string& targetPdat, const std::string& targetWords) {
  WriteFile(dir / (name + ".src.txt"), sourceWords);
  WriteFile(dir / (name + ".dst.txt"), targetWords);
  // Command 4 also wants the word lists, and writes its report to the working directory.
  std::string srcList = BuildWordList(dir, name + ".src", sourceWords, sourcePdat);
  // The ".src" and ".dst" suffixes keep the two sides apart: for the name "g2u" this list is
  // g2u.dst.wordlist, a path the map tests spell out themselves, so renaming it here breaks them.
  std::string dstList = BuildWordList(dir, name + ".dst", targetWords, targetPdat);
  auto r = RunCommand(testutil::InDir(dir.path()) + BinPath("lexforge") + " 4 " + Quote(sourcePdat) + " " +
                      Quote(srcList) + " " + Quote(dir / (name + ".src.txt")) + " " + Quote(targetPdat) + " " +
                      Quote(dstList) + " " + Quote(dir / (name + ".dst.txt")) + " " + Quote(dir / (name + ".map")));
  EXPECT_EQ(r.status, 0) << r.output;
  return dir / (name + ".map");
}

std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  // The last line is ended too: {"a", "b"} gives "a\nb\n", and an empty list gives an empty
  // string.
  for (const char* l : lines) s += std::string(l) + "\n";
  return s;
}

}  // namespace inspect_test
