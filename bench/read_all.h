// Whole-file reads and clocks for the benchmark programs.
#pragma once

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

// A missing data file ends the run.
inline std::string ReadAll(const std::string& path) {
  std::string out;
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) {
    std::fprintf(stderr, "missing %s\n", path.c_str());
    std::exit(2);
  }
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) out.append(buf, n);
  std::fclose(fp);
  return out;
}

// For a program that reports an unreadable input itself: false when the
// file cannot be opened.
inline bool ReadAll(const char* path, std::string& out) {
  std::FILE* fp = std::fopen(path, "rb");
  if (!fp) return false;
  out.clear();
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) out.append(buf, n);
  std::fclose(fp);
  return true;
}

// Lines of a file as NUL-terminated keys in one buffer (empty lines left
// out); the pointers and lengths side by side, as the anchors' builds take them.
struct Keys {
  std::string bytes;
  std::vector<const char*> key;
  std::vector<size_t> length;
  explicit Keys(const std::string& path) : bytes(ReadAll(path)) {
    std::vector<size_t> start;
    for (size_t p = 0; p < bytes.size();) {
      size_t e = bytes.find('\n', p);
      if (e == std::string::npos) e = bytes.size();
      if (e > p) {
        start.push_back(p);
        length.push_back(e - p);
      }
      if (e < bytes.size()) bytes[e] = '\0';
      p = e + 1;
    }
    // The pointers only once the buffer no longer grows.
    for (size_t s : start) key.push_back(bytes.data() + s);
  }
  const char* Key(size_t i) const { return key[i]; }
  size_t Size() const { return key.size(); }
};

// Wall milliseconds since `from`.
inline double Millis(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// Processor milliseconds of this process since `from`: on a loaded machine
// they tell the work done, where the wall time mostly tells the share of a
// core obtained.
inline double CpuMillis(std::clock_t from) {
  return static_cast<double>(std::clock() - from) * 1000.0 / CLOCKS_PER_SEC;
}
