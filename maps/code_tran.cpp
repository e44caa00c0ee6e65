#include "code_tran.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "daily_log.h"
#include "id_maps.h"
#include "pdat.h"
#include "platform.h"
#include "word_list.h"

CCodeTran* g_pCodeTran = nullptr;

namespace {

inline bool IsDoubleCaret(const char* p, size_t i, size_t n) { return i + 1 < n && p[i] == '^' && p[i + 1] == '^'; }

inline bool IsMarker(const char* t, size_t len) { return len == 2 && t[0] == '^' && t[1] == '^'; }

// Converts one segment (no NUL inside) and appends the result to out.
void ConvertSegment(const char* seg, size_t n, std::string& out, std::vector<char>& buf, const CPDAT* dict,
                    const CIDMaps* map, const CWordList* list) {
  dict->MaxMatchSegment(seg, n, buf);
  const char* p = buf.data();  // tokens, each followed by a tab, then a NUL
  bool prevMarker = false;      // the previous token P is exactly "^^"
  while (*p) {
    if (*p == '\t') {  // runs of tabs: a tab never reaches the output
      ++p;
      continue;
    }
    const char* t = p;
    while (*p && *p != '\t') ++p;
    const size_t len = static_cast<size_t>(p - t);
    const int32_t id = dict->SearchN(t, static_cast<uint32_t>(len));
    int32_t target;
    if (id >= 0) {
      // A known word ends a marked run even when it cannot be converted.
      prevMarker = IsMarker(t, len);
      if (map->GetFirstTarget(id, target)) {
        out += list->GetWord(target);  // "" for -1 or an id beyond the list: the word is dropped
        continue;
      }
    }
    if (static_cast<unsigned char>(t[0]) >= 0x80) {
      // Unconverted non-ASCII text is marked; a run right after another
      // joins it by taking back the closing marker.
      if (prevMarker)
        out.resize(out.size() >= 2 ? out.size() - 2 : 0);
      else
        out += "^^";
      out.append(t, len);
      out += "^^";
      prevMarker = true;
    } else {
      out.append(t, len);
      prevMarker = IsMarker(t, len);
    }
  }
}

}  // namespace

CCodeTran::CCodeTran() {
  const std::string dir = DataDir();
  auto failed = [&](const char* name) { WriteErrorLog(platform::JoinPath(dir, name) + " cannot load!\n"); };
  auto path = [&](const char* name) { return platform::JoinPath(dir, name); };

  m_pGBKDict = std::make_unique<CPDAT>(CPDAT::kByte);
  if (!m_pGBKDict->Load(path("GBK.pdat").c_str())) {
    failed("GBK.pdat");
    m_pGBKDict.reset();
    return;
  }
  m_pGBKList = std::make_unique<CWordList>(false, nullptr);
  if (!m_pGBKList->Load(path("GBK.wordlist").c_str())) {
    failed("GBK.wordlist");
    m_pGBKList.reset();
    m_pGBKDict.reset();
    return;
  }
  m_pUTF8Dict = std::make_unique<CPDAT>(CPDAT::kByte);
  if (!m_pUTF8Dict->Load(path("UTF8.pdat").c_str())) {
    failed("UTF8.pdat");
    m_pUTF8Dict.reset();
    m_pGBKList.reset();
    m_pGBKDict.reset();
    return;
  }
  m_pUTF8List = std::make_unique<CWordList>(false, nullptr);
  if (!m_pUTF8List->Load(path("UTF8.wordlist").c_str())) {
    failed("UTF8.wordlist");
    m_pUTF8List.reset();
    m_pUTF8Dict.reset();
    m_pGBKList.reset();
    m_pGBKDict.reset();
    return;
  }
  m_pUTF2GBK = std::make_unique<CIDMaps>();
  if (!m_pUTF2GBK->Load(path("UTF2GBK.map").c_str())) {
    failed("UTF2GBK.map");
    // The GBK-to-UTF-8 map is still loaded, alone.
    m_pUTF2GBK.reset();
    m_pUTF8List.reset();
    m_pUTF8Dict.reset();
    m_pGBKList.reset();
    m_pGBKDict.reset();
  }
  m_pGBK2UTF = std::make_unique<CIDMaps>();
  if (!m_pGBK2UTF->Load(path("GBK2UTF.map").c_str())) {
    failed("GBK2UTF.map");
    m_pGBK2UTF.reset();
    m_pUTF2GBK.reset();
    m_pUTF8List.reset();
    m_pUTF8Dict.reset();
    m_pGBKList.reset();
    m_pGBKDict.reset();
  }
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
  if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
  const size_t n = std::strlen(text);
  std::vector<char> buf;  // grown by MaxMatchSegment to what a segment needs
  // Next line end and next caret are remembered between passes, so a long
  // text without either is not scanned again for every segment.
  size_t lineAt = 0, lineFrom = 1;  // text[lineAt] is the first CR/LF >= lineFrom (n: none)
  size_t caretAt = 0, caretFrom = 1;
  auto nextLineEnd = [&](size_t x) {
    if (!(x >= lineFrom && x <= lineAt)) {
      lineFrom = x;
      for (lineAt = x; lineAt < n && text[lineAt] != '\r' && text[lineAt] != '\n';) ++lineAt;
    }
    return lineAt;
  };
  auto nextCaret = [&](size_t x) {
    if (x < n && text[x] == '^') return x;
    if (!(x >= caretFrom && x <= caretAt)) {
      caretFrom = x;
      const void* c = x < n ? std::memchr(text + x, '^', n - x) : nullptr;
      caretAt = c ? static_cast<size_t>(static_cast<const char*>(c) - text) : n;
    }
    return caretAt;
  };
  size_t cur = 0;
  while (true) {
    while (cur < n && (text[cur] == ' ' || text[cur] == '\t' || text[cur] == '\r' || text[cur] == '\n')) ++cur;
    if (cur >= n) break;
    const size_t L = nextLineEnd(cur);  // n when the text has no further line end
    const size_t A = nextCaret(cur);
    size_t end = L;
    // "^^" opens a protected span only if it starts more than two bytes
    // before the line end and a later "^^" (on any line) closes it.
    if (A < n && IsDoubleCaret(text, A, n) && (L == n || A + 2 < L)) {
      const size_t B = nextCaret(A + 2);
      if (B < n && IsDoubleCaret(text, B, n)) {
        if (A == cur) {
          out.append(text + A + 2, B - (A + 2));
          cur = B + 2;
          continue;
        }
        end = A;
      }
    }
    ConvertSegment(text + cur, end - cur, out, buf, dict, map, list);
    if (end < n && (text[end] == '\r' || text[end] == '\n')) out += text[end];
    cur = end;
  }
  return out.c_str();
}

const char* CCodeTran::Utf8ToGbk(const char* text, std::string& out) const {
  if (!text || !*text) {
    out.clear();
    return out.c_str();
  }
  return Convert(text, out, m_pUTF8Dict.get(), m_pUTF2GBK.get(), m_pGBKList.get());
}

const char* CCodeTran::GbkToUtf8(const char* text, std::string& out) const {
  if (!text || !*text) {
    out.clear();
    return out.c_str();
  }
  return Convert(text, out, m_pGBKDict.get(), m_pGBK2UTF.get(), m_pUTF8List.get());
}
