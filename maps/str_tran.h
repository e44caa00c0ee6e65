// CStrTran: a string transformation dictionary. Source strings, each with a
// target string, come from one pair file; a text is cut into source strings
// by forward maximum matching and each one found is replaced by its target.
// Kept as five files under a location prefix (prefix + name, no separator
// added): Xing.pdat, Xing.wordlist, Zi.pdat, Zi.wordlist, Xing2Zi.map. Both
// word lists are scrambled; both dictionaries are double-byte mode.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "import_summary.h"
#include "string_pair.h"

class CPDAT;
class CWordList;
class InputFile;
class CIDMaps;
class SetPart;

class CStrTran {
 public:
  // Touches no file; all parts absent. A null prefix reads as "".
  explicit CStrTran(const char* locationPrefix);
  virtual ~CStrTran();
  CStrTran(const CStrTran&) = delete;
  CStrTran& operator=(const CStrTran&) = delete;

  // Reads a pair file (ReadPairFile) and builds from it (BuildFromPairs).
  // Returns the number of pairs; 0 when the file cannot be opened (logged
  // "Failed Open file <path>", nothing changed or written).
  uint32_t Import(const char* path);

  // What the last Import read: lines, pairs, blank and over-long lines.
  const ImportSummary& GetImportSummary() const { return m_ImportSummary; }

  // The pairs of a pair file in file order: per line (lines longer than
  // 10239 bytes are read in pieces), the first run of non-white bytes is the
  // source and the rest, trimmed of spaces, tabs, CRs and LFs, the target.
  // Lines without a source give nothing. False when the file cannot be
  // opened or memory runs out.
  static bool ReadPairFile(const char* path, std::vector<StringPair>& pairs);

  // Replaces all parts by ones built from `pairs`, prints "Build map
  // success!", saves them (result unused) and returns pairs.size(). When
  // memory runs out all parts are released and 0 is returned.
  uint32_t BuildFromPairs(const std::vector<StringPair>& pairs);

  // Writes the present parts in the order source dict, source list, target
  // dict, target list, map. On the first failure the path and message go to
  // the error log, that part and the ones written before it are destroyed,
  // and the result is false; the next save skips them and so fails (and
  // logs) at a later part, or writes the rest. Absent parts count as
  // written, except those a failed save destroyed since the last build or
  // load: they were never written, so Save stays false (nothing logged).
  bool Save();

  // Replaces all parts by ones read from the five files. On a failure the
  // path + " cannot load!" goes to the error log, every part is absent and
  // the result is false.
  bool Load();

  // Destroys the present parts.
  void Release();

  // Transforms the NUL-terminated `text` into `out`; returns out.c_str()
  // when at least one source string was replaced, otherwise empties `out`
  // and returns null (also for a null text or table). Text between "^^"
  // markers is copied without the markers; blanks at line starts, tabs and
  // the LF of a CR LF vanish (see the .cpp).
  const char* Convert(const char* text, std::string& out, const CPDAT* dict, const CIDMaps* map,
                      const CWordList* list) const;

  // The parts (null when absent), for the command and the tests.
  const CPDAT* SrcDict() const { return m_pSrcDict.get(); }
  const CPDAT* TgtDict() const { return m_pTgtDict.get(); }
  const CWordList* SrcList() const { return m_pSrcList.get(); }
  const CWordList* TgtList() const { return m_pTgtList.get(); }
  const CIDMaps* Map() const { return m_pMap.get(); }

  // Path of a file: the location prefix followed by `name`.
  std::string PathOf(const std::string& name) const { return m_strPath + name; }
  std::string SrcDictPath() const { return PathOf(m_strSrcName + ".pdat"); }
  std::string SrcListPath() const { return PathOf(m_strSrcName + ".wordlist"); }
  std::string TgtDictPath() const { return PathOf(m_strTgtName + ".pdat"); }
  std::string TgtListPath() const { return PathOf(m_strTgtName + ".wordlist"); }
  std::string MapPath() const { return PathOf(m_strSrcName + "2" + m_strTgtName + ".map"); }

 private:
  static bool ReadPairs(InputFile& in, std::vector<StringPair>& pairs, ImportSummary* summary = nullptr);
  // The five parts in their order of saving and loading.
  std::vector<SetPart> Parts();

  std::string m_strSrcName = "Xing";
  std::string m_strTgtName = "Zi";
  std::string m_strPath;
  std::string m_strSuffix;  // appended after every replacement; always empty
  std::unique_ptr<CPDAT> m_pSrcDict;
  std::unique_ptr<CPDAT> m_pTgtDict;
  std::unique_ptr<CWordList> m_pSrcList;
  std::unique_ptr<CWordList> m_pTgtList;
  std::unique_ptr<CIDMaps> m_pMap;
  ImportSummary m_ImportSummary;
  std::string m_strUnsaved;  // the first part a save failed on since the last build or load
};
