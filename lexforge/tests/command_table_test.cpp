#include <gtest/gtest.h>

#include "test_util.h"

using testutil::BinPath;
using testutil::RunCommand;

namespace {

TEST(CommandTableTest, NoCommandIsAUsageError) {
  auto r = RunCommand(BinPath("lexforge"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "Usage error!\n");
}

TEST(CommandTableTest, UnknownCharactersDoNothing) {
  for (const char* word : {"0", "x", "A", "-", "Z1"}) {
    auto r = RunCommand(BinPath("lexforge") + " " + word + " a b c");
    EXPECT_EQ(r.status, 0) << word;
    EXPECT_EQ(r.output, "") << word;  // no terminal: no pause text either
  }
}

// The flag text is "T" only with exactly the right argument count.
TEST(CommandTableTest, FlagRuleOfCommandOne) {
  struct Case { const char* args; const char* flag; } cases[] = {
      {"P w.txt o.pdat T", "T"}, {"p w.txt o.pdat t", "T"}, {"1 w.txt o.pdat true", "T"},
      {"P w.txt o.pdat T extra", "F"}, {"P w.txt o.pdat", "F"}, {"1 w.txt o.pdat F", "F"},
  };
  for (const Case& c : cases) {
    auto r = RunCommand(BinPath("lexforge") + " " + c.args);
    EXPECT_NE(r.output.find(std::string("sByteMode=") + c.flag + "\n"), std::string::npos) << c.args;
  }
}

TEST(CommandTableTest, CommandCharactersSelectTheirHandlers) {
  struct Case { const char* word; const char* expect; } cases[] = {
      {"1", "WordList="}, {"P", "WordList="}, {"p", "WordList="},
      {"6", "Open PDAT file"}, {"S", "Open PDAT file"}, {"seg", "Open PDAT file"},
  };
  for (const Case& c : cases) {
    auto r = RunCommand(BinPath("lexforge") + " " + c.word + " /nonexistent/a /nonexistent/b /nonexistent/c");
    EXPECT_EQ(r.status, 0) << c.word;
    EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.word << ": " << r.output;
  }
}

}  // namespace
