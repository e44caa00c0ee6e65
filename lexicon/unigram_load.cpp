#include <cstdio>
#include <vector>

#include "platform.h"
#include "unigram.h"

bool CUnigram::Load(const char* path) {
  std::FILE* fp = std::fopen(path, "rb");
  if (!fp) return false;
  // The length is checked against the header before anything is allocated.
  long long length = -1;
  if (!platform::FileSize(fp, length)) length = -1;
  int32_t header[3] = {0, 0, 0};
  std::vector<int32_t> table;
  bool ok = false;
  if (length >= 16 && std::fread(header, 4, 3, fp) == 3 && header[1] >= 0 &&
      length == 4LL * header[1] + 16) {
    table.resize(static_cast<size_t>(header[1]) + 1);
    ok = std::fread(table.data(), 4, table.size(), fp) == table.size();
  }
  std::fclose(fp);
  if (!ok) return false;
  m_nCount = header[0];
  m_nMaxID = header[1];
  m_nTotalFreq = static_cast<uint32_t>(header[2]);
  m_pFreq.swap(table);
  return true;
}
