#include "str_tran.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "daily_log.h"
#include "id_maps.h"
#include "pdat.h"
#include "protected_spans.h"
#include "text_fields.h"
#include "word_list.h"

namespace {

constexpr size_t kLineBuffer = 10240;

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

CStrTran::CStrTran(const char* locationPrefix) : m_strPath(locationPrefix ? locationPrefix : "") {}

CStrTran::~CStrTran() { Release(); }

void CStrTran::Release() {
  m_pSrcDict.reset();
  m_pSrcList.reset();
  m_pTgtDict.reset();
  m_pTgtList.reset();
  m_pMap.reset();
}

bool CStrTran::ReadPairs(std::FILE* fp, std::vector<StringPair>& pairs, ImportSummary* summary) {
  bool ok = true;
  std::vector<char> line(kLineBuffer);
  try {
    while (std::fgets(line.data(), static_cast<int>(line.size()), fp)) {
      const int64_t lineNo = summary ? summary->Piece(line.data(), static_cast<int>(line.size())) : 0;
      const char* p = line.data();
      std::string_view source;
      if (!text_fields::NextWord(p, source)) {
        if (summary) summary->Note("blank: skipped", lineNo);
        continue;
      }
      while (*p && IsBlank(*p)) ++p;
      const char* end = p + std::strlen(p);
      while (end > p && IsBlank(end[-1])) --end;
      pairs.push_back(StringPair{std::string(source), std::string(p, end)});
    }
  } catch (const std::bad_alloc&) {
    WriteErrorLog("Out of memory: pair file cannot be read!");
    ok = false;
  }
  return ok;
}

bool CStrTran::ReadPairFile(const char* path, std::vector<StringPair>& pairs) {
  std::FILE* fp = std::fopen(path, "r");
  if (!fp) return false;
  const bool ok = ReadPairs(fp, pairs);
  std::fclose(fp);
  return ok;
}

uint32_t CStrTran::Import(const char* path) {
  std::FILE* fp = std::fopen(path, "r");
  if (!fp) {
    WriteErrorLog(std::string("Failed Open file ") + path);
    return 0;
  }
  std::vector<StringPair> pairs;
  m_ImportSummary = ImportSummary();
  const bool ok = ReadPairs(fp, pairs, &m_ImportSummary);
  std::fclose(fp);
  if (!ok) return 0;
  m_ImportSummary.stored = static_cast<int64_t>(pairs.size());
  return BuildFromPairs(pairs);
}

uint32_t CStrTran::BuildFromPairs(const std::vector<StringPair>& pairs) {
  Release();
  try {
    m_pSrcDict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
    m_pTgtDict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
    m_pSrcDict->ResetBuild();
    m_pTgtDict->ResetBuild();
    for (const StringPair& p : pairs) {
      m_pSrcDict->AddWord(p.source.c_str(), m_pSrcDict->GetWordCount());
      m_pTgtDict->AddWord(p.target.c_str(), m_pTgtDict->GetWordCount());
    }
    m_pSrcDict->Build();
    m_pTgtDict->Build();
    m_pSrcList = std::make_unique<CWordList>(true, m_pSrcDict.get());
    m_pTgtList = std::make_unique<CWordList>(true, m_pTgtDict.get());
    m_pSrcList->Reset();
    m_pTgtList->Reset();
    m_pMap = std::make_unique<CIDMaps>();
    m_pMap->ResetPairs();
    for (const StringPair& p : pairs) {
      const char* s = text_fields::SkipBom(p.source.c_str());
      const char* t = text_fields::SkipBom(p.target.c_str());
      // AddItem and AddPair fail only when memory runs out; an incomplete
      // dictionary would transform wrongly, so it is not kept.
      if (!m_pSrcList->AddItem(s, m_pSrcDict->Search(s)) || !m_pTgtList->AddItem(t, m_pTgtDict->Search(t)) ||
          !m_pMap->AddPair(m_pSrcDict->Search(p.source.c_str()), m_pTgtDict->Search(p.target.c_str())))
        throw std::bad_alloc();
    }
    m_pSrcList->BuildIndex();
    m_pTgtList->BuildIndex();
    if (!m_pMap->BuildMap()) throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
    WriteErrorLog("Out of memory: string transformation dictionary cannot be built!");
    Release();
    return 0;
  }
  Save();
  return static_cast<uint32_t>(pairs.size());
}

bool CStrTran::Save() {
  auto fail = [&](const std::string& path, const char* message) {
    WriteErrorLog(path + message);
    return false;
  };
  if (m_pSrcDict && !m_pSrcDict->Save(SrcDictPath().c_str())) {
    m_pSrcDict.reset();
    return fail(SrcDictPath(), " cannot Save!\n");
  }
  if (m_pSrcList && !m_pSrcList->Save(SrcListPath().c_str())) {
    m_pSrcList.reset();
    m_pSrcDict.reset();
    return fail(SrcListPath(), " cannot save!\n");
  }
  if (m_pTgtDict && !m_pTgtDict->Save(TgtDictPath().c_str())) {
    m_pTgtDict.reset();
    m_pSrcList.reset();
    m_pSrcDict.reset();
    return fail(TgtDictPath(), " cannot save!\n");
  }
  if (m_pTgtList && !m_pTgtList->Save(TgtListPath().c_str())) {
    m_pTgtList.reset();
    m_pTgtDict.reset();
    m_pSrcList.reset();
    m_pSrcDict.reset();
    return fail(TgtListPath(), " cannot Save!\n");
  }
  if (m_pMap && !m_pMap->Save(MapPath().c_str())) {
    Release();
    return fail(MapPath(), " cannot Save!\n");
  }
  return true;
}

bool CStrTran::Load() {
  Release();
  auto fail = [&](const std::string& path) {
    WriteErrorLog(path + " cannot load!\n");
    m_pMap.reset();
    m_pTgtList.reset();
    m_pTgtDict.reset();
    m_pSrcList.reset();
    m_pSrcDict.reset();
    return false;
  };
  m_pSrcDict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
  if (!m_pSrcDict->Load(SrcDictPath().c_str())) return fail(SrcDictPath());
  m_pSrcList = std::make_unique<CWordList>(true, nullptr);
  if (!m_pSrcList->Load(SrcListPath().c_str())) return fail(SrcListPath());
  m_pTgtDict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
  if (!m_pTgtDict->Load(TgtDictPath().c_str())) return fail(TgtDictPath());
  m_pTgtList = std::make_unique<CWordList>(true, nullptr);
  if (!m_pTgtList->Load(TgtListPath().c_str())) return fail(TgtListPath());
  m_pMap = std::make_unique<CIDMaps>();
  if (!m_pMap->Load(MapPath().c_str())) return fail(MapPath());
  return true;
}

void CStrTran::ConvertSegment(const char* seg, size_t n, std::string& out, std::vector<char>& buf,
                              const CPDAT* dict, const CIDMaps* map, const CWordList* list, bool& replaced) const {
  dict->MaxMatchSegment(seg, n, buf);
  const char* p = buf.data();
  const char* end = p + std::strlen(p);
  while (p < end) {
    if (*p == '\t') {
      ++p;
      continue;
    }
    const char* t = p;
    while (p < end && *p != '\t') ++p;
    const size_t len = static_cast<size_t>(p - t);
    const int32_t id = dict->SearchN(t, static_cast<uint32_t>(len));
    if (id == -1) {
      out.append(t, len);
      continue;
    }
    int32_t target;
    if (map->GetFirstTarget(id, target)) {
      out += list->GetWord(target);  // "" for -1 and for ids beyond the list
      out += m_strSuffix;
      replaced = true;
    }
    // A source string without a target entry is dropped.
  }
}

const char* CStrTran::Convert(const char* text, std::string& out, const CPDAT* dict, const CIDMaps* map,
                              const CWordList* list) const {
  out.clear();
  if (!text || !dict || !map || !list) return nullptr;
  const size_t n = std::strlen(text);
  std::vector<char> buf(2 * n + 1);
  bool replaced = false;
  ProtectedSpans spans(text, n);
  TextPiece piece;
  while (spans.Next(piece)) {
    if (piece.isProtected) {
      out.append(piece.data, piece.size);
      continue;
    }
    ConvertSegment(piece.data, piece.size, out, buf, dict, map, list, replaced);
    if (piece.lineEnd) out += piece.lineEnd;
  }
  if (!replaced) {
    out.clear();
    return nullptr;
  }
  return out.c_str();
}
