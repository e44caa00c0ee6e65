#include "resource_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "id_maps.h"
#include "output.h"
#include "pdat.h"
#include "pos.h"
#include "unigram.h"
#include "word_list.h"

namespace inspect {

int32_t RawFile::Int32At(int64_t offset) const {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);  // little-endian hosts only, like the loaders
  return static_cast<int32_t>(v);
}

RawFile ReadRawFile(const std::string& path) {
  RawFile f;
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return f;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) f.bytes.append(buf, n);
  f.ok = !std::ferror(fp);
  std::fclose(fp);
  return f;
}

const char* KindName(FileKind kind) {
  switch (kind) {
    case FileKind::kPdat: return "pdat";
    case FileKind::kWordList: return "wordlist";
    case FileKind::kMap: return "map";
    case FileKind::kUnigram: return "unigram";
    case FileKind::kPos: return "part-of-speech";
    default: return "unknown";
  }
}

FileKind KindFromName(const std::string& path) {
  auto ends = [&](const char* suffix) {
    size_t n = std::strlen(suffix);
    if (path.size() < n) return false;
    return std::equal(path.end() - n, path.end(), suffix,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  };
  if (ends(".pdat")) return FileKind::kPdat;
  if (ends(".wordlist")) return FileKind::kWordList;
  if (ends(".map")) return FileKind::kMap;
  if (ends(".uni") || ends(".unigram")) return FileKind::kUnigram;
  if (ends(".pos")) return FileKind::kPos;
  return FileKind::kUnknown;
}

std::vector<FileKind> KindsFromContent(const RawFile& f) {
  std::vector<FileKind> kinds;
  if (f.size() >= CPDAT::ExpectedFileBytes(0)) {
    int64_t n = f.Int32At(CPDAT::kFileHighestCellAt);
    if (n >= 0 && f.size() == CPDAT::ExpectedFileBytes(n)) kinds.push_back(FileKind::kPdat);
  }
  if (f.size() >= CWordList::ExpectedFileBytes(0, 0)) {
    int64_t n = f.Int32At(CWordList::kFileIndexSizeAt);
    if (n >= 0 && f.Has(CWordList::FileDataSizeAt(n), 4)) {
      int64_t d = f.Int32At(CWordList::FileDataSizeAt(n));
      if (d >= 0 && f.size() == CWordList::ExpectedFileBytes(n, d)) kinds.push_back(FileKind::kWordList);
    }
  }
  if (f.size() >= CIDMaps::ExpectedFileBytes(0, 0)) {
    int64_t n = f.Int32At(0), m = f.Int32At(CIDMaps::kFileIndexSizeAt);
    if (n >= 0 && m >= 0 && f.size() == CIDMaps::ExpectedFileBytes(n, m)) kinds.push_back(FileKind::kMap);
  }
  if (f.size() >= CUnigram::ExpectedFileBytes(0)) {
    const int64_t m = f.Int32At(CUnigram::kFileMaxIdAt);
    if (m >= 0 && f.size() == CUnigram::ExpectedFileBytes(m)) kinds.push_back(FileKind::kUnigram);
  }
  if (f.size() >= CPOS::ExpectedFileBytes(0, 0)) {
    const int64_t e = f.Int32At(0), n = f.Int32At(CPOS::kFileIndexSizeAt);
    if (e >= 0 && n >= 0 && f.size() >= CPOS::ExpectedFileBytes(e, n) && f.size() % 8 == 0) kinds.push_back(FileKind::kPos);
  }
  return kinds;
}

FileKind KindFromContent(const RawFile& f) {
  const std::vector<FileKind> kinds = KindsFromContent(f);
  return kinds.empty() ? FileKind::kUnknown : kinds.front();
}

namespace {

bool Refused(const std::string& path, const char* what) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) {
    Fail(kBadUsage, "cannot open " + path);
    return false;
  }
  std::fclose(fp);
  Fail(kBadUsage, path + ": not a usable " + what + " file (try: lexinspect verify)");
  return false;
}

}  // namespace

bool LoadDictionary(const std::string& path, CPDAT& dict) {
  return dict.Load(path.c_str()) || Refused(path, ".pdat");
}

bool LoadWordList(const std::string& path, CWordList& list) {
  if (list.IsScrambled() && !list.ScrambleTextError().empty()) {
    Fail(kBadUsage, "scramble text refused: " + list.ScrambleTextError());
    return false;
  }
  if (list.Load(path.c_str())) return true;
  // The file does not say whether it is scrambled; a file that loads the
  // other way round was most likely read with the wrong setting.
  CWordList other(!list.IsScrambled(), nullptr);
  if (other.ScrambleTextError().empty() && other.Load(path.c_str())) {
    Fail(kBadUsage, path + (list.IsScrambled() ? ": reads as plain: drop --scrambled" : ": reads as scrambled: use --scrambled"));
    return false;
  }
  return Refused(path, ".wordlist");
}

bool LoadMap(const std::string& path, CIDMaps& map) { return map.Load(path.c_str()) || Refused(path, ".map"); }

bool LoadUnigram(const std::string& path, CUnigram& unigram) {
  return unigram.Load(path.c_str()) || Refused(path, "unigram");
}

bool LoadPos(const std::string& path, CPOS& pos) { return pos.Load(path.c_str()) || Refused(path, "part-of-speech"); }

}  // namespace inspect
