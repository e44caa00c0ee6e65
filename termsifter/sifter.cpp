#include "sifter.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "TermSiftAPI.h"
#include "command_line.h"
#include "platform.h"

namespace termsifter {

namespace {

// Test-run samples, GBK bytes: seven characters, then three.
const char kSampleLong[] = "\xD6\xD0\xBB\xAA\xC8\xCB\xC3\xF1\xB9\xB2\xBA\xCD\xB9\xFA";
const char kSampleShort[] = "\xB1\xB1\xBE\xA9\xCA\xD0";

const char* Text(const char* s) { return s ? s : ""; }

// The first error of standard output. The stream keeps only a flag, and a
// flush after a failed write may report nothing more; so every print
// notes the reason of its own failure.
int g_stdoutError = 0;

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void Out(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  errno = 0;
  if (std::vprintf(format, args) < 0 && g_stdoutError == 0) g_stdoutError = errno != 0 ? errno : EIO;
  va_end(args);
}

// True when what was printed has been written. A reader that went away (a
// closed pipe) wanted no more, which is no failure of the run.
bool StdoutWritten() {
  errno = 0;
  if (std::fflush(stdout) != 0 && g_stdoutError == 0) g_stdoutError = errno != 0 ? errno : EIO;
  if (g_stdoutError == 0 && std::ferror(stdout)) g_stdoutError = EIO;
  if (g_stdoutError == 0 || g_stdoutError == EPIPE) return true;
  std::fprintf(stderr, "termsifter: cannot write the standard output (%s)\n", std::strerror(g_stdoutError));
  return false;
}

void PrintUsage(const char* program) {
  Out(
      "Usage1-import User Dictionary: %s i <dict_path> <encoding:0-GBK,1-UTF8,2-BIG5,3-GBK+Fanti> "
      "<dictioanry_text_file>\n",
      program);
  Out(
      "Usage1-Testing: %s t <dict_path> <encoding:0-GBK,1-UTF8,2-BIG5,3-GBK+Fanti> <testing_text_file>\n",
      program);
  static const char* const kOperations[] = {
      "i <dict_path> <encoding> <dictionary_text_file> [F: merge instead of replace]   import user dictionary",
      "d <dict_path> <encoding> <dictionary_text_file>   delete its terms from the user dictionary",
      "o <dict_path> <encoding> <dictionary_text_file>   export the user dictionary",
      "l <dict_path> <encoding> <text_file> <result_file> <stat_file>   scan a file line by line",
      "p <dict_path> <encoding> <directory> <result_file> [top (10)] [t: subdirectories too]   scan a directory",
      "r <dict_path> <encoding> <result_file> <output_file> [threshold (9.0)]   filter a result file",
      "s <dict_path> <encoding> <stat_file> <output_file> [threshold (5.0)]   filter a stat file",
      "e <dict_path> <encoding> <userdict.tsd> <dictionary_text_file>   decrypt a user dictionary file",
      "t <dict_path> <encoding> <testing_text_file>   test run (any other letter too)",
  };
  Out("Operations (encoding as above):\n");
  for (const char* line : kOperations) Out("  %s %s\n", program, line);
}

// The library's reason for the failure of the call just made.
void ReportFailure(const char* function) {
  const char* reason = TS_GetLastErrorMsg();
  std::fprintf(stderr, "%s failed: %s\n", function, reason && *reason ? reason : "no reason given");
}

// A count below zero is the library's failure value.
bool Counted(const char* function, int count, const char* format) {
  if (count < 0) {
    ReportFailure(function);
    return false;
  }
  Out(format, count);
  return true;
}

// A returned text is copied before the next call into the library; an
// empty one is a failure when the library names a reason.
bool Texted(const char* function, const char* text, std::string& copy) {
  copy = Text(text);
  if (!copy.empty()) return true;
  const char* reason = TS_GetLastErrorMsg();
  if (!reason || !*reason) return true;
  std::fprintf(stderr, "%s failed: %s\n", function, reason);
  return false;
}

bool TestRun(const char* file) {
  std::string text;
  bool ok = true;
  for (const char* sample : {kSampleLong, kSampleShort}) {
    if (Texted("TS_ScanDetail", TS_ScanDetail(sample, 0), text)) Out("TS_ScanDetail Result=%s\n", text.c_str());
    else ok = false;
  }
  std::string scanned;
  if (!Texted("TS_ScanFile", TS_ScanFile(file, 0), scanned)) return false;
  Out("TS_ScanFile Result=%s\n", scanned.c_str());
  std::FILE* debug = std::fopen("debug.txt", "wb");
  if (debug) std::fprintf(debug, "%s\n", scanned.c_str());
  else Out("Cannot create debug.txt: the results are not saved.\n");
  std::string detail;
  if (!Texted("TS_ScanFileDetail", TS_ScanFileDetail(file, 0), detail)) {
    ok = false;
  } else {
    Out("TS_ScanFileDetail Result=%s\n", detail.c_str());
    if (debug) std::fprintf(debug, "%s\n", detail.c_str());
  }
  if (debug && std::fclose(debug) != 0) ok = false;
  return ok && debug;
}

bool Perform(const SifterRequest& r) {
  const char* const* p = r.operand;  // p[0] is position 4
  switch (r.op) {
    case Operation::kDelete:
      return Counted("TS_DeleteUserDict", TS_DeleteUserDict(p[0], 0), "Successfully deleted %d entries.\n");
    case Operation::kDecrypt:
      return Counted("TS_Decrypt", TS_Decrypt(p[0], p[1]), "Successfully Scan %d entries.\n");
    case Operation::kImport:
      return Counted("TS_ImportUserDict", TS_ImportUserDict(p[0], r.importFlag, 0),
                     "Successfully imported %d entries.\n");
    case Operation::kScanLine: {
      int n = TS_ScanLine(p[0], p[1], 0, 0);
      if (n < 0) {
        // No stat file after a scan that did not happen.
        ReportFailure("TS_ScanLine");
        return false;
      }
      if (TS_ScanStat(p[2], 0) < 0) {
        ReportFailure("TS_ScanStat");
        return false;
      }
      return Counted("TS_ScanLine", n, "Successfully Scan %d entries.\n");
    }
    case Operation::kExport:
      return Counted("TS_ExportDict", TS_ExportDict(p[0], 0), "Successfully export %d entries.\n");
    case Operation::kScanDir:
      return Counted("TS_ScanDir", TS_ScanDir(p[0], p[1], r.count, r.recursive), "Successfully Scan %d entries.\n");
    case Operation::kResultFilter:
      if (TS_ScanResultFilter(p[0], p[1], r.threshold) < 0) {
        ReportFailure("TS_ScanResultFilter");
        return false;
      }
      Out("TS_StatResultFilter result has been saved to %s.\n", p[1]);
      return true;
    case Operation::kStatFilter:
      if (TS_StatResultFilter(p[0], p[1], r.threshold) < 0) {
        ReportFailure("TS_StatResultFilter");
        return false;
      }
      Out("TS_StatResultFilter result has been saved to %s.\n", p[1]);
      return true;
    case Operation::kTestRun:
      return TestRun(p[0]);
  }
  return false;
}

}  // namespace

int RunTermSifter(int argc, char** argv) {
  SifterRequest r = ParseSifterArgs(argc, argv);
  if (r.usage) {
    PrintUsage(argv[0]);
    return -2;
  }
  if (!r.missing.empty()) {
    Out("Operation %c needs its %s.\n", argv[1][0], r.missing.c_str());
    PrintUsage(argv[0]);
    return -2;
  }
  if (TS_Init(r.dictPath, r.encoding, 0) == 0) {
    Out("TS_Init Failed! Reason is %s\n", Text(TS_GetLastErrorMsg()));
    return -1;
  }
#ifdef SIGPIPE
  // A reader that goes away ends the output, not the operation.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  bool done = Perform(r);
  TS_Exit();
  // A result that never reached its reader is a failed run.
  done = StdoutWritten() && done;
  Pause();
  return done ? 0 : 1;
}

}  // namespace termsifter
