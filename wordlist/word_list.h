// CWordList: the reverse of a trie, from word id back to the word's bytes,
// kept on disk as a .wordlist file:
//   item count, index size N, N + 1 offsets (the last one 0), data size D,
//   D bytes of zero-terminated words (xor-ed with the scramble text when the
//   list scrambles). All integers 32-bit little-endian; 4 * N + 16 + D bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import_summary.h"

class CPDAT;

// One stored word: its id and the offset of its copy in the string block.
struct WordItem {
  int32_t id;
  int32_t offset;
};

class CWordList {
 public:
  // Growth steps of the item array and the string block.
  static constexpr uint32_t kItemStep = 10000;
  static constexpr int32_t kDataStep = 1024000;

  // Where the .wordlist file keeps things (see the top of this file): the
  // index size at 4, the offset of id at FileOffsetAt(id), the data size
  // after the N + 1 offsets, the string block right after it.
  static constexpr int64_t kFileIndexSizeAt = 4;
  static constexpr int64_t FileOffsetAt(int64_t id) { return 8 + 4 * id; }
  static constexpr int64_t FileDataSizeAt(int64_t n) { return FileOffsetAt(n + 1); }
  static constexpr int64_t ExpectedFileBytes(int64_t n, int64_t d) { return FileDataSizeAt(n) + 4 + d; }

  // An empty list. `bScramble` says whether the string block is scrambled in
  // the file (fixed for the object's life); `pPDAT` (may be null, not owned)
  // is the trie ImportText asks when it is given none.
  CWordList(bool bScramble, const CPDAT* pPDAT);
  virtual ~CWordList();
  CWordList(const CWordList&) = delete;
  CWordList& operator=(const CWordList&) = delete;

  // Fills the list from the first token of each line of a word-list text
  // file: each word is looked up in `pPDAT` (or the trie given at creation
  // when null) and stored under its id; unknown words go to the day's log.
  // A line without a token stores the previous word again; a UTF-8
  // byte-order mark in front of a word is dropped. Prints "Line %d\r" every
  // 100 lines and builds the index at the end. Returns the number of items
  // stored; 0 when the file cannot be opened (nothing changed then) or when
  // there is no trie.
  uint32_t ImportText(const char* path, const CPDAT* pPDAT);

  // What the last ImportText read: lines, words stored, words the trie did
  // not know, blank and over-long lines.
  const ImportSummary& GetImportSummary() const { return m_ImportSummary; }

  // Empties items, string block and index size for a new fill. Always true.
  bool Reset();

  // Stores a copy of `word` under `id`. A negative id only writes the word
  // to the day's log. False, storing nothing, only when the list would
  // outgrow its 32-bit counts (or memory).
  bool AddItem(const char* word, int32_t id);

  // Points each id's index entry at the last item stored with that id; ids
  // without an item point at offset 0. Does nothing when already built.
  bool BuildIndex();

  // Writes the .wordlist file (building the index first when it is not).
  // False when the file cannot be created or written (the previous file is
  // then kept), or when the list scrambles and
  // the scramble text setting is refused (see ScrambleTextError).
  bool Save(const char* path);

  // Replaces count, index and string block with those of a .wordlist file.
  // False, leaving the object unchanged, when the file cannot be opened or
  // does not hold together: its length is not 4 * N + 16 + D, it claims more
  // items than string bytes, an index entry points outside the string block,
  // or the (unscrambled) block does not end in a zero byte. A file read with
  // the wrong scramble setting fails the last check. A loaded list is for
  // GetWord and Save only.
  bool Load(const char* path);

  // The word of `id`, or "" for an id outside 0 .. index size - 1. Valid
  // after BuildIndex or Load until the next Reset or AddItem; never reads
  // outside the string block.
  const char* GetWord(int32_t id) const;

  // Read-only views for tools and tests.
  uint32_t GetItemCount() const { return m_nItemCount; }
  int32_t GetIndexSize() const { return m_nIndexSize; }
  int32_t GetDataSize() const { return m_nDataSize; }
  bool IsScrambled() const { return m_bScramble; }
  bool IsIndexBuilt() const { return m_bIndexBuilt; }

  // Why the scramble text setting was refused; empty when it is usable or
  // the list does not scramble.
  const std::string& ScrambleTextError() const { return m_strScrambleError; }

 private:
  uint32_t m_nItemCount = 0;
  int32_t m_nIndexSize = 0;
  std::vector<int32_t> m_pIndex;   // m_nIndexSize + 1 entries once built or loaded
  std::vector<char> m_pData;       // size() is the allocated capacity
  int32_t m_nDataSize = 0;
  std::vector<WordItem> m_pItems;  // size() is the allocated capacity
  const CPDAT* m_pPDAT;
  bool m_bScramble;
  bool m_bIndexBuilt = false;
  std::string m_strScrambleText;   // 136 bytes when scrambling
  std::string m_strScrambleError;
  ImportSummary m_ImportSummary;
};
