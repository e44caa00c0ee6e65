#include <cstdio>
#include <vector>

#include "platform.h"
#include "pos.h"

bool CPOS::Load(const char* path) {
  std::FILE* fp = std::fopen(path, "rb");
  if (!fp) return false;
  long long length = -1;
  if (!platform::FileSize(fp, length)) length = -1;
  int32_t header[2] = {0, 0};
  std::vector<POSEntry> entries;
  std::vector<POSRange> index;
  bool ok = false;
  if (length >= 8 && std::fread(header, 4, 2, fp) == 2 && header[0] >= 0 && header[1] >= 0) {
    const long long entryBytes = length - 8 - 8LL * header[1];
    if (entryBytes >= 8LL * header[0] && entryBytes % 8 == 0) {
      entries.resize(static_cast<size_t>(entryBytes / 8));
      index.resize(static_cast<size_t>(header[1]));
      ok = (entries.empty() || std::fread(entries.data(), sizeof(POSEntry), entries.size(), fp) == entries.size()) &&
           (index.empty() || std::fread(index.data(), sizeof(POSRange), index.size(), fp) == index.size());
      for (size_t i = 0; ok && i < index.size(); ++i) {
        const POSRange& r = index[i];
        ok = (r.first == -1 && r.count == -1) ||
             (r.first >= 0 && r.count >= 0 && static_cast<long long>(r.first) + r.count <= header[0]);
      }
    }
  }
  std::fclose(fp);
  if (!ok) return false;
  m_nEntryCount = header[0];
  m_nIndexSize = header[1];
  m_pEntries.swap(entries);
  m_pIndex.swap(index);
  return true;
}
