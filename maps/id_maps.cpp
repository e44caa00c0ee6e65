/*
 * Stores a one-to-many relation between ids as two arrays: m_pData holds the target ids grouped by
 * source, and m_pIndex gives each source id the inclusive range of its group. A map is either
 * loaded whole from a file or built in a fixed order: ResetPairs, then AddPair for each pair, then
 * BuildMap, which sorts the pair buffer into the arrays. The two imports run that sequence over
 * text files, looking words up in the dictionaries. The counts m_nDataSize and m_nIndexSize serve
 * both the pair buffer and the arrays, so the lookups also check the real array lengths.
 */
#include "id_maps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "binary_reader.h"
#include "daily_log.h"
#include "file_problem.h"
#include "input_file.h"
#include "output_file.h"
#include "pdat.h"
#include "platform.h"
#include "text_fields.h"
#include "word_list.h"

namespace {

constexpr int32_t kFirstPairCapacity = 10240;
constexpr int32_t kPairGrowth = 10000;

// A missing word list reads as one without words.
inline const char* WordOf(const CWordList* list, int32_t id) { return list ? list->GetWord(id) : ""; }

}  // namespace

CIDMaps::CIDMaps() = default;
CIDMaps::~CIDMaps() = default;

bool CIDMaps::Load(const char* path) {
  BinaryReader in;
  if (!in.Open(path, true)) return false;
  // Everything is read aside and checked first, so a refused file leaves the
  // map as it was; the length check comes before any allocation. Each
  // refusal notes what does not hold together.
  bool ok = false;
  const long long length = in.Length();
  int32_t header[2] = {0, 0};
  std::vector<int32_t> data;
  std::vector<IDRange> index;
  auto damaged = [path](const std::string& why) { file_problem::Damaged(path, why); };
  if (length < 0) {
    file_problem::Unusable(path, "no regular file: its size cannot be told");
  } else if (length < ExpectedFileBytes(0, 0)) {
    damaged("its size (" + std::to_string(length) + " bytes) is below the " + std::to_string(ExpectedFileBytes(0, 0)) +
            " bytes of an empty map");
  } else if (!in.Read(header, 2)) {
    file_problem::ReadFailed(path, errno);
  } else {
    // Held in 64 bits, because the byte size of two billion 4-byte ids no longer fits in 32. The
    // size must match exactly, so a file with extra bytes is refused like a short one.
    const long long n = header[0], m = header[1];
    if (n < 0 || m < 0 || length != ExpectedFileBytes(n, m)) {
      damaged("its size (" + std::to_string(length) + " bytes) does not hold the " + std::to_string(n) +
              " target ids and " + std::to_string(m) + " source entries its header declares");
    } else {
      ok = in.ReadInto(data, static_cast<size_t>(n)) && in.ReadInto(index, static_cast<size_t>(m));
      if (!ok) file_problem::ReadFailed(path, errno);
      // Each entry is either -1 to -1, meaning no targets, or a range inside the data. With 5
      // target ids, 3 to 4 passes and 3 to 5 is refused. The loop stops at the first bad entry, so
      // only one is reported.
      for (size_t i = 0; ok && i < index.size(); ++i) {
        const IDRange& r = index[i];
        bool empty = r.first == -1 && r.last == -1;
        ok = empty || (r.first >= 0 && r.first <= r.last && r.last < n);
        if (!ok)
          damaged("the targets of source id " + std::to_string(i) + " (" + std::to_string(r.first) + " to " +
                  std::to_string(r.last) + ") lie outside its " + std::to_string(n) + " target ids");
      }
    }
  }
  in.Close();
  if (!ok) return false;
  // From here on nothing can fail: the swaps only exchange buffers, and the old arrays are freed
  // with the locals on return.
  m_nDataSize = header[0];
  m_nIndexSize = header[1];
  m_pData.swap(data);
  m_pIndex.swap(index);
  return true;
}

bool CIDMaps::Save(const char* path) const {
  OutputFile out;
  if (!out.Open(path)) return false;
  std::FILE* fp = out.Stream();
  // The counts written are the lengths of the arrays behind them, so the file
  // always holds together even right after ResetPairs.
  const int32_t header[2] = {static_cast<int32_t>(m_pData.size()), static_cast<int32_t>(m_pIndex.size())};
  std::fwrite(header, 4, 2, fp);
  if (!m_pData.empty()) std::fwrite(m_pData.data(), 4, m_pData.size(), fp);
  if (!m_pIndex.empty()) std::fwrite(m_pIndex.data(), sizeof(IDRange), m_pIndex.size(), fp);
  // The single writes are not checked; whether the file was saved rests on the result of Commit.
  return out.Commit();
}

// Starts a new collection of pairs. The buffer is kept for reuse and only the counts go back to
// zero. The finished arrays stay until BuildMap replaces them, but with an index size of 0 the
// lookups find nothing in them.
void CIDMaps::ResetPairs() {
  if (m_pPairs.empty()) {
    m_pPairs.assign(kFirstPairCapacity, IDPair{0, 0});
    m_nPairCapacity = kFirstPairCapacity;
  }
  m_nDataSize = 0;
  m_nIndexSize = 0;
}

// Adds one pair to the buffer; ResetPairs must have run before, since after Load the counts
// describe the arrays instead. A negative source or a target below -1 is ignored and still gives
// true; false means that the buffer could not grow.
bool CIDMaps::AddPair(int32_t source, int32_t target) {
  if (source < 0 || target < -1) return true;
  if (m_nDataSize >= m_nPairCapacity) {
    // Growth goes in fixed steps, 10240 to 20240 and so on, and this test keeps the 32-bit
    // capacity from overflowing. If the resize throws, the pairs collected so far remain intact.
    if (m_nPairCapacity > INT32_MAX - kPairGrowth) return false;
    try {
      m_pPairs.resize(static_cast<size_t>(m_nPairCapacity) + kPairGrowth, IDPair{0, 0});
    } catch (const std::bad_alloc&) {
      WriteErrorLog("Out of memory: pair buffer of the id map cannot grow!");
      return false;
    }
    m_nPairCapacity += kPairGrowth;
  }
  m_pPairs[m_nDataSize++] = IDPair{target, source};
  // The index needs a slot for every id up to the highest source: source 7 makes it 8, and a later
  // source 3 leaves it at 8.
  if (m_nIndexSize < source + 1) m_nIndexSize = source + 1;
  return true;
}

bool CIDMaps::BuildMap() {
  // The result is the unique ascending order of the pairs, so any correct
  // sort gives the same bytes; pairs usually arrive already sorted.
  auto begin = m_pPairs.begin();
  std::sort(begin, begin + m_nDataSize, [](const IDPair& a, const IDPair& b) {
    return a.source != b.source ? a.source < b.source : a.target < b.target;
  });
  try {
    std::vector<int32_t> data(static_cast<size_t>(m_nDataSize), -1);
    std::vector<IDRange> index(static_cast<size_t>(m_nIndexSize), IDRange{-1, -1});
    m_pData.swap(data);
    m_pIndex.swap(index);
  } catch (const std::bad_alloc&) {
    WriteErrorLog("Out of memory: id map cannot be built!");
    // The counts are cleared as well because the imports ignore the result of BuildMap and return
    // m_nDataSize, which must then be 0.
    m_pData.clear();
    m_pIndex.clear();
    m_nDataSize = m_nIndexSize = 0;
    return false;
  }
  // w is the next free slot in the data. Sorted pairs (0,5) (0,5) (0,9) (2,4) give the data 5, 9,
  // 4, -1 and the ranges 0 to 1 for source 0, none for source 1 and 2 to 2 for source 2. The
  // repeated pair is skipped, while m_nDataSize stays 4; the unused tail keeps its -1 and no range
  // reaches it.
  int32_t w = 0;
  for (int32_t i = 0; i < m_nDataSize; ++i) {
    const IDPair& p = m_pPairs[i];
    if (i > 0 && p.source == m_pPairs[i - 1].source) {
      if (p.target == m_pPairs[i - 1].target) continue;
      m_pIndex[p.source].last = w;
    } else {
      // Sorting has put equal sources side by side, so a change of source opens a new range;
      // further targets only move its end.
      m_pIndex[p.source] = IDRange{w, w};
    }
    m_pData[w++] = p.target;
  }
  std::printf("Build map success!\n");
  return true;
}

// Looks both words up and adds the pair of their ids. The source must have an id, while a target
// id of -1 is accepted and stored. When both sides use the same dictionary, a word is not paired
// with itself. A refused pair is logged and gives 0.
int32_t CIDMaps::ImportLine(const std::string& sourceWord, const std::string& targetWord, const CPDAT* source,
                            const CPDAT* target) {
  const int32_t a = source->Search(sourceWord.c_str());
  const int32_t b = target->Search(targetWord.c_str());
  if (a >= 0 && b >= -1 && !(source == target && a == b)) {
    AddPair(a, b);
    return 1;
  }
  std::string message;
  if (a < 0) message += sourceWord;
  if (b < 0) message += " " + targetWord;
  message += " invalid argument!";
  WriteErrorLog(message);
  return 0;
}

int32_t CIDMaps::ImportPairs(const char* path, const CPDAT* source, const CPDAT* target) {
  // A missing dictionary or a file that cannot be opened returns before ResetPairs, so the present
  // map survives.
  if (!source || !target) return 0;
  InputFile in;
  if (!in.Open(path)) return 0;
  ResetPairs();
  m_ImportSummary = ImportSummary();
  std::string line, first, second;
  int32_t lineNo = 0;
  while (text_fields::ReadLine(in, line)) {
    ++lineNo;
    size_t pos = 0;
    first.clear();
    second.clear();
    // A line without both words pairs nothing (instead of reusing words of
    // an earlier line); a half line is logged, a blank one is not.
    const bool hasFirst = text_fields::NextWord(line, pos, first);
    const bool hasSecond = hasFirst && text_fields::NextWord(line, pos, second);
    if (lineNo % 100 == 0) std::printf("Line %d: %s->%s\n", lineNo, first.c_str(), second.c_str());
    if (hasSecond) {
      ImportLine(first, second, source, target);
    } else if (hasFirst) {
      WriteErrorLog("Line " + std::to_string(lineNo) + ": " + first + " has no pair!");
    }
  }
  // Pairs from a partly read file are thrown away; with the counts at zero the lookups find
  // nothing.
  if (in.Failed()) {
    m_ImportSummary.readError = in.Reason();
    ResetPairs();
    return 0;
  }
  if (m_nDataSize == 0) file_problem::NothingRead(path, nullptr, lineNo, "no pair of two known words");
  // Runs even without any pair, so that the arrays of an earlier map are replaced by empty ones.
  // The count returned below still includes repeated pairs.
  BuildMap();
  return m_nDataSize;
}

// Pairs the first word of each source line with the first word of the target line at the same
// position; other words on the lines are not read. Reading stops at the end of the shorter file,
// and what the longer one has left is ignored.
int32_t CIDMaps::ImportParallel(const char* sourcePath, const char* targetPath, const CPDAT* source,
                                const CPDAT* target) {
  if (!source || !target) return 0;
  InputFile fs, ft;
  if (!fs.Open(sourcePath) || !ft.Open(targetPath)) return 0;
  ResetPairs();
  m_ImportSummary = ImportSummary();
  std::string sourceLine, targetLine, sourceWord, targetWord;
  int32_t lineNo = 0;
  // Whole lines are read whatever their length, so the two files stay aligned.
  while (text_fields::ReadLine(fs, sourceLine) && text_fields::ReadLine(ft, targetLine)) {
    ++lineNo;
    ++m_ImportSummary.lines;
    text_fields::StripBom(sourceLine);
    text_fields::StripBom(targetLine);
    size_t ps = 0, pt = 0;
    const bool hasSource = text_fields::NextWord(sourceLine, ps, sourceWord);
    const bool hasTarget = text_fields::NextWord(targetLine, pt, targetWord);
    if (hasSource && hasTarget) {
      if (ImportLine(sourceWord, targetWord, source, target)) ++m_ImportSummary.stored;
      else ++m_ImportSummary.unknown;
    } else if (!hasSource && !hasTarget) {
      m_ImportSummary.Note("blank on both sides: skipped", lineNo);
    } else {
      m_ImportSummary.Note("with a word on one side only: skipped", lineNo);
      WriteErrorLog("Line " + std::to_string(lineNo) + ": " + (hasSource ? sourceWord : targetWord) +
                    " has no pair!");
    }
  }
  // A read error in either file ends the loop above just like the end of a file, so both are
  // checked before anything is built.
  for (InputFile* in : {&fs, &ft}) {
    if (!in->Failed()) continue;
    m_ImportSummary.readError = std::string(in == &fs ? sourcePath : targetPath) + ": " + in->Reason();
    ResetPairs();
    return 0;
  }
  // With an empty source file the loop never touches the target, whose end-of-file flag stays
  // unset, so the source is the one named.
  if (m_nDataSize == 0) {
    // The target file is read only behind a source line.
    if (lineNo == 0 && std::feof(ft.Stream())) file_problem::NothingRead(targetPath, nullptr, lineNo, "");
    else file_problem::NothingRead(sourcePath, nullptr, lineNo, "no line whose words both dictionaries know");
  }
  BuildMap();
  return m_nDataSize;
}

bool CIDMaps::Export(const CWordList* source, const CWordList* target, std::FILE* fp) const {
  std::fprintf(fp, "Data Size=%d,Index Size=%d\n", m_nDataSize, m_nIndexSize);
  const int32_t count = std::min<int32_t>(m_nIndexSize, static_cast<int32_t>(m_pIndex.size()));
  for (int32_t h = 0; h < count; ++h) {
    const IDRange r = m_pIndex[h];
    // Only sources with at least two targets are listed; the totals in the first line cover the
    // whole map.
    if (r.first == -1 || r.last - r.first <= 0) continue;
    std::fprintf(fp, "Handle=%d(%s),Start=%d\tEnd=%d count=%d\n data=", h, WordOf(source, h), r.first, r.last,
                 r.last - r.first + 1);
    for (int32_t k = r.first; k <= r.last; ++k) std::fprintf(fp, "%d(%s) ", m_pData[k], WordOf(target, m_pData[k]));
    std::fprintf(fp, "\n");
  }
  return !std::ferror(fp);
}

// Appends one pair per target, so a source with three targets appears three times. The vector is
// not cleared first, and the result is its total size, including entries it already held.
uint32_t CIDMaps::GetStringPairs(std::vector<StringPair>& pairs, const CWordList* source,
                                 const CWordList* target) const {
  const int32_t count = std::min<int32_t>(m_nIndexSize, static_cast<int32_t>(m_pIndex.size()));
  for (int32_t s = 0; s < count; ++s) {
    const int32_t* targets = nullptr;
    const int32_t n = GetTargets(s, &targets);
    if (n == 0) continue;
    const char* word = WordOf(source, s);
    for (int32_t k = 0; k < n; ++k) pairs.push_back(StringPair{word, WordOf(target, targets[k])});
  }
  return static_cast<uint32_t>(pairs.size());
}

int32_t CIDMaps::GetTargets(int32_t source, const int32_t** targets) const {
  *targets = nullptr;
  // Bounded by the arrays themselves: between ResetPairs and BuildMap the
  // counts describe the pair buffer, not the arrays.
  if (source < 0 || source >= m_nIndexSize || static_cast<size_t>(source) >= m_pIndex.size()) return 0;
  // The pointer handed out refers into m_pData: the caller must not free it, and it goes stale
  // once Load or BuildMap replaces the array.
  const IDRange r = m_pIndex[source];
  if (r.first < 0 || r.last < r.first || static_cast<size_t>(r.last) >= m_pData.size()) return 0;
  *targets = m_pData.data() + r.first;
  // Both ends are inclusive, so a range of 4 to 6 holds 3 targets.
  return r.last - r.first + 1;
}

// In a map made by BuildMap the first target is the one with the lowest id. Without targets the
// result is false and `target` keeps its value.
bool CIDMaps::GetFirstTarget(int32_t source, int32_t& target) const {
  const int32_t* targets = nullptr;
  if (GetTargets(source, &targets) == 0) return false;
  target = targets[0];
  return true;
}
