// Construction: words go into a build tree (one at a time through AddWord,
// or a whole byte-mode list at once through ImportWordList), then Build
// gives the codes their dense indices and lays the tree out (layout.h).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "build_meter.h"
#include "build_state.h"
#include "cell_array.h"
#include "char_tables.h"
#include "chars.h"
#include "file_problem.h"
#include "input_file.h"
#include "layout.h"
#include "links.h"
#include "pdat.h"
#include "platform.h"
#include "text_fields.h"
#include "word_batch.h"

using namespace pdat_tables;

void CPDAT::ResetBuild() {
  if (!m_pBuild) return;  // built already: a new set of words needs a new CPDAT
  m_pBuild->tree.Reset();
  std::fill(m_pBuild->codeCounts.begin(), m_pBuild->codeCounts.end(), 0);
  m_nWordCount = 0;
}

int32_t CPDAT::AddWord(const char* word, int32_t id) {
  if (!m_pBuild) return -1;
  word = text_fields::SkipBom(word);
  size_t n = std::strlen(word);
  const unsigned char* w = reinterpret_cast<const unsigned char*>(word);

  if (m_nMode == kNormalising) {
    while (n >= 2) {
      if (chars::IsLeadByte(w[n - 1])) {
        if (!InFullWidthDelimiters(w + n - 2, 2)) break;
        n -= 2;
      } else {
        if (!IsAsciiDelimiter(w[n - 1])) break;
        n -= 1;
      }
    }
  }

  // The word's codes without tabs; a word whose last character is a tab
  // is inserted but gets no id.
  std::vector<uint16_t>& codes = m_pBuild->tree.WordCodes();
  codes.clear();
  bool lastIsTab = false;
  for (size_t p = 0; p < n;) {
    int32_t len = 1;
    const int32_t code = m_nMode == kByte ? w[p] : NextChar(word, p, n, len);
    p += len;
    lastIsTab = code == 9;
    if (lastIsTab) continue;
    m_pBuild->Count(code);
    codes.push_back(static_cast<uint16_t>(code));
  }
  if (codes.empty()) return -1;
  bool added = false;
  const int32_t result = m_pBuild->tree.Insert(codes.data(), codes.size(), !lastIsTab, id, added);
  if (added) ++m_nWordCount;
  return result;
}

namespace {

void PrintProgress(const CPDAT::ImportProgress& progress, uint64_t count, const char* word, size_t length) {
  if (progress) progress(static_cast<int32_t>(count), word, length);
  else std::printf("%d\t%.*s Completed!\r", static_cast<int32_t>(count), static_cast<int>(length), word);
}

}  // namespace

int32_t CPDAT::ImportWordList(const char* path, const CPDAT* filter) {
  InputFile in;
  if (!in.Open(path)) return 0;
  std::FILE* fp = in.Stream();
  ResetBuild();
  // In byte mode the whole list is kept and sorted into the tree at once;
  // the progress lines then come out once it is read, the same lines.
  const bool batch = m_nMode == kByte && m_pBuild;
  PDATWordBatch words;
  long long bytes = 0;
  if (batch && platform::FileSize(fp, bytes) && bytes > 0) words.Reserve(static_cast<size_t>(bytes));
  m_ImportSummary = ImportSummary();
  // Batch lines whose line number is not the previous one's plus one, as
  // (batch index, line number): enough to name the first line of a repeat.
  std::vector<std::pair<size_t, int64_t>> lineJumps;
  PDATBuildMeter meter;
  char line[3072];
  while (in.Gets(line, sizeof line)) {
    meter.Word();
    const int64_t lineNo = m_ImportSummary.Piece(in.PieceEndsLine(), sizeof line);
    // The first token, as "%s" would take it.
    const char* rest = line;
    std::string_view token;
    if (!text_fields::NextWord(rest, token)) {
      m_ImportSummary.Note("blank: skipped", lineNo);
      continue;
    }
    char* p = line + (token.data() - line);
    char* e = p + token.size();
    *e = '\0';
    p += text_fields::SkipBom(p) - p;
    if (filter && filter->Search(p) >= 0) {
      m_ImportSummary.Note("known to the filter: skipped", lineNo);
      continue;
    }
    if (!batch) {
      const int32_t before = GetWordCount();
      const int32_t id = AddWord(p, before);
      if (id < 0) m_ImportSummary.Note("without a character: skipped", lineNo);
      else if (id < before) m_ImportSummary.Note("repeating an earlier word", lineNo);
      if (m_nWordCount % 100 == 0) PrintProgress(m_ImportProgress, m_nWordCount, p, std::strlen(p));
      continue;
    }
    const size_t skipped = text_fields::SkipBom(p) - p;
    const unsigned char* w = reinterpret_cast<const unsigned char*>(p + skipped);
    const size_t n = static_cast<size_t>(e - p) - skipped;
    if (n == 0) m_ImportSummary.Note("without a character: skipped", lineNo);
    PDATBuildState& state = *m_pBuild;
    for (size_t k = 0; k < n; ++k) ++state.codeCounts[w[k]];
    const size_t index = words.Lines();
    const int64_t expected = lineJumps.empty() ? static_cast<int64_t>(index) + 1
                                               : lineJumps.back().second + static_cast<int64_t>(index - lineJumps.back().first);
    if (lineNo != expected) lineJumps.emplace_back(index, lineNo);
    words.Add(p, skipped, n);
  }
  if (in.Failed()) {
    // A text read in part builds no dictionary.
    m_ImportSummary.readError = in.Reason();
    ResetBuild();
    return 0;
  }
  in.Close();
  if (batch) {
    // The range of the bytes read, from their counts (zeroed when the
    // import began) rather than byte by byte.
    PDATBuildState& state = *m_pBuild;
    for (int32_t b = 0; b < 256; ++b) {
      if (state.codeCounts[static_cast<size_t>(b)] == 0) continue;
      state.minCode = std::min(state.minCode, b);
      state.maxCode = std::max(state.maxCode, b);
    }
    // Repeats are known only once the tree is built: a line whose distinct
    // count did not grow repeats an earlier word (or had no character).
    size_t index = 0, jump = 0;
    int64_t lineNo = 0;
    uint64_t before = 0;
    const uint64_t lines = words.Lines();
    meter.Stage("sorting into a tree", 0, 0);
    m_nWordCount = words.TakeTree(m_pBuild->flat, [&](uint64_t count, const char* text, size_t length) {
      if (index % 65536 == 0) meter.Stage("numbering the words", index, lines);
      if (jump < lineJumps.size() && lineJumps[jump].first == index) lineNo = lineJumps[jump++].second;
      else ++lineNo;
      const bool noCharacter = length == 0 || (length == 3 && text_fields::SkipBom(text) == text + 3);
      if (count == before && !noCharacter) m_ImportSummary.Note("repeating an earlier word", lineNo);
      before = count;
      ++index;
      if (count % 100 == 0) PrintProgress(m_ImportProgress, count, text, length);
    });
    // Remarks in the order of their first line, as a line-by-line import notes them.
    std::stable_sort(m_ImportSummary.remarks.begin(), m_ImportSummary.remarks.end(),
                     [](const ImportSummary::Remark& x, const ImportSummary::Remark& y) { return x.firstLine < y.firstLine; });
    LayOut();
  } else {
    Build();
  }
  m_ImportSummary.stored = GetWordCount();
  if (GetWordCount() == 0) {
    file_problem::NothingRead(path, nullptr, m_ImportSummary.lines, filter ? "no word outside the filter" : "no word");
  }
  return GetWordCount();
}

bool CPDAT::Build() {
  if (!m_pBuild) return true;
  m_pBuild->flat = m_pBuild->tree.TakeFlat();
  LayOut();
  return true;
}

void CPDAT::LayOut() {
  m_pBuild->AssignCodes(m_CodeIndex);
  PDATFlatTree tree = std::move(m_pBuild->flat);
  tree.MapCodes(m_CodeIndex.data());
  m_pBuild.reset();
  PDATBuildMeter meter(static_cast<uint64_t>(GetWordCount()));
  PDATLayoutResult r = LayOutTree(std::move(tree), &meter);
  m_pCells->swap(r.cells);
  m_nSize = r.size;
  CellsChanged();
}
