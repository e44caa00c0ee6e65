// CPDAT: a double-array trie that maps words (byte strings read under one of
// three character modes) to word ids 0, 1, 2, ... in order of first addition.
// The .pdat file is the memory image of the code table and the cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "import_summary.h"
#include "pdat_cell.h"

struct PDATBuildState;  // words and character counts until Build (build_state.h)
class PDATCellArray;   // the cells (cell_array.h)
class PDATLinks;       // the walks' 8-byte view of the cells (links.h)

class CPDAT {
 public:
  // Character modes (pdat_cell.h).
  enum { kDoubleByte = PDATMode::kDoubleByte, kByte = PDATMode::kByte, kNormalising = PDATMode::kNormalising };
  static constexpr bool IsMode(int64_t mode) { return PDATMode::IsMode(mode); }

  // The .pdat file, all integers 32-bit little-endian: the 65536-entry code
  // table, the highest cell index N, the word count, cells 0 .. N, the mode.
  static constexpr int64_t kFileHighestCellAt = 65536LL * 4;
  static constexpr int64_t kFileWordCountAt = kFileHighestCellAt + 4;
  static constexpr int64_t FileCellAt(int64_t cell) { return kFileWordCountAt + 4 + 12 * cell; }
  // The length of a file whose highest cell index is n (0 holds one cell).
  static constexpr int64_t ExpectedFileBytes(int64_t n) { return FileCellAt(n + 1) + 4; }

  // A dictionary that reads text in `mode`; empty until Build or Load.
  explicit CPDAT(int32_t mode);
  virtual ~CPDAT();
  CPDAT(const CPDAT&) = delete;
  CPDAT& operator=(const CPDAT&) = delete;

  // Highest cell index in use; every word id is at most this.
  virtual int32_t GetSize() const { return m_nSize; }

  // Longest prefix of `text` that is a word: returns its byte length (0 if
  // none), its id through pId (-1 if none) and, through pFolded, 1 when that
  // prefix holds white space. Either out pointer may be null.
  virtual int32_t MatchLongest(const char* text, int32_t* pId, uint8_t* pFolded) const;

  // Id of the first `length` bytes of text as a whole word, or -1. A leading
  // UTF-8 byte-order mark and one pair of surrounding '"' are ignored, and
  // each run of white space reads as one space.
  virtual int32_t SearchN(const char* text, uint32_t length) const;

  // SearchN over a NUL-terminated text.
  virtual int32_t Search(const char* text) const;

  // Every word that begins text[0..n), shortest first, as (byte length, id).
  // The text is read as MatchLongest reads it, so over the text up to its
  // NUL the last entry is the longest match.
  std::vector<std::pair<size_t, int32_t>> CommonPrefixes(const char* text, size_t n) const;

  // Replaces code table, cells, word count and mode with those of a .pdat
  // file. False when the file cannot be opened or does not hold together
  // (wrong length, negative size, unknown mode, a word count above the
  // number of cells, a cell id outside -1 .. word count - 1) or memory runs
  // out (logged); the object is then unchanged.
  virtual bool Load(const char* path);

  // Writes the .pdat file; false when it cannot be created or written (the
  // previous file is then left as it was).
  virtual bool Save(const char* path) const;

  // Builds the dictionary from the first token of each line of a word-list
  // file, leaving out words that `filter` knows. Returns the number of
  // distinct words (0 when the file cannot be opened or yields no word).
  virtual int32_t ImportWordList(const char* path, const CPDAT* filter);

  // What the last ImportWordList read: lines, distinct words stored, and
  // blank, repeated, filtered and over-long lines.
  const ImportSummary& GetImportSummary() const { return m_ImportSummary; }

  // Receives ImportWordList's progress (every 100 distinct words: their
  // count and the word just read) instead of the "%d\t%s Completed!\r"
  // line it prints on standard output by default. An empty function prints.
  using ImportProgress = std::function<void(int32_t count, const char* word, size_t length)>;
  void SetImportProgress(ImportProgress progress) { m_ImportProgress = std::move(progress); }

  virtual bool ReturnTrue() { return true; }
  virtual void DoNothing() {}

  // Empties the build tree and the counters for a new build (before Build).
  void ResetBuild();

  // Inserts `word` (NUL-terminated) into the build tree. A new word gets `id`
  // (callers pass GetWordCount()); returns the word's id, old or new, or -1
  // when the word yields no character.
  int32_t AddWord(const char* word, int32_t id);

  // Lays out the double array and releases the build tree; always true, and
  // does nothing the second time.
  bool Build();

  // Low 32 bits of the number of distinct words given ids.
  int32_t GetWordCount() const { return static_cast<int32_t>(m_nWordCount); }
  int32_t GetMode() const { return m_nMode; }

  // Next character of text[p..n) under the mode: returns its code (0-65535)
  // and the bytes consumed through `consumed` (at least 1). Requires p < n.
  int32_t NextChar(const char* text, size_t p, size_t n, int32_t& consumed) const;

  // Segments `text` (length n, or up to its NUL) by forward maximum matching:
  // `out` receives every byte of the text in order with a tab after each
  // token, then a zero byte. Returns 0. When `tokenEnds` is given it
  // receives the text position just past each token (a tab inside a token
  // makes the output alone ambiguous). When `tokenIds` is given it receives
  // per token the id of the word the walk ended on, or -1 when the token is
  // no word or the walk cannot tell (modes other than 0 and 1): an id >= 0 is
  // what SearchN gives for the token unless SearchN drops a byte-order mark
  // or enclosing quotes from it.
  int MaxMatchSegment(const char* text, size_t n, std::vector<char>& out, std::vector<size_t>* tokenEnds = nullptr,
                      std::vector<int32_t>* tokenIds = nullptr) const;
  int MaxMatchSegment(const char* text, std::vector<char>& out) const;

  // Receives the tokens of a segmentation in order: each token's bytes in
  // the text and the id that MaxMatchSegment's tokenIds gives it.
  class TokenVisitor {
   public:
    virtual void Token(const char* token, size_t length, int32_t id) = 0;

   protected:
    ~TokenVisitor() = default;
  };
  // Segments text[0..n) as MaxMatchSegment does, handing each token to the
  // visitor instead of writing an output.
  void VisitTokens(const char* text, size_t n, TokenVisitor& visitor) const;
  // True when the walk's -1 is final too: a token that the walk gives -1
  // is no word to SearchN either, unless SearchN reads it differently (a
  // byte-order mark in front, enclosing quotes, white space inside). False
  // when the walk cannot tell ids, or some word end is one only to SearchN.
  bool WalkMissesAreSearchMisses() const;

  // Segments a whole file into `output` (text mode, a line feed after the
  // tokens). Returns the speed in thousands of input bytes per second, 0
  // when the input is unreadable or empty, or -1 when the output cannot be
  // created or written (the previous output file is then left as it was).
  // An input that fails part-way is unreadable: 0.
  float SegmentFile(const char* input, const char* output);

  // Read-only views for tools and tests: the cells (null before Build or
  // Load) and the 65536-entry code table.
  const PDATCell* Cells() const;
  const int32_t* CodeIndex() const { return m_CodeIndex.data(); }
  // The library's own walks read the cells through this view.
  const PDATLinks& Links() const { return *m_pLinks.get(); }

 private:
  // Lays out the build state's words (Build, or the byte-mode import) and
  // releases the build state.
  void LayOut();
  // Rebuilds the walks' view after the cells changed.
  void CellsChanged();

  std::unique_ptr<PDATBuildState> m_pBuild;  // absent after Build
  std::unique_ptr<PDATLinks> m_pLinks;
  std::unique_ptr<PDATCellArray> m_pCells;   // m_nSize + 1 cells once ready
  int32_t m_nSize = 0;
  uint64_t m_nWordCount = 0;
  std::vector<int32_t> m_CodeIndex;  // 65536 dense indices, -1 = absent
  int32_t m_nMode;
  ImportSummary m_ImportSummary;
  ImportProgress m_ImportProgress;
};
