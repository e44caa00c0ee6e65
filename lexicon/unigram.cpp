#include "unigram.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "file_problem.h"
#include "input_file.h"
#include "output_file.h"
#include "pdat.h"
#include "text_fields.h"

namespace {

bool WriteInt(std::FILE* fp, int32_t v) { return std::fwrite(&v, 4, 1, fp) == 1; }

// "重复" and "选择" in GBK, like the words beside them.
const char kRepeated[] = "\xD6\xD8\xB8\xB4";
const char kChosen[] = "\xD1\xA1\xD4\xF1";

}  // namespace

int32_t CUnigram::ImportText(const char* path, const CPDAT* pPDAT) {
  if (!pPDAT) return 0;
  m_strReportError.clear();
  InputFile in;
  if (!in.Open(path)) return 0;
  std::string reportName = std::string(path) + ".log";
  OutputFile reportFile;
  if (!reportFile.Open(reportName, true)) {
    m_strReportError = std::strerror(errno);
    return 0;
  }
  std::FILE* report = reportFile.Stream();
  // Word and frequency carry over from line to line.
  char word[1024] = {};
  int32_t freq = 0;
  m_nTotalFreq = 0;
  m_nMaxID = pPDAT->GetSize();
  m_pFreq.assign(static_cast<size_t>(m_nMaxID) + 1, 0);
  uint32_t count = 0;
  char line[1024];
  long long lineNo = 1;
  m_ImportSummary = ImportSummary();
  while (in.Gets(line, sizeof line)) {
    const int64_t physical = m_ImportSummary.Piece(in.PieceEndsLine(), sizeof line);
    const char* p = line;
    if (!text_fields::NextWord(p, word)) m_ImportSummary.Note("blank: the word before counted again", physical);
    else if (!text_fields::NextInt(p, freq)) m_ImportSummary.Note("without a frequency: the one before used", physical);
    int32_t id = pPDAT->Search(word);
    if (id < 0 || id > m_nMaxID) ++m_ImportSummary.unknown;
    if (id >= 0 && id <= m_nMaxID) {
      int32_t& entry = m_pFreq[static_cast<size_t>(id)];
      int32_t old = entry;
      // A zero frequency never replaces anything; of two different ones the
      // smaller wins and the conflict is reported.
      if (freq != 0 && old == 0) {
        entry = freq;
      } else if (freq != 0 && old != freq) {
        std::fprintf(report, "Word=%s:freq=%d%s%d\n", word, freq, kRepeated, old);
        if (freq < old) {
          std::fprintf(report, "Word=%s:%sfreq=%d\n", word, kChosen, freq);
          entry = freq;
        }
      }
      ++count;
      m_nTotalFreq += static_cast<uint32_t>(freq);
    }
    if (lineNo % 100 == 0) std::printf("Line %lld completed!\n", lineNo);
    ++lineNo;
  }
  if (in.Failed()) {
    m_ImportSummary.readError = in.Reason();
    m_nTotalFreq = 0;
    m_pFreq.assign(m_pFreq.size(), 0);
    return 0;
  }
  if (count == 0) file_problem::NothingRead(path, nullptr, m_ImportSummary.lines, "no word of the dictionary");
  // A report that cannot be written fails the import, as one that cannot be
  // created does.
  if (!reportFile.Commit()) {
    m_strReportError = std::strerror(errno);
    return 0;
  }
  m_nCount = static_cast<int32_t>(count);
  m_ImportSummary.stored = count;
  return m_nCount;
}

bool CUnigram::Save(const char* path) const {
  OutputFile out;
  if (!out.Open(path)) return false;
  std::FILE* fp = out.Stream();
  WriteInt(fp, m_nCount);
  WriteInt(fp, m_nMaxID);
  WriteInt(fp, static_cast<int32_t>(m_nTotalFreq));
  // Before any import the table is absent: its one entry is written as 0.
  size_t entries = static_cast<size_t>(m_nMaxID) + 1;
  size_t held = m_pFreq.size() < entries ? m_pFreq.size() : entries;
  std::fwrite(m_pFreq.data(), 4, held, fp);
  for (size_t i = held; i < entries; ++i) WriteInt(fp, 0);
  return out.Commit();
}
