// CUnigram: one frequency per trie word id, built from "word freq" lines.
// The unigram file: count, highest id M, total frequency (low 32 bits), then
// M + 1 frequencies; all 32-bit little-endian, 4 * M + 16 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import_summary.h"

class CPDAT;

class CUnigram {
 public:
  // The unigram file's layout: three counts, then the table.
  static constexpr int64_t kFileMaxIdAt = 4;
  static constexpr int64_t kFileTotalAt = 8;
  static constexpr int64_t FileFreqAt(int64_t id) { return 12 + 4 * id; }
  static constexpr int64_t ExpectedFileBytes(int64_t maxId) { return FileFreqAt(maxId + 1); }

  CUnigram() = default;
  virtual ~CUnigram() = default;
  CUnigram(const CUnigram&) = delete;
  CUnigram& operator=(const CUnigram&) = delete;

  // Fills the table from a text file of "word freq" lines, looking words up
  // in `pPDAT`; the table covers ids 0 .. pPDAT->GetSize(). A line without a
  // number keeps the previous line's frequency (0 on the first line), one
  // without a token the previous word too. Of two different non-zero
  // frequencies of a word the smaller wins; each conflict is written to the
  // report "<path>.log". Every line with a known word counts and adds its
  // frequency to the total. Prints "Line %d completed!\n" every 100 lines.
  // Returns the count; 0 when the text cannot be opened or the report
  // cannot be created or written (the previous report is then kept), or no
  // word was known.
  int32_t ImportText(const char* path, const CPDAT* pPDAT);

  // Writes the unigram file; false when it cannot be created or written
  // (the previous file is then kept).
  bool Save(const char* path) const;

  // Replaces count, highest id, total and table with those of a unigram
  // file. False, leaving the table unchanged, when the file cannot be opened
  // or does not hold together (negative highest id, length other than
  // 4 * M + 16).
  bool Load(const char* path);

  // Read-only views for tools and tests.
  int32_t GetCount() const { return m_nCount; }
  int32_t GetMaxID() const { return m_nMaxID; }
  int32_t GetTotalFreq() const { return static_cast<int32_t>(m_nTotalFreq); }
  const std::vector<int32_t>& GetTable() const { return m_pFreq; }

  // What the last ImportText read: lines, words stored, words the trie did
  // not know, lines without a word or a frequency, over-long lines.
  const ImportSummary& GetImportSummary() const { return m_ImportSummary; }
  // Why the last ImportText could not create or write its report (path +
  // ".log"); empty when that was not what failed.
  const std::string& GetReportError() const { return m_strReportError; }

 private:
  int32_t m_nCount = 0;
  int32_t m_nMaxID = 0;
  uint32_t m_nTotalFreq = 0;     // wraps like the 32 bits the file keeps
  std::vector<int32_t> m_pFreq;  // m_nMaxID + 1 entries after an import
  ImportSummary m_ImportSummary;
  std::string m_strReportError;
};
