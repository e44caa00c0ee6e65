// Several termsifter processes on one dictionary directory at once: a writer
// importing again and again while readers start and stop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "test_util.h"

namespace {

using testutil::Quote;

// TERMSIFTER_UNDER_TEST runs the test against another build.
std::string Program() {
  const char* other = std::getenv("TERMSIFTER_UNDER_TEST");
  return Quote(other && *other ? other : testutil::BinPath("termsifter"));
}

TEST(SharedDictionary, ReadersNeverDamageAWriterAndWritersTakeTurns) {
  if (testutil::kWindows) GTEST_SKIP() << "background jobs of a POSIX shell";
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "dict");
  const int kTerms = 100000, kImports = 3, kReaders = 4;
  std::ostringstream terms, extra;
  for (int i = 0; i < kTerms; ++i) terms << "term" << i << "\tc\t" << (i % 7) << "\n";
  extra << "extra\n";
  testutil::WriteFile(dir / "terms.txt", terms.str());
  testutil::WriteFile(dir / "extra.txt", extra.str());
  const std::string sifter = Program();
  auto r = testutil::RunCommand(testutil::InDir(dir.path()) + sifter + " i dict 0 terms.txt");
  ASSERT_EQ("Successfully imported 100000 entries.\n", r.output);

  // The writer replaces the dictionary by the same terms while three loops
  // of readers start and stop; a merging import after them adds one term.
  const int kLoops = 3;
  std::string script = "( i=0; while [ $i -lt " + std::to_string(kImports) + " ]; do " + sifter +
                       " i dict 0 terms.txt; i=$((i+1)); done ) > writer.out 2>&1 &\n";
  for (int loop = 0; loop < kLoops; ++loop)
    script += "( i=0; while [ $i -lt " + std::to_string(kReaders) + " ]; do " + sifter + " o dict 0 export" +
              std::to_string(loop) + ".txt; i=$((i+1)); done ) > readers" + std::to_string(loop) + ".out 2>&1 &\n";
  script += "wait\n" + sifter + " i dict 0 extra.txt F > merge.out 2>&1\n";
  testutil::WriteFile(dir / "run.sh", script);
  r = testutil::RunCommand(testutil::InDir(dir.path()) + "sh run.sh");
  ASSERT_EQ(0, r.status) << r.output;

  std::string writer = testutil::ReadFile(dir / "writer.out");
  std::string expectedWriter;
  for (int i = 0; i < kImports; ++i) expectedWriter += "Successfully imported 100000 entries.\n";
  EXPECT_EQ(expectedWriter, writer);
  std::string readers;
  for (int loop = 0; loop < kLoops; ++loop) readers += testutil::ReadFile(dir / ("readers" + std::to_string(loop) + ".out"));
  std::string expectedReaders;
  for (int i = 0; i < kLoops * kReaders; ++i) expectedReaders += "Successfully export 100000 entries.\n";
  EXPECT_EQ(expectedReaders, readers) << "a reader saw a damaged or missing dictionary";
  EXPECT_EQ("Successfully imported 1 entries.\n", testutil::ReadFile(dir / "merge.out"));
  for (const auto& e : std::filesystem::directory_iterator(dir / "dict")) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "userdict.tsd") << "left behind: " << name;
  }
  r = testutil::RunCommand(testutil::InDir(dir.path()) + sifter + " o dict 0 final.txt");
  EXPECT_EQ("Successfully export 100001 entries.\n", r.output);
}

TEST(SharedDictionary, ConcurrentMergingImportsLoseNoTerm) {
  if (testutil::kWindows) GTEST_SKIP() << "background jobs of a POSIX shell";
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "dict");
  const std::string sifter = Program();
  std::string script;
  const int kWriters = 8;
  for (int i = 0; i < kWriters; ++i) {
    testutil::WriteFile(dir / ("t" + std::to_string(i) + ".txt"), "word" + std::to_string(i) + "\n");
    script += sifter + " i dict 0 t" + std::to_string(i) + ".txt F > w" + std::to_string(i) + ".out 2>&1 &\n";
  }
  script += "wait\n";
  testutil::WriteFile(dir / "run.sh", script);
  auto r = testutil::RunCommand(testutil::InDir(dir.path()) + "sh run.sh");
  ASSERT_EQ(0, r.status) << r.output;
  r = testutil::RunCommand(testutil::InDir(dir.path()) + sifter + " o dict 0 final.txt");
  EXPECT_EQ("Successfully export 8 entries.\n", r.output) << testutil::ReadFile(dir / "final.txt");
}

}  // namespace
