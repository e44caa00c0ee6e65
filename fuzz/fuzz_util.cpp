/*
 * Plumbing that the fuzz targets share, built around one temporary directory. The first call that
 * needs a path reaches ScratchDir, which creates the directory, points the daily logs at it,
 * silences standard output and registers the removal at exit. Later calls reuse the same string.
 * WriteFile and Fail end the run with abort, which skips exit handlers, so a failed run leaves its
 * directory and last input file in place.
 */
#include "fuzz_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "daily_log.h"
#include "dict_builder.h"
#include "pdat.h"

namespace fuzz {

namespace {

// Works on one level only. lstat does not follow symbolic links, so links and subdirectories stay.
void RemoveFilesIn(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    std::string path = dir + "/" + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
  closedir(d);
}

// rmdir removes only an empty directory, so the files have to go first.
void RemoveScratch() {
  const std::string& dir = ScratchDir();
  RemoveFilesIn(dir);
  rmdir(dir.c_str());
}

std::string MakeScratch() {
  struct stat st;
  std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
  std::string templ = base + "/lexforge-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place and needs a writable, NUL-terminated buffer.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  std::string dir(buf.data());
  g_strLogDir = dir;
  const char* verbose = std::getenv("LEXFORGE_FUZZ_VERBOSE");
  if (!verbose || !*verbose) {
    // Text still buffered goes to the real output; flushed after the dup2 it would end up in
    // /dev/null.
    std::fflush(stdout);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      close(devnull);
    }
  }
  return dir;
}

}  // namespace

const std::string& ScratchDir() {
  // The order of these two statics matters. Exit handlers and static destructors run in reverse
  // order of registration, so RemoveScratch, registered once dir is built, runs while the string
  // still exists.
  static const std::string dir = MakeScratch();
  static const bool cleanup = std::atexit(RemoveScratch) == 0;
  (void)cleanup;
  return dir;
}

std::string PathIn(const std::string& name) { return ScratchDir() + "/" + name; }

std::string WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = PathIn(name);
  std::FILE* fp = std::fopen(path.c_str(), "wb");
  // An empty input skips fwrite, and fclose is checked too because buffered bytes may reach the
  // file only there.
  if (!fp || (size && std::fwrite(data, 1, size, fp) != size) || std::fclose(fp) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  return WriteFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadFile(const std::string& path) {
  std::string out;
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) out.append(buf, n);
  std::fclose(fp);
  return out;
}

bool FileEquals(const std::string& path, const std::string& bytes) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return false;
  char buf[16384];
  size_t at = 0, n;
  bool same = true;
  while (same && (n = std::fread(buf, 1, sizeof buf, fp)) > 0) {
    // The length test comes first so that memcmp never reads past the end of bytes.
    same = at + n <= bytes.size() && std::memcmp(buf, bytes.data() + at, n) == 0;
    at += n;
  }
  std::fclose(fp);
  // Catches a file that is a mere prefix: 3 matching bytes against 5 expected leave same true but
  // at is 3.
  return same && at == bytes.size();
}

void EndOfInput() {
  // Logs only grow; the directory is cleared often enough to stay small.
  static unsigned count = 0;
  if (++count % 512 == 0) {
    const std::string& dir = ScratchDir();
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
      size_t n = std::strlen(e->d_name);
      // The name must be longer than its suffix: "a.log" goes, ".log" stays, and so do inputs such
      // as "in.map".
      if ((n > 4 && (std::strcmp(e->d_name + n - 4, ".log") == 0 || std::strcmp(e->d_name + n - 4, ".err") == 0)) ||
          (n > 4 && std::strcmp(e->d_name + n - 4, ".txt") == 0))
        unlink((dir + "/" + e->d_name).c_str());
    }
    closedir(d);
  }
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Works by length, so NUL bytes survive in both parts. With the 6-byte separator, "ab\0FILE\0cd"
// is cut at 2 and resumes at 8, giving "ab" and "cd"; further separators stay in the tail.
bool SplitAt(const uint8_t* data, size_t size, const std::string& separator, std::string& head, std::string& tail) {
  std::string all(reinterpret_cast<const char*>(data), size);
  size_t at = all.find(separator);
  if (at == std::string::npos) {
    head = all;
    tail.clear();
    return false;
  }
  head = all.substr(0, at);
  tail = all.substr(at + separator.size());
  return true;
}

const std::vector<std::string>& SampleWords() {
  static const std::vector<std::string> words = {
      "\xD6\xD0\xB9\xFA", "\xD6\xD0\xB9\xFA\xC8\xCB", "\xC8\xCB\xC3\xF1", "\xC8\xCB\xC3\xF1\xB1\xD2",
      "\xD2\xF8\xD0\xD0", "\xD6\xD0\xB9\xFA\xD2\xF8\xD0\xD0", "\xB1\xB1\xBE\xA9",
      "\xB1\xB1\xBE\xA9\xB4\xF3\xD1\xA7", "\xB4\xF3\xD1\xA7", "\xB4\xF3\xD1\xA7\xC9\xFA", "\xD1\xA7\xC9\xFA",
      "\xC9\xFA\xBB\xEE", "\xBD\xF1\xCC\xEC", "\xCC\xEC\xC6\xF8", "\xBA\xDC\xBA\xC3", "\xD1\xA7\xCF\xB0",
      "\xD1\xD0\xBE\xBF", "\xD1\xD0\xBE\xBF\xC9\xFA", "\xD7\xD4\xC8\xBB", "\xD7\xD4\xC8\xBB\xD3\xEF\xD1\xD4",
      "\xB4\xA6\xC0\xED", "\xCA\xFD\xBE\xDD", "\xCA\xFD\xBE\xDD\xBF\xE2", "\xB5\xC4", "\xC1\xCB", "\xCA\xC7",
      "a", "ab", "abc", "hello", "world", "x y", "1.0", "^^", "\xEF\xBB\xBF" "bom", "A", "Z9", "-",
  };
  return words;
}

const CPDAT& SampleDict(int mode) {
  static CPDAT* dicts[3] = {};
  // Keeps the array index in range: an unknown mode gets dictionary 0.
  if (mode < 0 || mode > 2) mode = 0;
  if (!dicts[mode]) {
    // Never deleted, so the returned references stay valid until the process ends.
    auto* d = new CPDAT(mode);
    testutil::BuildWords(*d, SampleWords());
    dicts[mode] = d;
  }
  return *dicts[mode];
}

}  // namespace fuzz
