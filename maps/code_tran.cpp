#include "code_tran.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "convert_loop.h"
#include "daily_log.h"
#include "id_maps.h"
#include "pdat.h"
#include "platform.h"
#include "resource_set.h"
#include "table_convert.h"
#include "text_fields.h"
#include "word_list.h"

CCodeTran* g_pCodeTran = nullptr;

namespace {

// Converts the text's tokens (one pass: no tab-separated output is written
// and read back) into out. `target(id, word, len)` gives the word a known
// token turns into; false when the id has no target (the token is then
// copied as unconverted).
template <class Target>
void ConvertText(const char* text, std::string& outString, const CPDAT* dict, const Target& target) {
  text = text_fields::SkipBom(text);
  const size_t n = std::strlen(text);
  convert_loop::Appender out(outString, n);
  bool prevMarker = false;  // the previous token P is exactly "^^"
  auto piece = [&](const char* t, size_t len, int32_t id) __attribute__((always_inline)) {
    convert_loop::PutPiece(out, prevMarker, t, len, id, target, [](size_t, size_t) {});
  };
  convert_loop::ConvertText(text, n, out, dict, piece, [&] { prevMarker = false; });
  out.Finish();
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
    targets[static_cast<size_t>(id)].Set(word, static_cast<uint32_t>(std::strlen(word)));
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
  if (CanUtf8ToGbk()) {
    BuildTargets(m_pUTF2GBK.get(), m_pGBKList.get(), m_pUTF2GBK->GetIndexSize(), m_Utf8ToGbkTargets);
    // The walk's view of the UTF-8 dictionary (and its root tables) is made
    // at load, not by the first conversion.
    m_pUTF8Dict->Links().Ready();
  }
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
  table_convert::Convert(text, out, *dict, targets, spans);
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
