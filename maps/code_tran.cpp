#include "code_tran.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "daily_log.h"
#include "id_maps.h"
#include "pdat.h"
#include "platform.h"
#include "protected_spans.h"
#include "resource_set.h"
#include "text_fields.h"
#include "word_list.h"

CCodeTran* g_pCodeTran = nullptr;

namespace {

inline bool IsMarker(const char* t, size_t len) { return len == 2 && t[0] == '^' && t[1] == '^'; }

// Converts one segment's tokens as the segmentation walk hands them over
// (one pass: no tab-separated output is written and read back) and appends
// the result to out. `target(id, word, len)` gives the word a known token
// turns into; false when the id has no target (the token is then copied as
// unconverted). The walk's own ids spare a second lookup where SearchN
// would give the same.
template <class Target>
class SegmentConverter final : public CPDAT::TokenVisitor {
 public:
  SegmentConverter(std::string& out, const CPDAT* dict, const Target& target,
                   std::vector<CCodeTran::SourceSpan>* spans)
      : out_(out), dict_(dict), target_(target), spans_(spans) {}

  void Token(const char* t, size_t len, int32_t walkId) override {
    if (!std::memchr(t, '\t', len)) {
      Piece(t, len, walkId);
      return;
    }
    // A tab inside a token splits it as it does the tab-separated output;
    // tabs never reach the output.
    for (size_t i = 0; i < len;) {
      if (t[i] == '\t') {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < len && t[j] != '\t') ++j;
      Piece(t + i, j - i, -1);
      i = j;
    }
  }

 private:
  void Piece(const char* t, size_t len, int32_t walkId) {
    const bool walkKnows = walkId >= 0 && !(len >= 3 && std::memcmp(t, "\xEF\xBB\xBF", 3) == 0) &&
                           !(len >= 2 && t[0] == '"' && t[len - 1] == '"');
    const int32_t id = walkKnows ? walkId : dict_->SearchN(t, static_cast<uint32_t>(len));
    if (id >= 0) {
      // A known word ends a marked run even when it cannot be converted.
      prevMarker_ = IsMarker(t, len);
      const char* word;
      size_t wordLen;
      if (target_(id, word, wordLen)) {
        out_.append(word, wordLen);  // "" for -1 or an id beyond the list: the word is dropped
        return;
      }
    }
    if (static_cast<unsigned char>(t[0]) >= 0x80) {
      // Unconverted non-ASCII text is marked; a run right after another
      // joins it by taking back the closing marker.
      if (prevMarker_)
        out_.resize(out_.size() >= 2 ? out_.size() - 2 : 0);
      else
        out_ += "^^";
      if (spans_ && !spans_->empty() && spans_->back().marked && spans_->back().to == out_.size())
        spans_->back().to += len;
      else if (spans_)
        spans_->push_back({out_.size(), out_.size() + len, true});
      out_.append(t, len);
      out_ += "^^";
      prevMarker_ = true;
    } else {
      out_.append(t, len);
      prevMarker_ = IsMarker(t, len);
    }
  }

  std::string& out_;
  const CPDAT* dict_;
  const Target& target_;
  std::vector<CCodeTran::SourceSpan>* spans_;
  bool prevMarker_ = false;  // the previous token P is exactly "^^"
};

template <class Target>
void ConvertSegment(const char* seg, size_t n, std::string& out, const CPDAT* dict, const Target& target,
                    std::vector<CCodeTran::SourceSpan>* spans) {
  SegmentConverter<Target> converter(out, dict, target, spans);
  dict->VisitTokens(seg, n, converter);
}

// Splits the text into segments (line ends, "^^" spans) and converts each.
template <class Target>
void ConvertText(const char* text, std::string& out, const CPDAT* dict, const Target& target,
                 std::vector<CCodeTran::SourceSpan>* kept = nullptr) {
  text = text_fields::SkipBom(text);
  ProtectedSpans spans(text, std::strlen(text));
  TextPiece piece;
  while (spans.Next(piece)) {
    if (piece.isProtected) {
      if (kept && piece.size > 0) kept->push_back({out.size(), out.size() + piece.size, false});
      out.append(piece.data, piece.size);
      continue;
    }
    ConvertSegment(piece.data, piece.size, out, dict, target, kept);
    if (piece.lineEnd) out += piece.lineEnd;
  }
}

// Each source id's first target word, looked up once when the translator
// loads: (word, length), word null when the id has no target.
void BuildTargets(const CIDMaps* map, const CWordList* list, int32_t sourceCount,
                  std::vector<CCodeTran::TargetWord>& targets) {
  targets.clear();
  if (!map || !list || sourceCount <= 0) return;
  targets.resize(static_cast<size_t>(sourceCount));
  for (int32_t id = 0; id < sourceCount; ++id) {
    int32_t target;
    if (!map->GetFirstTarget(id, target)) continue;
    const char* word = list->GetWord(target);
    targets[static_cast<size_t>(id)] = CCodeTran::TargetWord{word, static_cast<uint32_t>(std::strlen(word))};
  }
}

}  // namespace

CCodeTran::CCodeTran() : CCodeTran(DataDir()) {}

CCodeTran::CCodeTran(const std::string& dir) {
  auto path = [&](const char* name) { return platform::JoinPath(dir, name); };
  std::vector<SetPart> parts = {{m_pGBKDict, path("GBK.pdat"), CPDAT::kByte},
                                {m_pGBKList, path("GBK.wordlist"), false},
                                {m_pUTF8Dict, path("UTF8.pdat"), CPDAT::kByte},
                                {m_pUTF8List, path("UTF8.wordlist"), false},
                                {m_pUTF2GBK, path("UTF2GBK.map")},
                                {m_pGBK2UTF, path("GBK2UTF.map")}};
  const size_t kUtf2Gbk = 4;
  size_t failed = LoadParts(parts);
  if (failed < parts.size()) {
    WriteErrorLog(parts[failed].Path() + " cannot load!\n");
    DropParts(parts, failed);
    // After the UTF-8-to-GBK map the GBK-to-UTF-8 map is still loaded, alone;
    // a failure before it leaves nothing.
    if (failed == kUtf2Gbk && (failed = LoadParts(parts, kUtf2Gbk + 1)) < parts.size())
      WriteErrorLog(parts[failed].Path() + " cannot load!\n");
  }
  if (CanUtf8ToGbk()) BuildTargets(m_pUTF2GBK.get(), m_pGBKList.get(), m_pUTF2GBK->GetIndexSize(), m_Utf8ToGbkTargets);
  if (CanGbkToUtf8()) BuildTargets(m_pGBK2UTF.get(), m_pUTF8List.get(), m_pGBK2UTF->GetIndexSize(), m_GbkToUtf8Targets);
}

CCodeTran::~CCodeTran() {
  m_pGBKDict.reset();
  m_pGBKList.reset();
  m_pUTF8Dict.reset();
  m_pUTF8List.reset();
  m_pUTF2GBK.reset();
  m_pGBK2UTF.reset();
}

std::string CCodeTran::DataDir() {
  const char* env = std::getenv("LEXFORGE_DATA_DIR");
  return env && *env ? std::string(env) : std::string(platform::DefaultDataDir());
}

const char* CCodeTran::Convert(const char* text, std::string& out, const CPDAT* dict, const CIDMaps* map,
                               const CWordList* list) {
  out.clear();
  // An incompletely loaded translator converts nothing.
  if (!text || !dict || !map || !list) return out.c_str();
  ConvertText(text, out, dict, [&](int32_t id, const char*& word, size_t& len) {
    int32_t target;
    if (!map->GetFirstTarget(id, target)) return false;
    word = list->GetWord(target);
    len = std::strlen(word);
    return true;
  });
  return out.c_str();
}

const char* CCodeTran::ConvertWith(const char* text, std::string& out, const CPDAT* dict,
                                   const std::vector<TargetWord>& targets, std::vector<SourceSpan>* spans) {
  out.clear();
  if (spans) spans->clear();
  if (!text || !dict) return out.c_str();
  const TargetWord* table = targets.data();
  const size_t count = targets.size();
  ConvertText(text, out, dict, [table, count](int32_t id, const char*& word, size_t& len) {
    if (static_cast<size_t>(id) >= count || !table[id].word) return false;
    word = table[id].word;
    len = table[id].length;
    return true;
  }, spans);
  return out.c_str();
}

const char* CCodeTran::Utf8ToGbk(const char* text, std::string& out, std::vector<SourceSpan>* spans) const {
  if (spans) spans->clear();
  if (!text || !*text) {
    out.clear();
    return out.c_str();
  }
  if (!CanUtf8ToGbk()) return Convert(text, out, m_pUTF8Dict.get(), m_pUTF2GBK.get(), m_pGBKList.get());
  return ConvertWith(text, out, m_pUTF8Dict.get(), m_Utf8ToGbkTargets, spans);
}

const char* CCodeTran::GbkToUtf8(const char* text, std::string& out, std::vector<SourceSpan>* spans) const {
  if (spans) spans->clear();
  if (!text || !*text) {
    out.clear();
    return out.c_str();
  }
  if (!CanGbkToUtf8()) return Convert(text, out, m_pGBKDict.get(), m_pGBK2UTF.get(), m_pUTF8List.get());
  return ConvertWith(text, out, m_pGBKDict.get(), m_GbkToUtf8Targets, spans);
}
