// termsifter against a recording library of the same name, put in front of
// the real one with LD_LIBRARY_PATH: the calls, their arguments and order,
// the printed messages and the exit status for a table of command lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_util.h"

namespace {

using testutil::Quote;

// Outcome of one run. `calls` is empty when the run made no library call, so tests compare it with
// "" to prove that the library was never reached.
struct Recorded {
  int status;
  std::string output;  // standard output
  std::string err;     // standard error
  // One line for each library call, in call order and each ended by a newline; texts compared with
  // it must keep both.
  std::string calls;
};

// `args` goes into the shell command unquoted, so the shell splits it into words and a row can use
// its own quotes: ' 0.1' arrives as one argument with a leading blank. Characters special to the
// shell must be quoted by the caller. `env` holds NAME=value words placed before the program, so
// they affect this run only.
Recorded RunRecorded(const testutil::TempDir& dir, const std::string& args, const std::string& env = "") {
  std::string record = dir / "calls.txt";
  // Rows of one test share the directory. Without this removal a run that makes no call would be
  // judged by the record of the run before it.
  std::filesystem::remove(record);
  // The `cd` makes relative names such as out.txt and debug.txt resolve inside the temporary
  // directory. The assignments follow `&&` and stand directly before the program, so they reach
  // its environment and not that of the test process.
  auto r = testutil::RunSplit("cd " + Quote(dir.path()) + " && TS_RECORD=" + Quote(record) +
                                " LD_LIBRARY_PATH=" + Quote(TERMSIFT_RECORDER_DIR) + " " + env + " " +
                                Quote(testutil::BinPath("termsifter")) + " " + args);
  return {r.status, r.output, r.err, testutil::FileExists(record) ? testutil::ReadFile(record) : ""};
}

// Compared whole with the program's output, so a change to the usage text there, even in spelling
// or spacing, has to be repeated here. {P} marks where the program's path goes; Usage() fills it
// in.
const char kUsage[] =
    "Usage1-import User Dictionary: {P} i <dict_path> <encoding:0-GBK,1-UTF8,2-BIG5,3-GBK+Fanti> "
    "<dictioanry_text_file>\n"
    "Usage1-Testing: {P} t <dict_path> <encoding:0-GBK,1-UTF8,2-BIG5,3-GBK+Fanti> <testing_text_file>\n"
    "Operations (encoding as above):\n"
    "  {P} i <dict_path> <encoding> <dictionary_text_file> [F: merge instead of replace]   import user dictionary\n"
    "  {P} d <dict_path> <encoding> <dictionary_text_file>   delete its terms from the user dictionary\n"
    "  {P} o <dict_path> <encoding> <dictionary_text_file>   export the user dictionary\n"
    "  {P} l <dict_path> <encoding> <text_file> <result_file> <stat_file>   scan a file line by line\n"
    "  {P} p <dict_path> <encoding> <directory> <result_file> [top (10)] [t: subdirectories too]   scan a "
    "directory\n"
    "  {P} r <dict_path> <encoding> <result_file> <output_file> [threshold (9.0)]   filter a result file\n"
    "  {P} s <dict_path> <encoding> <stat_file> <output_file> [threshold (5.0)]   filter a stat file\n"
    "  {P} e <dict_path> <encoding> <userdict.tsd> <dictionary_text_file>   decrypt a user dictionary file\n"
    "  {P} t <dict_path> <encoding> <testing_text_file>   test run (any other letter too)\n";

// Puts in the same path that RunRecorded starts the program with.
std::string Usage() {
  std::string u = kUsage;
  std::string p = testutil::BinPath("termsifter");
  // Replaces three characters, the length of {P}, and searches again from the beginning until no
  // mark is left. The loop ends only if the path itself contains no {P}.
  for (std::size_t at; (at = u.find("{P}")) != std::string::npos;) u.replace(at, 3, p);
  return u;
}

// Filled by position: a successful row gives the first three fields and takes the defaults for the
// rest, while a failing row has to give `env` and `status` as well to reach `err`.
struct CallCase {
  const char* args;
  const char* calls;   // recorded lines between TS_Init and TS_Exit
  const char* output;  // standard output
  // Steers the recorder for this row. Rows that leave it empty expect the count 7 in their
  // message; TS_COUNT_RESULT replaces that count.
  const char* env = "";
  int status = 0;
  const char* err = "";  // standard error
};

// Positions count the program's arguments from 1: in "i dict 0 w.txt F" the letter is 1, dict 2,
// the encoding 3, w.txt 4 and F 5. In a failing row TS_GetLastErrorMsg directly follows the failed
// call. The value 0.1 is expected as 0.100000001 because that is the nearest single precision
// number shown with nine digits, whereas 0.75 is exact and stays as typed.
const CallCase kCases[] = {
    // letters in both cases select the same operation
    {"d dict 0 f.txt", "TS_DeleteUserDict(\"f.txt\",0)\n", "Successfully deleted 7 entries.\n"},
    {"Delete dict 0 f.txt", "TS_DeleteUserDict(\"f.txt\",0)\n", "Successfully deleted 7 entries.\n"},
    {"E dict 0 in.tsd out.txt", "TS_Decrypt(\"in.tsd\",\"out.txt\")\n", "Successfully Scan 7 entries.\n"},
    {"o dict 0 out.txt", "TS_ExportDict(\"out.txt\",0)\n", "Successfully export 7 entries.\n"},
    {"O dict 0 out.txt", "TS_ExportDict(\"out.txt\",0)\n", "Successfully export 7 entries.\n"},
    // import flag: false only for a position 5 beginning with 0, F or f
    {"i dict 0 w.txt", "TS_ImportUserDict(\"w.txt\",true,0)\n", "Successfully imported 7 entries.\n"},
    {"I dict 0 w.txt T", "TS_ImportUserDict(\"w.txt\",true,0)\n", "Successfully imported 7 entries.\n"},
    {"i dict 0 w.txt 1", "TS_ImportUserDict(\"w.txt\",true,0)\n", "Successfully imported 7 entries.\n"},
    {"i dict 0 w.txt yes", "TS_ImportUserDict(\"w.txt\",true,0)\n", "Successfully imported 7 entries.\n"},
    {"i dict 0 w.txt F", "TS_ImportUserDict(\"w.txt\",false,0)\n", "Successfully imported 7 entries.\n"},
    {"i dict 0 w.txt f", "TS_ImportUserDict(\"w.txt\",false,0)\n", "Successfully imported 7 entries.\n"},
    {"i dict 0 w.txt 0", "TS_ImportUserDict(\"w.txt\",false,0)\n", "Successfully imported 7 entries.\n"},
    {"i dict 0 w.txt false", "TS_ImportUserDict(\"w.txt\",false,0)\n", "Successfully imported 7 entries.\n"},
    // scan line then stat; the message shows TS_ScanLine's count, negative
    // too; after a failed scan no stat file is written
    {"l dict 0 a.txt r.txt s.txt", "TS_ScanLine(\"a.txt\",\"r.txt\",0,0)\nTS_ScanStat(\"s.txt\",0)\n",
     "Successfully Scan 7 entries.\n"},
    {"L dict 0 a.txt r.txt s.txt", "TS_ScanLine(\"a.txt\",\"r.txt\",0,0)\nTS_ScanStat(\"s.txt\",0)\n",
     "Successfully Scan 0 entries.\n", "TS_COUNT_RESULT=0"},
    // directory scan: count (0 and no number give 10) and flag
    {"p dict 0 dir r.txt", "TS_ScanDir(\"dir\",\"r.txt\",10,0)\n", "Successfully Scan 7 entries.\n"},
    {"p dict 0 dir r.txt 0", "TS_ScanDir(\"dir\",\"r.txt\",10,0)\n", "Successfully Scan 7 entries.\n"},
    {"p dict 0 dir r.txt abc", "TS_ScanDir(\"dir\",\"r.txt\",10,0)\n", "Successfully Scan 7 entries.\n"},
    {"p dict 0 dir r.txt 25", "TS_ScanDir(\"dir\",\"r.txt\",25,0)\n", "Successfully Scan 7 entries.\n"},
    {"P dict 0 dir r.txt -3", "TS_ScanDir(\"dir\",\"r.txt\",-3,0)\n", "Successfully Scan 7 entries.\n"},
    {"p dict 0 dir r.txt 5 true", "TS_ScanDir(\"dir\",\"r.txt\",5,1)\n", "Successfully Scan 7 entries.\n"},
    {"p dict 0 dir r.txt 5 T", "TS_ScanDir(\"dir\",\"r.txt\",5,1)\n", "Successfully Scan 7 entries.\n"},
    {"p dict 0 dir r.txt 5 1", "TS_ScanDir(\"dir\",\"r.txt\",5,1)\n", "Successfully Scan 7 entries.\n"},
    {"p dict 0 dir r.txt 5 false", "TS_ScanDir(\"dir\",\"r.txt\",5,0)\n", "Successfully Scan 7 entries.\n"},
    // filters: defaults 9 and 5, position 6 rounded to single precision
    {"r dict 0 in.txt out.txt", "TS_ScanResultFilter(\"in.txt\",\"out.txt\",9)\n",
     "TS_StatResultFilter result has been saved to out.txt.\n"},
    {"s dict 0 in.txt out.txt", "TS_StatResultFilter(\"in.txt\",\"out.txt\",5)\n",
     "TS_StatResultFilter result has been saved to out.txt.\n"},
    {"R dict 0 in.txt out.txt 0.75", "TS_ScanResultFilter(\"in.txt\",\"out.txt\",0.75)\n",
     "TS_StatResultFilter result has been saved to out.txt.\n"},
    {"S dict 0 in.txt out.txt 0.75", "TS_StatResultFilter(\"in.txt\",\"out.txt\",0.75)\n",
     "TS_StatResultFilter result has been saved to out.txt.\n"},
    {"s dict 0 in.txt out.txt ' 0.1'", "TS_StatResultFilter(\"in.txt\",\"out.txt\",0.100000001)\n",
     "TS_StatResultFilter result has been saved to out.txt.\n"},
    {"r dict 0 in.txt out.txt abc", "TS_ScanResultFilter(\"in.txt\",\"out.txt\",0)\n",
     "TS_StatResultFilter result has been saved to out.txt.\n"},
    // a negative count is a failure: the library's reason instead of the message, status 1
    {"d dict 0 f.txt", "TS_DeleteUserDict(\"f.txt\",0)\nTS_GetLastErrorMsg()\n", "", "TS_COUNT_RESULT=-1", 1,
     "TS_DeleteUserDict failed: recorded reason\n"},
    {"e dict 0 in.tsd out.txt", "TS_Decrypt(\"in.tsd\",\"out.txt\")\nTS_GetLastErrorMsg()\n", "", "TS_COUNT_RESULT=-1",
     1, "TS_Decrypt failed: recorded reason\n"},
    {"i dict 0 w.txt", "TS_ImportUserDict(\"w.txt\",true,0)\nTS_GetLastErrorMsg()\n", "", "TS_COUNT_RESULT=-1", 1,
     "TS_ImportUserDict failed: recorded reason\n"},
    {"l dict 0 a.txt r.txt s.txt", "TS_ScanLine(\"a.txt\",\"r.txt\",0,0)\nTS_GetLastErrorMsg()\n", "",
     "TS_COUNT_RESULT=-1", 1, "TS_ScanLine failed: recorded reason\n"},
    {"o dict 0 out.txt", "TS_ExportDict(\"out.txt\",0)\nTS_GetLastErrorMsg()\n", "", "TS_COUNT_RESULT=-1", 1,
     "TS_ExportDict failed: recorded reason\n"},
    {"p dict 0 dir r.txt", "TS_ScanDir(\"dir\",\"r.txt\",10,0)\nTS_GetLastErrorMsg()\n", "", "TS_COUNT_RESULT=-1", 1,
     "TS_ScanDir failed: recorded reason\n"},
    {"r dict 0 in.txt out.txt", "TS_ScanResultFilter(\"in.txt\",\"out.txt\",9)\nTS_GetLastErrorMsg()\n", "",
     "TS_COUNT_RESULT=-1", 1, "TS_ScanResultFilter failed: recorded reason\n"},
    {"s dict 0 in.txt out.txt", "TS_StatResultFilter(\"in.txt\",\"out.txt\",5)\nTS_GetLastErrorMsg()\n", "",
     "TS_COUNT_RESULT=-1", 1, "TS_StatResultFilter failed: recorded reason\n"},
};

// GoogleTest builds a new fixture object for each test, so tests do not share `dir`, but the runs
// inside one test do and have to clear what an earlier run left behind.
class TermSifterCalls : public ::testing::Test {
 protected:
  // A skip raised in SetUp also keeps the test body from running, so the tests need no check of
  // their own.
  void SetUp() override {
    // Windows loads a DLL from the program's own directory first, so
    // LD_LIBRARY_PATH has no counterpart there.
    if (testutil::kWindows) GTEST_SKIP() << "library replacement needs LD_LIBRARY_PATH";
  }
  testutil::TempDir dir;
};

// None of the files or directories named in the rows is created here: the recorder answers in
// place of the real library, so only the way from arguments to calls and messages is tested.
TEST_F(TermSifterCalls, OperationTable) {
  for (const CallCase& c : kCases) {
    Recorded r = RunRecorded(dir, c.args, c.env);
    EXPECT_EQ(c.status, r.status) << c.args;
    // TS_Exit is expected after failed operations too. For "d dict 0 f.txt" with a count of -1 the
    // record reads TS_Init, TS_DeleteUserDict, TS_GetLastErrorMsg, TS_Exit.
    EXPECT_EQ(std::string("TS_Init(\"dict\",0,0)\n") + c.calls + "TS_Exit()\n", r.calls) << c.args;
    EXPECT_EQ(c.output, r.output) << c.args;
    EXPECT_EQ(c.err, r.err) << c.args;
  }
}

// Position 3 is read as a leading number: blanks and a sign are accepted, reading stops at the
// first other character (3abc gives 3), no digits give 0, and 99999999999 is held at the largest
// 32-bit int. The result goes to TS_Init without a range check, as -1 shows.
TEST_F(TermSifterCalls, EncodingConversion) {
  const std::pair<const char*, int> cases[] = {
      {"x", 0}, {"1", 1}, {"' 2'", 2}, {"3abc", 3}, {"-1", -1}, {"+2", 2}, {"99999999999", 2147483647}};
  for (const auto& [text, value] : cases) {
    Recorded r = RunRecorded(dir, std::string("o dict ") + text + " out.txt");
    EXPECT_EQ("TS_Init(\"dict\"," + std::to_string(value) + ",0)\nTS_ExportDict(\"out.txt\",0)\nTS_Exit()\n", r.calls)
        << text;
  }
}

// An operation needs at least four arguments; the longest row here has three. Status 254 sets a
// usage error apart from 255 for a failed TS_Init and 1 for a failed operation.
TEST_F(TermSifterCalls, TooFewArgumentsPrintUsageWithoutCalls) {
  for (const char* args : {"", "i", "i dict", "i dict 0"}) {
    Recorded r = RunRecorded(dir, args);
    EXPECT_EQ(254, r.status) << args;
    EXPECT_EQ(Usage(), r.output) << args;
    EXPECT_EQ("", r.calls) << args;
  }
}

// The letter is repeated as typed, so L stays L. Only the first gap is named: "l dict 0 a.txt"
// lacks positions 5 and 6 but reports 5.
TEST_F(TermSifterCalls, MissingOperandIsNamedBeforeAnyCall) {
  const std::pair<const char*, const char*> cases[] = {
      {"e dict 0 in.tsd", "Operation e needs its position 5 (text file to write).\n"},
      {"l dict 0 a.txt", "Operation l needs its position 5 (result file).\n"},
      {"L dict 0 a.txt r.txt", "Operation L needs its position 6 (stat file).\n"},
      {"p dict 0 dir", "Operation p needs its position 5 (result file).\n"},
      {"r dict 0 in.txt", "Operation r needs its position 5 (output file).\n"},
      {"S dict 0 in.txt", "Operation S needs its position 5 (output file).\n"},
  };
  for (const auto& [args, message] : cases) {
    Recorded r = RunRecorded(dir, args);
    EXPECT_EQ(254, r.status) << args;
    // The message comes before the full usage text, both on standard output.
    EXPECT_EQ(message + Usage(), r.output) << args;
    EXPECT_EQ("", r.calls) << args;
  }
}

// A TS_Init result of 0 means failure: the reason is fetched at once, and neither the operation
// nor TS_Exit is called. This message goes to standard output, unlike those of failed operations,
// which go to standard error.
TEST_F(TermSifterCalls, FailedInitStopsWithoutExit) {
  Recorded r = RunRecorded(dir, "d dict 0 f.txt", "TS_INIT_RESULT=0");
  EXPECT_EQ(255, r.status);
  EXPECT_EQ("TS_Init(\"dict\",0,0)\nTS_GetLastErrorMsg()\n", r.calls);
  EXPECT_EQ("TS_Init Failed! Reason is recorded reason\n", r.output);
}

// Only the first character decides, so "zz" counts as z. The recorder shows the text given to
// TS_ScanDetail as hexadecimal bytes and file names in quotes. Both of those texts are built into
// the program and do not depend on the arguments.
TEST_F(TermSifterCalls, TestRunForEveryOtherFirstCharacter) {
  const std::string calls =
      "TS_Init(\"dict\",0,0)\n"
      "TS_ScanDetail(D6D0BBAAC8CBC3F1B9B2BACDB9FA,0)\n"
      "TS_ScanDetail(B1B1BEA9CAD0,0)\n"
      "TS_ScanFile(\"f.txt\",0)\n"
      "TS_ScanFileDetail(\"f.txt\",0)\n"
      "TS_Exit()\n";
  const std::string output =
      "TS_ScanDetail Result=detail of D6D0BBAAC8CBC3F1B9B2BACDB9FA\n"
      "TS_ScanDetail Result=detail of B1B1BEA9CAD0\n"
      "TS_ScanFile Result=file counts\n"
      "TS_ScanFileDetail Result=file hits\n";
  for (const char* letter : {"t", "T", "x", "5", "?", "zz"}) {
    // A debug.txt left by the previous letter would satisfy the check below even if this run wrote
    // none.
    std::filesystem::remove(dir / "debug.txt");
    // Quoted because the shell would otherwise treat ? as a file name pattern.
    Recorded r = RunRecorded(dir, std::string(Quote(letter)) + " dict 0 f.txt");
    EXPECT_EQ(0, r.status) << letter;
    EXPECT_EQ(calls, r.calls) << letter;
    EXPECT_EQ(output, r.output) << letter;
    // The file receives the two file scan results but not the two TS_ScanDetail results.
    EXPECT_EQ("file counts\nfile hits\n", testutil::ReadFile(dir / "debug.txt")) << letter;
  }
}

// TS_TEXT_FAIL names the one function that is to fail. The run stops at that call, so a failing
// TS_ScanFile means TS_ScanFileDetail is not called, yet TS_Exit still follows.
TEST_F(TermSifterCalls, TestRunFailures) {
  struct Case {
    const char* failing;
    const char* calls;  // after the two TS_ScanDetail calls
    const char* output;
    const char* err;
  } cases[] = {
      {"TS_ScanFile", "TS_ScanFile(\"f.txt\",0)\nTS_GetLastErrorMsg()\n", "", "TS_ScanFile failed: recorded reason\n"},
      {"TS_ScanFileDetail",
       "TS_ScanFile(\"f.txt\",0)\nTS_ScanFileDetail(\"f.txt\",0)\nTS_GetLastErrorMsg()\n",
       "TS_ScanFile Result=file counts\n", "TS_ScanFileDetail failed: recorded reason\n"},
  };
  for (const Case& c : cases) {
    Recorded r = RunRecorded(dir, "t dict 0 f.txt", std::string("TS_TEXT_FAIL=") + c.failing);
    EXPECT_EQ(1, r.status) << c.failing;
    EXPECT_EQ(std::string("TS_Init(\"dict\",0,0)\nTS_ScanDetail(D6D0BBAAC8CBC3F1B9B2BACDB9FA,0)\n"
                          "TS_ScanDetail(B1B1BEA9CAD0,0)\n") + c.calls + "TS_Exit()\n",
              r.calls) << c.failing;
    // Results printed before the failure stay on standard output; only the reason goes to standard
    // error.
    EXPECT_EQ(std::string("TS_ScanDetail Result=detail of D6D0BBAAC8CBC3F1B9B2BACDB9FA\n"
                          "TS_ScanDetail Result=detail of B1B1BEA9CAD0\n") + c.output,
              r.output) << c.failing;
    EXPECT_EQ(c.err, r.err) << c.failing;
  }
}

TEST_F(TermSifterCalls, TestRunGoesOnWhenDebugFileCannotBeCreated) {
  // A directory of that name makes opening the file for writing fail for every user, which removed
  // write permission would not do for root.
  std::filesystem::create_directory(dir / "debug.txt");
  Recorded r = RunRecorded(dir, "t dict 0 f.txt");
  // The run completes its scans but still reports the missing file through its status.
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.output.find("Cannot create debug.txt"));
  EXPECT_NE(std::string::npos, r.output.find("TS_ScanFileDetail Result=file hits\n"));
  // TS_Exit directly after the last scan shows that the library is not asked for a reason: the
  // failure is not one of its own.
  EXPECT_NE(std::string::npos, r.calls.find("TS_ScanFileDetail(\"f.txt\",0)\nTS_Exit()\n"));
}

}  // namespace
