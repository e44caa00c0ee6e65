/*
 * Builds a table of part-of-speech tags per word id from text and writes it to disk. ImportText
 * parses the lines, finds each word's id in the trie and collects one record per known word;
 * BuildTable sorts and merges them into the entry array and the ranges that point into it. Save
 * then writes the counts and both arrays in the order Load reads them.
 */
#include "pos.h"

#include <algorithm>
#include <cstdio>

#include "daily_log.h"
#include "file_problem.h"
#include "input_file.h"
#include "output_file.h"
#include "pdat.h"
#include "text_fields.h"

int32_t CPOS::ImportText(const char* path, const CPDAT* pPDAT) {
  if (!pPDAT) return 0;
  InputFile in;
  if (!in.Open(path)) return 0;
  std::vector<POSRecord> records;
  // The word carries over to a line that has none.
  char word[1024] = {};
  m_nEntryCount = 0;
  char line[1024];
  long long lineNo = 0;
  m_ImportSummary = ImportSummary();
  while (in.Gets(line, sizeof line)) {
    ++lineNo;
    const int64_t physical = m_ImportSummary.Piece(in.PieceEndsLine(), sizeof line);
    int32_t tag = 0, freq = 0;
    const char* p = line;
    if (!text_fields::NextWord(p, word)) {
      m_ImportSummary.Note("blank: the word before used again", physical);
    } else if (text_fields::NextInt(p, tag)) {
      // 300 is noted and stored as 44, -1 as 255.
      if (tag < 0 || tag > 255) m_ImportSummary.Note(kTagOutOfRange, physical);
      text_fields::NextInt(p, freq);
    } else {
      while (text_fields::IsSpace(*p)) ++p;
      // A line that ends after its word keeps tag 0 without a note; only leftover text is noted.
      if (*p) m_ImportSummary.Note(kTagNotNumber, physical);
    }
    int32_t id = pPDAT->Search(word);
    uint8_t tagByte = static_cast<uint8_t>(tag & 0xFF);
    if (lineNo % 100 == 0)
      std::printf("Line %lld:word=%s(%d) pos=%s(%d)\n", lineNo, word, id, "", tagByte);
    if (id < 0) {
      ++m_ImportSummary.unknown;
      WriteLog(line);
      continue;
    }
    ++m_ImportSummary.stored;
    records.push_back(POSRecord{tagByte, freq, id});
  }
  if (in.Failed()) {
    m_ImportSummary.readError = in.Reason();
    return 0;
  }
  if (records.empty()) file_problem::NothingRead(path, nullptr, m_ImportSummary.lines, "no word of the dictionary");
  return BuildTable(std::move(records), pPDAT->GetSize());
}

int32_t CPOS::BuildTable(std::vector<POSRecord> records, int32_t indexSize) {
  // An id is used as a subscript of m_pIndex below, so negative ones must go first.
  records.erase(std::remove_if(records.begin(), records.end(), [](const POSRecord& r) { return r.id < 0; }),
                records.end());
  // Sorting brings equal ids, and within them equal tags, side by side, so the merge need only
  // compare with the entry written last.
  std::sort(records.begin(), records.end(), [](const POSRecord& a, const POSRecord& b) {
    return a.id != b.id ? a.id < b.id : a.tag < b.tag;
  });
  // An id at GetSize exists only when every cell ends a word; its tags are
  // kept by giving it a range rather than being dropped.
  int32_t n = indexSize < 0 ? 0 : indexSize;
  if (!records.empty() && records.back().id >= n) n = records.back().id + 1;

  m_nEntryCount = static_cast<int32_t>(records.size());
  // Sized before merging, so out cannot pass the end: ids 1, 1, 2, 2 with tags 2, 2, 1, 3 fill
  // three entries and leave the fourth at tag 255.
  m_pEntries.assign(records.size(), POSEntry{255, {0, 0, 0}, 0});
  m_nIndexSize = n;
  m_pIndex.assign(static_cast<size_t>(n), POSRange{-1, -1});

  size_t out = 0;
  // The inner loop moves i past all records of one id; out then steps to the next free entry.
  for (size_t i = 0; i < records.size(); ++out) {
    const int32_t id = records[i].id;
    POSRange& range = m_pIndex[static_cast<size_t>(id)];
    range = POSRange{static_cast<int32_t>(out), 1};
    m_pEntries[out].tag = records[i].tag;
    m_pEntries[out].freq = records[i].freq;
    for (++i; i < records.size() && records[i].id == id; ++i) {
      if (records[i].tag == m_pEntries[out].tag) {
        m_pEntries[out].freq = std::max(m_pEntries[out].freq, records[i].freq);
      } else {
        ++out;
        m_pEntries[out].tag = records[i].tag;
        m_pEntries[out].freq = records[i].freq;
        ++range.count;
      }
    }
  }
  return m_nEntryCount;
}

bool CPOS::Save(const char* path) const {
  OutputFile out;
  if (!out.Open(path)) return false;
  std::FILE* fp = out.Stream();
  std::fwrite(&m_nEntryCount, 4, 1, fp);
  std::fwrite(&m_nIndexSize, 4, 1, fp);
  // The whole array is written, which after a Load may be longer than m_nEntryCount.
  std::fwrite(m_pEntries.data(), sizeof(POSEntry), m_pEntries.size(), fp);
  std::fwrite(m_pIndex.data(), sizeof(POSRange), m_pIndex.size(), fp);
  return out.Commit();
}
