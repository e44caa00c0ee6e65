// The exported C functions: argument checks, the one library state, and no
// exception ever crossing into the caller. One lock serialises every call on
// the shared state; the texts handed back belong to the calling thread, so
// a text stays valid while other threads call in.
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "TermSiftAPI.h"
#include "output_file.h"
#include "term_sift.h"

namespace {

// Most exported calls run a small lambda on the single engine object through Guarded, and those
// that return a string go through Text, which wraps Guarded. TS_Init creates that object and
// TS_Exit destroys it; in between, the shared pointer alone tells whether the library is ready.
// Failures come back as -1, 0 or an empty string depending on the call, with the reason left in a
// string of the calling thread for TS_GetLastErrorMsg.
std::mutex g_lock;  // guards g_pSift and everything it holds
std::unique_ptr<termsift::CTermSift> g_pSift;
thread_local std::string g_strError;  // this thread's last failure reason
thread_local std::string g_strText;   // this thread's last returned text

const char kNotInitialised[] = "TermSiftAPI is not initialised (call TS_Init first)";

// Runs op on the initialised state; failure value when there is none, an
// argument is missing or memory runs out.
template <class R, class Op>
R Guarded(R failure, std::initializer_list<const char*> args, Op op) {
  // Held until return, so op runs under the lock too. The mutex is not recursive: an op must not
  // call back into a TS_ function that takes it.
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_pSift) {
    g_strError = kNotInitialised;
    return failure;
  }
  // Only the pointers a caller lists are tested, which is why TS_ScanDirEx can leave its optional
  // counter out.
  for (const char* a : args) {
    if (a == nullptr) {
      g_strError = "a file or text argument is missing (null)";
      return failure;
    }
  }
  try {
    // The error text lives in the shared object, so it is emptied first and copied to this thread
    // while the lock is still held; after that, another thread's call may overwrite it.
    g_pSift->ClearError();
    R r = op(*g_pSift);
    g_strError = g_pSift->Error();
    return r;
  } catch (const std::exception& e) {
    g_strError = std::string("out of resources: ") + e.what();
    return failure;
  }
}

template <class Op>
const char* Text(std::initializer_list<const char*> args, Op op) {
  // This ends the life of the text that the previous such call on this thread handed back.
  g_strText.clear();
  bool ok = Guarded<bool>(false, args, [&](termsift::CTermSift& s) {
    std::string out;
    if (!op(s, out)) return false;
    // Reached only when op succeeded, so partial output of a failed op is dropped with the local
    // string.
    g_strText = std::move(out);
    return true;
  });
  if (!ok) g_strText.clear();
  // Never null: a failure gives the same empty string as a success without output.
  return g_strText.c_str();
}

}  // namespace

extern "C" {

int TS_Init(const char* dict_dir, int encoding, int /*reserved*/) {
  std::lock_guard<std::mutex> lock(g_lock);
  // The old state goes before anything is checked, so a failed TS_Init leaves the library
  // uninitialised rather than on its former dictionary.
  g_pSift.reset();
  g_strText.clear();
  // The library's temporary files carry its name.
  SetTemporaryFileTag("termsift");
  if (dict_dir == nullptr) {
    g_strError = "the dictionary directory is missing (null)";
    return 0;
  }
  try {
    // Kept local until Init succeeds, so other calls never meet a half-built state; on failure the
    // message is copied before the object is destroyed.
    auto sift = std::make_unique<termsift::CTermSift>();
    if (!sift->Init(dict_dir, encoding)) {
      g_strError = sift->Error();
      return 0;
    }
    g_pSift = std::move(sift);
    g_strError.clear();
    return 1;
  } catch (const std::exception& e) {
    g_strError = std::string("out of resources: ") + e.what();
    return 0;
  }
}

// Needs no lock, as the string belongs to this thread; a failure on another thread does not show
// here.
const char* TS_GetLastErrorMsg(void) { return g_strError.c_str(); }

void TS_Exit(void) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_pSift.reset();
  // Clears the calling thread's strings only; texts held by other threads stay valid.
  g_strText.clear();
  g_strText.shrink_to_fit();
  g_strError.clear();
}

int TS_ImportUserDict(const char* text_file, bool replace, int /*reserved*/) {
  return Guarded<int>(-1, {text_file}, [&](termsift::CTermSift& s) { return s.ImportUserDict(text_file, replace); });
}

int TS_DeleteUserDict(const char* text_file, int /*reserved*/) {
  return Guarded<int>(-1, {text_file}, [&](termsift::CTermSift& s) { return s.DeleteUserDict(text_file); });
}

int TS_ExportDict(const char* text_file, int /*reserved*/) {
  return Guarded<int>(-1, {text_file}, [&](termsift::CTermSift& s) { return s.ExportDict(text_file); });
}

int TS_ScanLine(const char* text_file, const char* result_file, int /*reserved1*/, int /*reserved2*/) {
  return Guarded<int>(-1, {text_file, result_file},
                      [&](termsift::CTermSift& s) { return s.ScanLine(text_file, result_file); });
}

int TS_ScanStat(const char* stat_file, int /*reserved*/) {
  return Guarded<int>(-1, {stat_file}, [&](termsift::CTermSift& s) { return s.ScanStat(stat_file); });
}

// Any nonzero value of recursive counts as true.
int TS_ScanDir(const char* dir, const char* result_file, int top, int recursive) {
  return Guarded<int>(-1, {dir, result_file},
                      [&](termsift::CTermSift& s) { return s.ScanDir(dir, result_file, top, recursive != 0); });
}

int TS_ScanDirEx(const char* dir, const char* result_file, int top, int flags, int* unread_files) {
  // Set before any check, so the caller reads 0 even when the call is refused early.
  if (unread_files) *unread_files = 0;
  const int known = TS_SCAN_RECURSIVE | TS_SCAN_SKIP_UNREADABLE;
  // Tested ahead of Guarded, so unknown bits are reported even before TS_Init; only this thread's
  // error string is touched, hence no lock.
  if (flags & ~known) {
    g_strError = "unknown flags " + std::to_string(flags & ~known) + " of TS_ScanDirEx";
    return -1;
  }
  return Guarded<int>(-1, {dir, result_file}, [&](termsift::CTermSift& s) {
    return s.ScanDir(dir, result_file, top, (flags & TS_SCAN_RECURSIVE) != 0, (flags & TS_SCAN_SKIP_UNREADABLE) != 0,
                     unread_files);
  });
}

int TS_ScanResultFilter(const char* result_file, const char* output_file, float threshold) {
  return Guarded<int>(-1, {result_file, output_file},
                      [&](termsift::CTermSift& s) { return s.FilterResult(result_file, output_file, threshold); });
}

int TS_StatResultFilter(const char* stat_file, const char* output_file, float threshold) {
  return Guarded<int>(-1, {stat_file, output_file},
                      [&](termsift::CTermSift& s) { return s.FilterStat(stat_file, output_file, threshold); });
}

int TS_Decrypt(const char* dict_file, const char* text_file) {
  return Guarded<int>(-1, {dict_file, text_file},
                      [&](termsift::CTermSift& s) { return s.Decrypt(dict_file, text_file); });
}

const char* TS_ScanDetail(const char* text, int /*reserved*/) {
  return Text({text}, [&](termsift::CTermSift& s, std::string& out) { return s.ScanDetail(text, out); });
}

const char* TS_ScanFile(const char* file, int /*reserved*/) {
  return Text({file}, [&](termsift::CTermSift& s, std::string& out) { return s.ScanFile(file, out); });
}

const char* TS_ScanFileDetail(const char* file, int /*reserved*/) {
  return Text({file}, [&](termsift::CTermSift& s, std::string& out) { return s.ScanFileDetail(file, out); });
}

}  // extern "C"
