// CPOS: the part-of-speech tags of every trie word id, each with one
// frequency, built from "word tag freq" lines. The part-of-speech file:
//   E (entries), n (index size), E entries of 8 bytes (tag, three zero
//   bytes, frequency), n ranges of 8 bytes (first entry, entry count; -1 -1
//   for an id without tags). Little-endian, 8 + 8 * E + 8 * n bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "import_summary.h"

class CPDAT;

// One accepted input line.
struct POSRecord {
  uint8_t tag;   // low 8 bits of the number read
  int32_t freq;
  int32_t id;
};

// One tag of one word, as in memory and in the file.
struct POSEntry {
  uint8_t tag;
  uint8_t reserved[3];  // always zero
  int32_t freq;
};
static_assert(sizeof(POSEntry) == 8, "POSEntry is the file's 8-byte record");

// The entries of one word id: m_pEntries[first .. first + count).
struct POSRange {
  int32_t first;
  int32_t count;
};
static_assert(sizeof(POSRange) == 8, "POSRange is the file's 8-byte record");

class CPOS {
 public:
  // The part-of-speech file's layout: E, n, at least E entries, n ranges.
  static constexpr int64_t kFileIndexSizeAt = 4;
  static constexpr int64_t FileEntryAt(int64_t k) { return 8 + 8 * k; }
  // Where the ranges begin in a file of `length` bytes with n ranges.
  static constexpr int64_t FileRangesAt(int64_t length, int64_t n) { return length - 8 * n; }
  static constexpr int64_t ExpectedFileBytes(int64_t entries, int64_t n) { return FileEntryAt(entries) + 8 * n; }

  CPOS() = default;
  virtual ~CPOS() = default;
  CPOS(const CPOS&) = delete;
  CPOS& operator=(const CPOS&) = delete;

  // Reads "%s %d %d" lines (word, tag, frequency), looks each word up in
  // `pPDAT` and builds the dictionary with BuildTable over pPDAT->GetSize()
  // ids. A line without a word repeats the previous word; missing numbers
  // are 0. Lines of unknown words go whole to the day's log. Prints a
  // progress line every 100 lines. Returns the entry count: 0 when the file
  // cannot be opened (nothing changed then) or no word was known.
  int32_t ImportText(const char* path, const CPDAT* pPDAT);

  // Reasons ImportText notes for lines whose tag is text, such as "n", or
  // a number outside 0-255.
  static constexpr const char* kTagNotNumber = "with a tag that is no number: read as tag 0";
  static constexpr const char* kTagOutOfRange = "with a tag outside 0-255: its low byte kept";

  // What the last ImportText read: lines, words stored, words the trie did
  // not know, blank lines, tags that are no numbers, over-long lines.
  const ImportSummary& GetImportSummary() const { return m_ImportSummary; }

  // Sorts the records by id, then tag, and fills entries and index: one
  // entry per distinct (id, tag) with the largest frequency given, the
  // entry array sized by the number of records (unused ones tag 255,
  // frequency 0). The index covers `indexSize` ids, lengthened to the
  // highest id + 1 when a record lies beyond. Records with a negative id
  // are left out. Returns the entry count.
  int32_t BuildTable(std::vector<POSRecord> records, int32_t indexSize);

  // Writes the part-of-speech file; false when it cannot be created or
  // written (the previous file is then kept).
  bool Save(const char* path) const;

  // Replaces entries and index with those of a part-of-speech file. The
  // entry array is what lies between header and index, at least E entries
  // (a build leaves unused ones at its end). False, leaving the dictionary
  // unchanged, when the file cannot be opened or does not hold together:
  // negative counts, a length that leaves no whole entry array of E or
  // more, or a range that is neither -1 -1 nor inside the first E entries.
  bool Load(const char* path);

  // Read-only views for tools and tests.
  int32_t GetEntryCount() const { return m_nEntryCount; }
  int32_t GetIndexSize() const { return m_nIndexSize; }
  const std::vector<POSEntry>& GetEntries() const { return m_pEntries; }
  const std::vector<POSRange>& GetIndex() const { return m_pIndex; }

 private:
  std::vector<POSEntry> m_pEntries;  // m_nEntryCount entries
  int32_t m_nEntryCount = 0;
  int32_t m_nIndexSize = 0;
  std::vector<POSRange> m_pIndex;    // m_nIndexSize ranges
  ImportSummary m_ImportSummary;
};
