// CCodeTran: converts text between GBK and UTF-8 word by word. Each
// encoding has a dictionary and a word list; two id maps join the
// dictionaries. Text is cut into dictionary words by forward maximum
// matching, each word's id follows the map to its first target id, and that
// id's string in the target word list is emitted. Text that cannot be
// converted is copied, enclosed in "^^" when it is not ASCII; text already
// between "^^" markers passes through unconverted without them.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class CPDAT;
class CWordList;
class CIDMaps;

class CCodeTran {
 public:
  // Loads the six resources from DataDir(); a resource that fails is logged
  // (path + " cannot load!") and leaves members absent (see the .cpp).
  CCodeTran();
  // The same from the directory `dataDir`.
  explicit CCodeTran(const std::string& dataDir);
  virtual ~CCodeTran();
  CCodeTran(const CCodeTran&) = delete;
  CCodeTran& operator=(const CCodeTran&) = delete;

  // The data directory: LEXFORGE_DATA_DIR when set and not empty, else the
  // platform's default.
  static std::string DataDir();

  // Fills `out` with the conversion of the NUL-terminated `text` through
  // the source dictionary, the map and the target word list, and returns
  // out.c_str(). When a table is absent (or text is null) `out` is empty.
  static const char* Convert(const char* text, std::string& out, const CPDAT* dict, const CIDMaps* map,
                             const CWordList* list);

  // A range out[from, to) of a conversion that holds bytes of the source
  // encoding: a protected span copied as it was (marked false), or a run the
  // translator could not convert, between the "^^" markers it added around
  // it (marked true). Callers that decode the result need them.
  struct SourceSpan {
    size_t from, to;
    bool marked;
  };

  // Convert from UTF-8 to GBK; an absent or empty text gives "". The source
  // spans of `out`, in order, through `spans` when given.
  const char* Utf8ToGbk(const char* text, std::string& out, std::vector<SourceSpan>* spans = nullptr) const;

  // Convert from GBK to UTF-8; an absent or empty text gives "".
  const char* GbkToUtf8(const char* text, std::string& out, std::vector<SourceSpan>* spans = nullptr) const;

  // Whether the three tables of a direction are all present.
  bool CanUtf8ToGbk() const { return m_pUTF8Dict && m_pUTF2GBK && m_pGBKList; }
  bool CanGbkToUtf8() const { return m_pGBKDict && m_pGBK2UTF && m_pUTF8List; }

  // A source id's first target word in the target list: its bytes in place
  // when there are at most 8 of them (most words: the conversion reads one
  // entry, not the list too), else where the list keeps them.
  struct TargetWord {
    char bytes[8] = {};  // the word, or the address of its bytes
    uint32_t length = 0;
    bool present = false;  // false: the id has no target
    void Set(const char* word, uint32_t len) {
      length = len;
      present = true;
      if (len <= sizeof bytes) std::memcpy(bytes, word, len);
      else std::memcpy(bytes, &word, sizeof word);
    }
    const char* Word() const {
      if (length <= sizeof bytes) return bytes;
      const char* word;
      std::memcpy(&word, bytes, sizeof word);
      return word;
    }
  };

 private:
  // Convert with the map and list folded into `targets` (index: source id).
  static const char* ConvertWith(const char* text, std::string& out, const CPDAT* dict,
                                 const std::vector<TargetWord>& targets, std::vector<SourceSpan>* spans);

  std::unique_ptr<CPDAT> m_pGBKDict;
  std::unique_ptr<CWordList> m_pGBKList;
  std::unique_ptr<CPDAT> m_pUTF8Dict;
  std::unique_ptr<CWordList> m_pUTF8List;
  std::unique_ptr<CIDMaps> m_pUTF2GBK;
  std::unique_ptr<CIDMaps> m_pGBK2UTF;
  // Built once at load from the loaded maps and lists (which they point into).
  std::vector<TargetWord> m_Utf8ToGbkTargets;
  std::vector<TargetWord> m_GbkToUtf8Targets;
};

// The process-wide translator that command 7 creates; null until then.
extern CCodeTran* g_pCodeTran;
