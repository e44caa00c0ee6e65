// A stand-in for TermSiftAPI that appends every call with its arguments to
// the file named by TS_RECORD, one line per call. TS_INIT_RESULT sets what
// TS_Init returns (default 1), TS_COUNT_RESULT the counts (default 7);
// TS_TEXT_FAIL names a text function that fails (returns ""). After a
// failure TS_GetLastErrorMsg gives "recorded reason", else "".
// Returned texts share one buffer that every later call overwrites, so a
// caller that reads a text too late prints the overwritten bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TermSiftAPI.h"

namespace {

char g_text[256];
// Outcome of the latest call that can fail, read by TS_GetLastErrorMsg. That function and TS_Exit
// leave it alone, so asking twice gives the same reason.
bool g_failed = false;

// The quotes keep a null pointer apart from the text NULL.
std::string Str(const char* s) { return s ? "\"" + std::string(s) + "\"" : std::string("NULL"); }
std::string Int(int v) { return std::to_string(v); }
std::string Float(float v) {
  char buf[64];
  // Nine significant digits tell any two floats apart: 9.0f is recorded as 9, 0.1f as 0.100000001.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// Callers build the whole line first, so an argument that points into g_text is still recorded as
// it was passed. The overwriting happens even when TS_RECORD is not set.
void Record(const std::string& line) {
  std::snprintf(g_text, sizeof g_text, "overwritten by a later call");
  const char* path = std::getenv("TS_RECORD");
  if (!path) return;
  // Opened and closed for each call, so lines already recorded survive a program that dies later,
  // and several runs can add to one file.
  if (std::FILE* fp = std::fopen(path, "ab")) {
    std::fprintf(fp, "%s\n", line.c_str());
    std::fclose(fp);
  }
}

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

int Count() {
  int n = EnvInt("TS_COUNT_RESULT", 7);
  // Zero is a success here, unlike in TS_Init. With -1 each count function fails, so a caller that
  // stops after TS_ScanLine leaves no TS_ScanStat line.
  g_failed = n < 0;
  return n;
}

// Must run after Record, which would wipe the text. The whole name is compared, so naming
// TS_ScanFile does not make TS_ScanFileDetail fail too.
const char* Text(const char* function, const char* what) {
  const char* failing = std::getenv("TS_TEXT_FAIL");
  g_failed = failing && std::string(failing) == function;
  std::snprintf(g_text, sizeof g_text, "%s", g_failed ? "" : what);
  return g_text;
}

}  // namespace

extern "C" {

int TS_Init(const char* d, int e, int r) {
  Record("TS_Init(" + Str(d) + "," + Int(e) + "," + Int(r) + ")");
  int result = EnvInt("TS_INIT_RESULT", 1);
  g_failed = result == 0;
  return result;
}
const char* TS_GetLastErrorMsg(void) {
  Record("TS_GetLastErrorMsg()");
  const char* reason = g_failed ? "recorded reason" : "";
  std::snprintf(g_text, sizeof g_text, "%s", reason);
  return g_text;
}
void TS_Exit(void) { Record("TS_Exit()"); }
int TS_ImportUserDict(const char* f, bool b, int r) {
  Record("TS_ImportUserDict(" + Str(f) + "," + (b ? "true" : "false") + "," + Int(r) + ")");
  return Count();
}
int TS_DeleteUserDict(const char* f, int r) {
  Record("TS_DeleteUserDict(" + Str(f) + "," + Int(r) + ")");
  return Count();
}
int TS_ExportDict(const char* f, int r) {
  Record("TS_ExportDict(" + Str(f) + "," + Int(r) + ")");
  return Count();
}
int TS_ScanLine(const char* a, const char* b, int r1, int r2) {
  Record("TS_ScanLine(" + Str(a) + "," + Str(b) + "," + Int(r1) + "," + Int(r2) + ")");
  return Count();
}
int TS_ScanStat(const char* f, int r) {
  Record("TS_ScanStat(" + Str(f) + "," + Int(r) + ")");
  return Count();
}
int TS_ScanDir(const char* d, const char* f, int n, int flag) {
  Record("TS_ScanDir(" + Str(d) + "," + Str(f) + "," + Int(n) + "," + Int(flag) + ")");
  return Count();
}
int TS_ScanResultFilter(const char* a, const char* b, float t) {
  Record("TS_ScanResultFilter(" + Str(a) + "," + Str(b) + "," + Float(t) + ")");
  return Count();
}
int TS_StatResultFilter(const char* a, const char* b, float t) {
  Record("TS_StatResultFilter(" + Str(a) + "," + Str(b) + "," + Float(t) + ")");
  return Count();
}
int TS_Decrypt(const char* a, const char* b) {
  Record("TS_Decrypt(" + Str(a) + "," + Str(b) + ")");
  return Count();
}
const char* TS_ScanDetail(const char* t, int r) {
  std::string hex;
  for (const char* p = t; p && *p; ++p) {
    char buf[4];
    // Without the cast, 0xD6 would widen to FFFFFFD6 where char is signed, and the four-byte
    // buffer would keep only FFF.
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(*p));
    hex += buf;
  }
  Record("TS_ScanDetail(" + hex + "," + Int(r) + ")");
  // The temporary string lives until Text has copied it into g_text, so the returned pointer does
  // not depend on it.
  return Text("TS_ScanDetail", ("detail of " + hex).c_str());
}
const char* TS_ScanFile(const char* f, int r) {
  Record("TS_ScanFile(" + Str(f) + "," + Int(r) + ")");
  return Text("TS_ScanFile", "file counts");
}
const char* TS_ScanFileDetail(const char* f, int r) {
  Record("TS_ScanFileDetail(" + Str(f) + "," + Int(r) + ")");
  return Text("TS_ScanFileDetail", "file hits");
}

}  // extern "C"
