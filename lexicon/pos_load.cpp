/*
 * Reads a part-of-speech file into local vectors, checks the lengths and each range, and swaps the
 * result into the object only when all of it passed.
 */
#include <cstdio>
#include <vector>

#include "binary_reader.h"
#include "pos.h"

bool CPOS::Load(const char* path) {
  BinaryReader in;
  if (!in.Open(path, false)) return false;
  const long long length = in.Length();
  int32_t header[2] = {0, 0};
  std::vector<POSEntry> entries;
  std::vector<POSRange> index;
  bool ok = false;
  if (length >= ExpectedFileBytes(0, 0) && in.Read(header, 2) && header[0] >= 0 && header[1] >= 0) {
    // Entries fill what lies between the header and the n ranges.
    const long long entryBytes = FileRangesAt(length, header[1]) - FileEntryAt(0);
    if (length >= ExpectedFileBytes(header[0], header[1]) && entryBytes % 8 == 0) {
      ok = in.ReadInto(entries, static_cast<size_t>(entryBytes / 8)) &&
           in.ReadInto(index, static_cast<size_t>(header[1]));
      for (size_t i = 0; ok && i < index.size(); ++i) {
        const POSRange& r = index[i];
        // The sum is taken in 64 bits, since first 1 with count 2147483647 would overflow 32 bits.
        // The bound is the counted entries, not the longer array.
        ok = (r.first == -1 && r.count == -1) ||
             (r.first >= 0 && r.count >= 0 && static_cast<long long>(r.first) + r.count <= header[0]);
      }
    }
  }
  in.Close();
  if (!ok) return false;
  m_nEntryCount = header[0];
  m_nIndexSize = header[1];
  m_pEntries.swap(entries);
  m_pIndex.swap(index);
  return true;
}
