#include "sifter.h"

#include <cstdio>

#include "TermSiftAPI.h"
#include "command_line.h"
#include "platform.h"

namespace termsifter {

namespace {

// Test-run samples, GBK bytes: seven characters, then three.
const char kSampleLong[] = "\xD6\xD0\xBB\xAA\xC8\xCB\xC3\xF1\xB9\xB2\xBA\xCD\xB9\xFA";
const char kSampleShort[] = "\xB1\xB1\xBE\xA9\xCA\xD0";

const char* Text(const char* s) { return s ? s : ""; }

void PrintUsage(const char* program) {
  std::printf(
      "Usage1-import User Dictionary: %s i <dict_path> <encoding:0-GBK,1-UTF8,2-BIG5,3-GBK+Fanti> "
      "<dictioanry_text_file>\n",
      program);
  std::printf(
      "Usage1-Testing: %s t <dict_path> <encoding:0-GBK,1-UTF8,2-BIG5,3-GBK+Fanti> <testing_text_file>\n",
      program);
}

void TestRun(const char* file) {
  std::printf("TS_ScanDetail Result=%s\n", Text(TS_ScanDetail(kSampleLong, 0)));
  std::printf("TS_ScanDetail Result=%s\n", Text(TS_ScanDetail(kSampleShort, 0)));
  const char* scanned = Text(TS_ScanFile(file, 0));
  std::printf("TS_ScanFile Result=%s\n", scanned);
  std::FILE* debug = std::fopen("debug.txt", "wb");
  if (debug) std::fprintf(debug, "%s\n", scanned);
  else std::printf("Cannot create debug.txt: the results are not saved.\n");
  const char* detail = Text(TS_ScanFileDetail(file, 0));
  std::printf("TS_ScanFileDetail Result=%s\n", detail);
  if (debug) {
    std::fprintf(debug, "%s\n", detail);
    std::fclose(debug);
  }
}

void Perform(const SifterRequest& r) {
  const char* const* p = r.operand;  // p[0] is position 4
  switch (r.op) {
    case Operation::kDelete:
      std::printf("Successfully deleted %d entries.\n", TS_DeleteUserDict(p[0], 0));
      break;
    case Operation::kDecrypt:
      std::printf("Successfully Scan %d entries.\n", TS_Decrypt(p[0], p[1]));
      break;
    case Operation::kImport:
      std::printf("Successfully imported %d entries.\n", TS_ImportUserDict(p[0], r.importFlag, 0));
      break;
    case Operation::kScanLine: {
      int n = TS_ScanLine(p[0], p[1], 0, 0);
      // After a failed scan the stats are empty: writing them would replace
      // a good stat file by a bare header.
      if (n >= 0) TS_ScanStat(p[2], 0);
      std::printf("Successfully Scan %d entries.\n", n);
      break;
    }
    case Operation::kExport:
      std::printf("Successfully export %d entries.\n", TS_ExportDict(p[0], 0));
      break;
    case Operation::kScanDir:
      std::printf("Successfully Scan %d entries.\n", TS_ScanDir(p[0], p[1], r.count, r.recursive));
      break;
    case Operation::kResultFilter:
      TS_ScanResultFilter(p[0], p[1], r.threshold);
      std::printf("TS_StatResultFilter result has been saved to %s.\n", p[1]);
      break;
    case Operation::kStatFilter:
      TS_StatResultFilter(p[0], p[1], r.threshold);
      std::printf("TS_StatResultFilter result has been saved to %s.\n", p[1]);
      break;
    case Operation::kTestRun:
      TestRun(p[0]);
      break;
  }
}

}  // namespace

int RunTermSifter(int argc, char** argv) {
  SifterRequest r = ParseSifterArgs(argc, argv);
  if (r.usage) {
    PrintUsage(argv[0]);
    return -2;
  }
  if (!r.missing.empty()) {
    std::printf("Operation %c needs its %s.\n", argv[1][0], r.missing.c_str());
    PrintUsage(argv[0]);
    return -2;
  }
  if (TS_Init(r.dictPath, r.encoding, 0) == 0) {
    std::printf("TS_Init Failed! Reason is %s\n", Text(TS_GetLastErrorMsg()));
    return -1;
  }
  Perform(r);
  TS_Exit();
  std::fflush(stdout);
  Pause();
  return 0;
}

}  // namespace termsifter
