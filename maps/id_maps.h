// CIDMaps: a one-to-many map from the word ids of one CPDAT (the source) to
// the word ids of another (the target), built from word pairs and kept in a
// .map file as a data array of target ids and an index of ranges into it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "import_summary.h"
#include "string_pair.h"

class CPDAT;
class CWordList;

// Pair buffer element: target id, then source id.
struct IDPair {
  int32_t target;
  int32_t source;
};

// Index entry: first and last position (inclusive) of a source id's targets
// in the data array; (-1, -1) when the source id has none.
struct IDRange {
  int32_t first;
  int32_t last;
};
static_assert(sizeof(IDRange) == 8, "IDRange is the file's 8-byte entry");

class CIDMaps {
 public:
  CIDMaps();
  virtual ~CIDMaps();
  CIDMaps(const CIDMaps&) = delete;
  CIDMaps& operator=(const CIDMaps&) = delete;

  // The .map file, all integers 32-bit little-endian: the data size N, the
  // index size M, N target ids, then M ranges (IDRange).
  static constexpr int64_t kFileIndexSizeAt = 4;
  static constexpr int64_t FileTargetAt(int64_t k) { return 8 + 4 * k; }
  static constexpr int64_t FileRangeAt(int64_t n, int64_t source) { return FileTargetAt(n) + 8 * source; }
  static constexpr int64_t ExpectedFileBytes(int64_t n, int64_t m) { return FileRangeAt(n, m); }

  // Replaces data and index by those of a .map file. False when the file
  // cannot be opened or does not hold together (negative counts, a length
  // other than 8 + 4N + 8M, a range outside the data or running backwards);
  // the map is then unchanged. The pair buffer is never touched.
  bool Load(const char* path);

  // Writes the .map file; false when it cannot be created or written (the
  // previous file is then left as it was).
  bool Save(const char* path) const;

  // Starts an import: keeps (or first allocates) the pair buffer and sets the
  // data and index sizes to 0.
  void ResetPairs();

  // Adds one pair to the buffer; pairs with source < 0 or target < -1 are
  // ignored. False only when the buffer cannot grow (the pair is dropped).
  bool AddPair(int32_t source, int32_t target);

  // Sorts the buffer and builds data and index from it (duplicates stored
  // once), then prints "Build map success!". False only when memory runs out
  // (the map is then empty).
  bool BuildMap();

  // Reads a text file of "source target" word lines, looks the words up in
  // the two dictionaries (which may be the same object) and builds the map.
  // Returns the number of accepted pairs, 0 when the file cannot be opened
  // (or a dictionary is null).
  int32_t ImportPairs(const char* path, const CPDAT* source, const CPDAT* target);

  // Like ImportPairs, with the source word on line n of one file and its
  // target word on line n of the other; stops at the end of the shorter file.
  int32_t ImportParallel(const char* sourcePath, const char* targetPath, const CPDAT* source,
                         const CPDAT* target);

  // What the last ImportParallel read: line pairs, pairs stored, pairs
  // refused (source word unknown; they go to the day's .err), lines with a
  // word on one side only.
  const ImportSummary& GetImportSummary() const { return m_ImportSummary; }

  // Writes the readable report (header, then every source id with two or
  // more targets) to fp, which stays open. False when a write to fp failed.
  // A null word list reads as one without words (here and in GetStringPairs).
  bool Export(const CWordList* source, const CWordList* target, std::FILE* fp) const;

  // Appends (source word, target word) for every target of every source id,
  // by ascending source id, then target id. Returns the size of `pairs`.
  uint32_t GetStringPairs(std::vector<StringPair>& pairs, const CWordList* source,
                          const CWordList* target) const;

  // Number of targets of `source` (0 for ids outside the map); *targets then
  // points at them, in ascending order.
  int32_t GetTargets(int32_t source, const int32_t** targets) const;

  // The first (smallest) target of `source`; false when it has none.
  bool GetFirstTarget(int32_t source, int32_t& target) const;

  // Number of pairs accepted by the last import ("Data Size"), after
  // BuildMap or Load also the length of the data array.
  int32_t GetDataSize() const { return m_nDataSize; }
  // Highest source id + 1 ("Index Size").
  int32_t GetIndexSize() const { return m_nIndexSize; }

 private:
  int32_t ImportLine(const std::string& sourceWord, const std::string& targetWord, const CPDAT* source,
                     const CPDAT* target);

  int32_t m_nPairCapacity = 0;
  int32_t m_nDataSize = 0;
  std::vector<int32_t> m_pData;
  int32_t m_nIndexSize = 0;
  std::vector<IDRange> m_pIndex;
  std::vector<IDPair> m_pPairs;  // m_nPairCapacity entries
  ImportSummary m_ImportSummary;
};
