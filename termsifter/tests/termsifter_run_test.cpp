// termsifter with the real library: how it is linked, and one session of
// import, export, scanning and filtering from end to end.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_util.h"

namespace {

using testutil::Quote;

testutil::RunResult Sifter(const testutil::TempDir& dir, const std::string& args) {
  return testutil::RunCommand("cd " + Quote(dir.path()) + " && " + Quote(testutil::BinPath("termsifter")) + " " + args);
}

TEST(TermSifterRun, LinksTheLibraryByNameWithRunpath) {
  auto r = testutil::RunCommand("readelf -d " + Quote(testutil::BinPath("termsifter")));
  ASSERT_EQ(0, r.status) << r.output;
  EXPECT_NE(std::string::npos, r.output.find("Shared library: [libTermSiftAPI.so]"));
  EXPECT_NE(std::string::npos, r.output.find("(RUNPATH)"));
  EXPECT_EQ(std::string::npos, r.output.find("(RPATH)"));
}

TEST(TermSifterRun, ImportScanAndFilterWithTheRealLibrary) {
  testutil::TempDir dir;
  std::filesystem::create_directory(dir / "dict");
  testutil::WriteFile(dir / "terms.txt", "\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t2\nabc\n");  // 中国
  testutil::WriteFile(dir / "text.txt", "abc \xE4\xB8\xAD\xE5\x9B\xBD\nnone\n\xE4\xB8\xAD\xE5\x9B\xBD\n");

  auto r = Sifter(dir, "i dict 1 terms.txt");
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("Successfully imported 2 entries.\n", r.output);

  r = Sifter(dir, "l dict 1 text.txt result.txt stat.txt");
  EXPECT_EQ("Successfully Scan 3 entries.\n", r.output);
  EXPECT_EQ("#termsift result\n1\tabc\tuser\t1\t1\n1\t\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t1\t2\n"
            "3\t\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t1\t2\n",
            testutil::ReadFile(dir / "result.txt"));
  EXPECT_EQ("#termsift stat\n\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t2\t4\nabc\tuser\t1\t1\n",
            testutil::ReadFile(dir / "stat.txt"));

  r = Sifter(dir, "r dict 1 result.txt kept.txt 2");
  EXPECT_EQ("TS_StatResultFilter result has been saved to kept.txt.\n", r.output);
  EXPECT_EQ("#termsift result\n1\t\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t1\t2\n3\t\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t1\t2\n",
            testutil::ReadFile(dir / "kept.txt"));

  r = Sifter(dir, "o dict 1 out.txt");
  EXPECT_EQ("Successfully export 2 entries.\n", r.output);
  EXPECT_EQ("abc\tuser\t1\n\xE4\xB8\xAD\xE5\x9B\xBD\tplace\t2\n", testutil::ReadFile(dir / "out.txt"));

  r = Sifter(dir, "i dict 7 terms.txt");
  EXPECT_EQ(255, r.status);
  EXPECT_EQ(0u, r.output.find("TS_Init Failed! Reason is unknown encoding number 7"));
}

}  // namespace
