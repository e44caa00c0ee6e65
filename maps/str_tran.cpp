#include "str_tran.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "daily_log.h"
#include "id_maps.h"
#include "pdat.h"
#include "word_list.h"

namespace {

constexpr size_t kLineBuffer = 10240;

inline bool IsScanSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

const char* SkipBom(const char* s) { return std::strncmp(s, "\xEF\xBB\xBF", 3) == 0 ? s + 3 : s; }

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

bool CStrTran::ReadPairs(std::FILE* fp, std::vector<StringPair>& pairs) {
  bool ok = true;
  std::vector<char> line(kLineBuffer);
  try {
    while (std::fgets(line.data(), static_cast<int>(line.size()), fp)) {
      const char* p = line.data();
      while (*p && IsScanSpace(*p)) ++p;
      if (!*p) continue;
      const char* source = p;
      while (*p && !IsScanSpace(*p)) ++p;
      const char* sourceEnd = p;
      while (*p && IsBlank(*p)) ++p;
      const char* end = p + std::strlen(p);
      while (end > p && IsBlank(end[-1])) --end;
      pairs.push_back(StringPair{std::string(source, sourceEnd), std::string(p, end)});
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
  const bool ok = ReadPairs(fp, pairs);
  std::fclose(fp);
  if (!ok) return 0;
  return BuildFromPairs(pairs);
}

uint32_t CStrTran::BuildFromPairs(const std::vector<StringPair>& pairs) {
  Release();
  m_bSaveFailed = false;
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
      const char* s = SkipBom(p.source.c_str());
      const char* t = SkipBom(p.target.c_str());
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
    m_bSaveFailed = true;
    return false;
  };
  if (m_bSaveFailed) return false;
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
  m_bSaveFailed = false;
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
  // The next line end and the next caret are remembered between passes, so
  // text without either is not scanned again for every segment.
  size_t lineAt = 0, lineFrom = 1;  // no CR/LF in [lineFrom, lineAt); n: none
  size_t caretAt = 0, caretFrom = 1;
  auto nextLineEnd = [&](size_t x) {
    if (!(x >= lineFrom && x <= lineAt)) {
      lineFrom = x;
      for (lineAt = x; lineAt < n && !IsLineEnd(text[lineAt]);) ++lineAt;
    }
    return lineAt;
  };
  auto nextCaret = [&](size_t x) {
    if (!(x >= caretFrom && x <= caretAt)) {
      caretFrom = x;
      const void* c = x < n ? std::memchr(text + x, '^', n - x) : nullptr;
      caretAt = c ? static_cast<size_t>(static_cast<const char*>(c) - text) : n;
    }
    return caretAt;
  };
  auto isDoubleCaret = [&](size_t i) { return i + 1 < n && text[i] == '^' && text[i + 1] == '^'; };

  size_t cur = 0;
  while (true) {
    while (cur < n && IsBlank(text[cur])) ++cur;
    if (cur >= n) break;
    const size_t L = nextLineEnd(cur);
    const size_t A = nextCaret(cur);
    size_t end = L;
    // "^^" opens a protected span only when it starts more than two bytes
    // before the line end and the next caret after it (on any line) begins
    // another "^^".
    if (isDoubleCaret(A) && (L == n || A + 2 < L)) {
      const size_t B = nextCaret(A + 2);
      if (isDoubleCaret(B)) {
        if (A == cur) {
          out.append(text + A + 2, B - (A + 2));
          cur = B + 2;
          continue;
        }
        end = A;
      }
    }
    ConvertSegment(text + cur, end - cur, out, buf, dict, map, list, replaced);
    if (end < n && IsLineEnd(text[end])) out += text[end];
    cur = end;
  }
  if (!replaced) {
    out.clear();
    return nullptr;
  }
  return out.c_str();
}
