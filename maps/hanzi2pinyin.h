// CHanzi2Pinyin: builds the hanzi-to-pinyin resources from a text file of
// "hanzi pinyin" lines: a dictionary and a scrambled word list for each side
// (double-byte mode) and an id map from hanzi ids to pinyin ids, saved as
// pinyin.pdat, pinyin.wordlist, hanzi.pdat, hanzi.wordlist and
// hanzi2pinyin.map in an output directory, plus two reports that split the
// hanzi into single-reading and multi-reading ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "import_summary.h"

class CPDAT;
class CWordList;
class CIDMaps;

class CHanzi2Pinyin {
 public:
  // Report file names, in the platform's native encoding; written in the
  // current working directory.
  static const char* const kSingleReport;
  static const char* const kMultiReport;

  // Files go to `outputDir` (a separator is added unless it ends in one);
  // when it is null or empty, to the current working directory.
  explicit CHanzi2Pinyin(const char* outputDir);
  ~CHanzi2Pinyin();
  CHanzi2Pinyin(const CHanzi2Pinyin&) = delete;
  CHanzi2Pinyin& operator=(const CHanzi2Pinyin&) = delete;

  // Builds the five parts from the file: the first two words of each line
  // are a hanzi and one of its readings; a line with fewer than two words
  // gives nothing (as in the map's own import). Returns 1 when all five were
  // built (and saved, whatever that gave), 0 when the map received no pair
  // (prints "Pinyin2WordTxtfile <path> failed!"; the map is then absent),
  // -1 when the file cannot be opened (logged; nothing changed).
  int32_t Import(const char* path);

  // What the last Import read: lines, pairs, lines with fewer than two words.
  const ImportSummary& GetImportSummary() const { return m_ImportSummary; }

  // Writes the parts in the order pinyin dict, pinyin list, hanzi dict,
  // hanzi list, map. Returns 1, or -1 .. -5 for the first part that is
  // absent or cannot be written ("Fail Open file <path>" logged).
  int32_t Save();

  // Writes the two reports ("hanzi\tpinyin" lines by ascending hanzi id,
  // then pinyin id). A report that cannot be created is named on standard
  // output and the other is still written; so is one that cannot be written
  // ("Cannot write <name>!"; the previous report is kept). 1 when both were
  // written, else 0.
  int32_t WriteReports() const;

  // Destroys the present parts.
  void Release();

  // The parts (null when absent) and the output directory, for tests.
  const CPDAT* PinyinDict() const { return m_pPinyinDict.get(); }
  const CWordList* PinyinList() const { return m_pPinyinList.get(); }
  const CPDAT* HanziDict() const { return m_pHanziDict.get(); }
  const CWordList* HanziList() const { return m_pHanziList.get(); }
  const CIDMaps* Hanzi2Pinyin() const { return m_pHanzi2Pinyin.get(); }
  const std::string& OutputDir() const { return m_strOutputDir; }

 private:
  std::unique_ptr<CPDAT> m_pPinyinDict;
  std::unique_ptr<CWordList> m_pPinyinList;
  std::unique_ptr<CPDAT> m_pHanziDict;
  std::unique_ptr<CWordList> m_pHanziList;
  std::unique_ptr<CIDMaps> m_pHanzi2Pinyin;
  std::string m_strOutputDir;  // ends in a separator unless empty
  ImportSummary m_ImportSummary;
};
