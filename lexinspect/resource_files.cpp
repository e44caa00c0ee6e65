/*
 * Gives access to resource files in three ways: whole in memory for checks on the bytes, by a few
 * counts to tell which kinds a file may be, and through the Load of each resource class. Detection
 * by content compares the file's length with the length its counts imply, so a match says nothing
 * about the rest of the contents. When a Load fails, the wrappers print one message and return
 * false; Refused opens the file again to tell one that cannot be opened from one that was
 * rejected.
 */
#include "resource_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "id_maps.h"
#include "output.h"
#include "pdat.h"
#include "platform.h"
#include "pos.h"
#include "unigram.h"
#include "word_list.h"

namespace inspect {

// Nothing is checked here, so callers compare offset + 4 with the size first. memcpy permits
// offsets that are not aligned.
int32_t RawFile::Int32At(int64_t offset) const {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);  // little-endian hosts only, like the loaders
  return static_cast<int32_t>(v);
}

RawFile ReadRawFile(const std::string& path) {
  RawFile f;
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return f;
  long long size = 0;
  // Asks the open stream and not the path, so the file examined is the file read.
  if (platform::KindOfStream(fp) != platform::FileKind::kRegular || !platform::FileSize(fp, size)) {
    std::fclose(fp);
    return f;
  }
  // A length too large to allocate becomes ok false instead of an exception. Within the reserved
  // length the appends below need no new memory.
  try {
    f.bytes.reserve(static_cast<size_t>(size));
  } catch (const std::exception&) {
    std::fclose(fp);
    return f;
  }
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) f.bytes.append(buf, n);
  // fread returns 0 at the end and on an error alike; after an error, bytes may hold the first
  // part of the file.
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
    // Only the path's characters are lowered, so suffixes have to be given in lower case. The cast
    // is needed because tolower is undefined for negative char values.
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

namespace {

// The little-endian 32-bit integer at `offset` of an open file.
bool Int32At(std::FILE* fp, int64_t offset, int64_t& value) {
  unsigned char b[4];
  if (std::fseek(fp, static_cast<long>(offset), SEEK_SET) != 0 || std::fread(b, 1, 4, fp) != 4) return false;
  // Put together from single bytes, so the host's byte order does not matter. The casts come
  // before the shifts because a top byte of 0x80 or more would not fit a signed int; FF FF FF FF
  // gives -1, which the callers refuse as a count.
  value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
  return true;
}

// Each test asks first for the length of the smallest file of its kind, then reads the counts, and
// compares lengths only once they are known not to be negative. The tests do not exclude each
// other, and their order decides which kind KindFromContent picks.
std::vector<FileKind> KindsOfOpenFile(std::FILE* fp, int64_t size) {
  std::vector<FileKind> kinds;
  int64_t n = 0, m = 0, d = 0;
  if (size >= CPDAT::ExpectedFileBytes(0) && Int32At(fp, CPDAT::kFileHighestCellAt, n) && n >= 0 &&
      size == CPDAT::ExpectedFileBytes(n))
    kinds.push_back(FileKind::kPdat);
  // The second count lies behind the index, at a place that depends on n, so that place is
  // compared with the size before it is read.
  if (size >= CWordList::ExpectedFileBytes(0, 0) && Int32At(fp, CWordList::kFileIndexSizeAt, n) && n >= 0 &&
      CWordList::FileDataSizeAt(n) + 4 <= size && Int32At(fp, CWordList::FileDataSizeAt(n), d) && d >= 0 &&
      size == CWordList::ExpectedFileBytes(n, d))
    kinds.push_back(FileKind::kWordList);
  if (size >= CIDMaps::ExpectedFileBytes(0, 0) && Int32At(fp, 0, n) && Int32At(fp, CIDMaps::kFileIndexSizeAt, m) &&
      n >= 0 && m >= 0 && size == CIDMaps::ExpectedFileBytes(n, m))
    kinds.push_back(FileKind::kMap);
  if (size >= CUnigram::ExpectedFileBytes(0) && Int32At(fp, CUnigram::kFileMaxIdAt, m) && m >= 0 &&
      size == CUnigram::ExpectedFileBytes(m))
    kinds.push_back(FileKind::kUnigram);
  // The two counts give only a lower bound here, so this test accepts any longer file whose length
  // is a multiple of 8.
  if (size >= CPOS::ExpectedFileBytes(0, 0) && Int32At(fp, 0, n) && Int32At(fp, CPOS::kFileIndexSizeAt, m) &&
      n >= 0 && m >= 0 && size >= CPOS::ExpectedFileBytes(n, m) && size % 8 == 0)
    kinds.push_back(FileKind::kPos);
  return kinds;
}

}  // namespace

bool KindsFromContent(const std::string& path, std::vector<FileKind>& kinds, int64_t& size, std::string& error) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) {
    error = "cannot open " + path;
    return false;
  }
  long long length = 0;
  const bool regular = platform::KindOfStream(fp) == platform::FileKind::kRegular && platform::FileSize(fp, length);
  // On failure kinds and size keep the caller's values.
  if (regular) {
    size = length;
    kinds = KindsOfOpenFile(fp, size);
  }
  std::fclose(fp);
  if (!regular) error = path + ": not a regular file, so no resource";
  return regular;
}

bool KindFromContent(const std::string& path, FileKind& kind, int64_t& size, std::string& error) {
  std::vector<FileKind> kinds;
  if (!KindsFromContent(path, kinds, size, error)) return false;
  // A file that fits no kind is still a success, with kUnknown; false is kept for files that could
  // not be examined.
  kind = kinds.empty() ? FileKind::kUnknown : kinds.front();
  return true;
}

namespace {

// Returns false on both paths, so that a loader can be written as Load(...) || Refused(...), where
// this runs only after a failed Load.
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
  // Tested before loading, so that a refused scramble text is not blamed on the file.
  if (list.IsScrambled() && !list.ScrambleTextError().empty()) {
    Fail(kBadUsage, "scramble text refused: " + list.ScrambleTextError());
    return false;
  }
  if (list.Load(path.c_str())) return true;
  // The file does not say whether it is scrambled; a file that loads the
  // other way round was most likely read with the wrong setting.
  CWordList other(!list.IsScrambled(), nullptr);
  // This second list is only a probe: even when it loads, its words are dropped and the caller
  // gets false, with the setting to change named in the message.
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
