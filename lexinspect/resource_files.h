// Opening the resources that lexforge writes: whole-file reads for the
// checks, the subsystem loaders with a reason when they refuse a file, and
// telling the three kinds of file apart. The layouts themselves are the
// owners' (CPDAT, CWordList, CIDMaps, CUnigram, CPOS).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPDAT;
class CWordList;
class CIDMaps;
class CUnigram;
class CPOS;

namespace inspect {

// A whole file in memory; `ok` false when it cannot be read.
struct RawFile {
  bool ok = false;
  std::string bytes;
  int64_t size() const { return static_cast<int64_t>(bytes.size()); }
  // The little-endian 32-bit integer at `offset`, which must lie inside.
  int32_t Int32At(int64_t offset) const;
  bool Has(int64_t offset, int64_t length) const {
    return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
  }
};
// Reads a regular file whole; a device or pipe is refused (ok false), since
// no resource is one and some never end.
RawFile ReadRawFile(const std::string& path);

enum class FileKind { kUnknown, kPdat, kWordList, kMap, kUnigram, kPos };
const char* KindName(FileKind kind);

// The kind a file's name ends in (".pdat", ".wordlist", ".map", ".uni" or
// ".unigram", ".pos"; any case).
FileKind KindFromName(const std::string& path);
// The first kind whose length formula the file's counts satisfy, read from
// the few counts at the file's start (never the whole file). `size` gets
// the file's length. False, with `error` set, when the file cannot be
// opened or is no regular file.
bool KindFromContent(const std::string& path, FileKind& kind, int64_t& size, std::string& error);
// Every kind whose length formula the file's counts satisfy, in the same
// order (a small file may fit several); otherwise as KindFromContent.
bool KindsFromContent(const std::string& path, std::vector<FileKind>& kinds, int64_t& size, std::string& error);

// Load into the given objects; on refusal print "cannot open ..." or
// "... does not hold together" on standard error and return false.
bool LoadDictionary(const std::string& path, CPDAT& dict);
bool LoadWordList(const std::string& path, CWordList& list);
bool LoadMap(const std::string& path, CIDMaps& map);
bool LoadUnigram(const std::string& path, CUnigram& unigram);
bool LoadPos(const std::string& path, CPOS& pos);

}  // namespace inspect
