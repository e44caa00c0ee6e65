/*
 * Reads a saved unigram file back into CUnigram, checking its length against its header first.
 */
#include <cstdio>
#include <vector>

#include "binary_reader.h"
#include "unigram.h"

bool CUnigram::Load(const char* path) {
  BinaryReader in;
  if (!in.Open(path, false)) return false;
  // The length is checked against the header before anything is allocated.
  const long long length = in.Length();
  int32_t header[3] = {0, 0, 0};
  std::vector<int32_t> table;
  bool ok = false;
  if (length >= ExpectedFileBytes(0) && in.Read(header, 3) && header[1] >= 0 &&
      length == ExpectedFileBytes(header[1])) {
    ok = in.ReadInto(table, static_cast<size_t>(header[1]) + 1);
  }
  in.Close();
  if (!ok) return false;
  // Members change only after the whole table was read, so a failed load keeps the old contents.
  m_nCount = header[0];
  m_nMaxID = header[1];
  m_nTotalFreq = static_cast<uint32_t>(header[2]);
  m_pFreq.swap(table);
  return true;
}
