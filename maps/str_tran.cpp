/*
 * Turns a pair file into five linked tables and uses such tables to replace strings in a text.
 * Import reads lines into pairs, and BuildFromPairs makes the tables from them and saves them;
 * Load fills the same members from disk instead. Convert goes from a source id through the map to
 * a target id and on to its word. It takes the tables as arguments, not from the members, so the
 * caller chooses the set and must keep it alive during the call.
 */
#include "str_tran.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "chars.h"
#include "convert_loop.h"
#include "daily_log.h"
#include "file_problem.h"
#include "id_maps.h"
#include "input_file.h"
#include "pdat.h"
#include "resource_set.h"
#include "text_fields.h"
#include "word_list.h"

namespace {

constexpr size_t kLineBuffer = 10240;

inline bool IsBlank(char c) { return chars::IsWhiteSpace(static_cast<unsigned char>(c)); }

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

// Pairs read before a failure stay in the vector, so a caller has to go by the result, not by the
// vector's size.
bool CStrTran::ReadPairs(InputFile& in, std::vector<StringPair>& pairs, ImportSummary* summary) {
  bool ok = true;
  std::vector<char> line(kLineBuffer);
  try {
    while (in.Gets(line.data(), static_cast<int>(line.size()))) {
      const int64_t lineNo = summary ? summary->Piece(in.PieceEndsLine(), static_cast<int>(line.size())) : 0;
      const char* p = line.data();
      std::string_view source;
      // The target is cut from what follows p after this call: "ab  c d" gives source "ab" and
      // target "c d". A line with "ab" alone is kept as a pair with an empty target.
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
  // The loop ends in the same way at the end of the file and on a read error; Failed tells them
  // apart.
  if (in.Failed()) {
    if (summary) summary->readError = in.Reason();
    ok = false;
  }
  return ok;
}

bool CStrTran::ReadPairFile(const char* path, std::vector<StringPair>& pairs) {
  InputFile in;
  if (!in.Open(path, "r")) return false;
  return ReadPairs(in, pairs);
}

uint32_t CStrTran::Import(const char* path) {
  InputFile in;
  if (!in.Open(path, "r")) {
    WriteErrorLog(std::string("Failed Open file ") + path);
    return 0;
  }
  std::vector<StringPair> pairs;
  m_ImportSummary = ImportSummary();
  const bool ok = ReadPairs(in, pairs, &m_ImportSummary);
  in.Close();
  if (!ok) {
    if (!in.Failed()) file_problem::OutOfMemory("reading " + std::string(path));
    return 0;
  }
  m_ImportSummary.stored = static_cast<int64_t>(pairs.size());
  const uint32_t built = BuildFromPairs(pairs);
  // Noted after the build, whose own save may have noted a file of its own.
  if (built == 0) {
    // BuildFromPairs returns 0 for an empty list as well as for exhausted memory, so the list
    // decides which problem is noted.
    if (pairs.empty()) file_problem::NothingRead(path, nullptr, m_ImportSummary.lines, "no pair");
    else file_problem::OutOfMemory("building from " + std::string(path));
  }
  return built;
}

uint32_t CStrTran::BuildFromPairs(const std::vector<StringPair>& pairs) {
  Release();
  m_strUnsaved.clear();
  try {
    // Comes before the map, because the map stores pairs of ids looked up in these two
    // dictionaries.
    BuildPairSides(pairs, m_pSrcDict, m_pSrcList, m_pTgtDict, m_pTgtList);
    m_pMap = std::make_unique<CIDMaps>();
    m_pMap->ResetPairs();
    // AddPair and BuildMap fail only when memory runs out; an incomplete
    // dictionary would transform wrongly, so it is not kept.
    for (const StringPair& p : pairs)
      if (!m_pMap->AddPair(m_pSrcDict->Search(p.source.c_str()), m_pTgtDict->Search(p.target.c_str())))
        throw std::bad_alloc();
    if (!m_pMap->BuildMap()) throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
    WriteErrorLog("Out of memory: string transformation dictionary cannot be built!");
    Release();
    return 0;
  }
  // The pair count is returned even when this save fails; the failed part and those before it are
  // then already gone from memory.
  Save();
  return static_cast<uint32_t>(pairs.size());
}

std::vector<SetPart> CStrTran::Parts() {
  // The entries hold addresses of members, so the vector must not outlive this object. Save picks
  // its message by position, so a change of order here needs the same change in kMessages.
  return {{m_pSrcDict, SrcDictPath(), CPDAT::kDoubleByte},
          {m_pSrcList, SrcListPath(), true},
          {m_pTgtDict, TgtDictPath(), CPDAT::kDoubleByte},
          {m_pTgtList, TgtListPath(), true},
          {m_pMap, MapPath()}};
}

bool CStrTran::Save() {
  // Per part: the message of its failure. The part and the ones written
  // before it are then destroyed, so a later save skips them and goes on
  // to the next part.
  static const char* const kMessages[] = {" cannot Save!\n", " cannot save!\n", " cannot save!\n", " cannot Save!\n",
                                          " cannot Save!\n"};
  std::vector<SetPart> parts = Parts();
  const size_t failed = SaveParts(parts, false);
  if (failed < parts.size()) {
    WriteErrorLog(parts[failed].Path() + kMessages[failed]);
    if (m_strUnsaved.empty()) m_strUnsaved = parts[failed].Path();
    // If the target dictionary at position 2 fails, the end is 3: positions 0 to 2 are emptied,
    // while the target list and the map stay.
    DropParts(parts, failed + 1);
    return false;
  }
  // The parts an earlier failed save destroyed were never written: the
  // files on disk are no complete set.
  if (!m_strUnsaved.empty()) {
    file_problem::Unusable(m_strUnsaved, "not written: an earlier save failed and its part was dropped");
    return false;
  }
  return true;
}

bool CStrTran::Load() {
  Release();
  m_strUnsaved.clear();
  std::vector<SetPart> parts = Parts();
  const size_t failed = LoadParts(parts);
  if (failed == parts.size()) return true;
  WriteErrorLog(parts[failed].Path() + " cannot load!\n");
  // Parts before the refused one are loaded by now; dropping them keeps a partial set from being
  // used.
  Release();
  return false;
}

const char* CStrTran::Convert(const char* text, std::string& out, const CPDAT* dict, const CIDMaps* map,
                              const CWordList* list) const {
  out.clear();
  if (!text || !dict || !map || !list) return nullptr;
  bool replaced = false;
  auto piece = [&](const char* t, size_t len, int32_t id) {
    if (id == -1) {
      out.append(t, len);
      return;
    }
    int32_t target;
    // With several targets the smallest id wins. In a map from BuildFromPairs that is the target
    // seen first in the file: after the lines "x b" and "x a", x becomes b.
    if (map->GetFirstTarget(id, target)) {
      out += list->GetWord(target);  // "" for -1 and for ids beyond the list
      out += m_strSuffix;
      replaced = true;
    }
    // A source string without a target entry is dropped.
  };
  convert_loop::ConvertText(text, std::strlen(text), out, dict, piece, [] {});
  // Dropping a source string does not count as a replacement, so a text in which nothing else
  // matched also ends here.
  if (!replaced) {
    out.clear();
    return nullptr;
  }
  return out.c_str();
}
