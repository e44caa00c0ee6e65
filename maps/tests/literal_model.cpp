/*
 * Computes expected results for the map build and the word conversion from plain containers. The
 * build half sorts the pairs, packs each source's distinct targets into one array with inclusive
 * ranges, and writes everything as little-endian integers. The conversion half walks a writable
 * copy of the text, copies ^^ spans as they are, and sends the stretches between them through the
 * dictionary and the map.
 */
#include "literal_model.h"

#include <algorithm>
#include <cstring>

#include "pdat.h"

namespace model {

namespace {

struct Pair {
  int32_t target, source;
};

// Ordering by source and then target puts duplicates next to each other, which the packing in
// BuildMapFile relies on.
bool Less(const Pair& a, const Pair& b) {
  if (a.source != b.source) return a.source < b.source;
  return a.target < b.target;
}

// badSplits is shared by the whole recursion: a pivot landing at either end of its range adds one,
// an inner one resets it. At 10 the range still open is exchange-sorted instead. Twelve distinct
// ascending pairs show it: ten splits each fix the lowest element, then positions 10 and 11 go to
// the fallback.
void QuickSort(Pair* a, int32_t low, int32_t high, int32_t& badSplits) {
  while (low < high && badSplits < 10) {
    Pair pivot = a[low];
    int32_t i = low, j = high;  // the hole starts at low
    while (i < j) {
      while (i < j && !Less(a[j], pivot)) --j;
      a[i] = a[j];
      while (i < j && !Less(pivot, a[i])) ++i;
      a[j] = a[i];
    }
    a[i] = pivot;
    int32_t p = i;
    if (p == low || p == high) ++badSplits;
    else badSplits = 0;
    QuickSort(a, low, p - 1, badSplits);
    low = p + 1;
  }
  if (badSplits >= 10 && low < high) {
    for (int32_t x = low; x <= high; ++x)
      for (int32_t y = x + 1; y <= high; ++y)
        if (Less(a[y], a[x])) std::swap(a[x], a[y]);
    badSplits = 0;
  }
}

void Put32(std::string& out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) out += static_cast<char>((u >> (8 * k)) & 0xFF);
}

}  // namespace

std::string BuildMapFile(const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  std::vector<Pair> buf;
  int32_t indexSize = 0;
  for (auto& p : pairs) {
    buf.push_back(Pair{p.second, p.first});
    indexSize = std::max(indexSize, p.first + 1);
  }
  const int32_t dataSize = static_cast<int32_t>(buf.size());
  int32_t badSplits = 0;
  if (dataSize > 0) QuickSort(buf.data(), 0, dataSize - 1, badSplits);
  std::vector<int32_t> data(dataSize, -1);
  std::vector<std::pair<int32_t, int32_t>> index(indexSize, {-1, -1});
  int32_t w = 0;
  for (int32_t i = 0; i < dataSize; ++i) {
    // Sorted pairs (1,-1) (1,2) (1,2) (4,3) give data -1, 2, 3 with ranges 0 to 1 for source 1 and
    // 2 to 2 for source 4. The repeat does not advance w, so the last data slot keeps its -1. The
    // first pair starts a run, so data[w - 1] exists whenever it is read.
    bool runStart = i == 0 || buf[i].source != buf[i - 1].source;
    if (runStart) {
      index[buf[i].source] = {w, w};
      data[w++] = buf[i].target;
    } else if (buf[i].target != data[w - 1]) {
      index[buf[i].source].second = w;
      data[w++] = buf[i].target;
    }
  }
  std::string out;
  Put32(out, dataSize);
  Put32(out, indexSize);
  for (int32_t d : data) Put32(out, d);
  for (auto& r : index) {
    Put32(out, r.first);
    Put32(out, r.second);
  }
  return out;
}

std::string Convert(const char* text, const CPDAT& dict, const std::map<int32_t, std::vector<int32_t>>& map,
                    const std::map<int32_t, std::string>& words) {
  std::string O;
  if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
  std::vector<char> work(text, text + std::strlen(text) + 1);
  std::vector<char> seg(2 * std::strlen(text) + 1);
  char* c = work.data();
  while (true) {
    while (*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n') ++c;
    if (!*c) break;
    char* L = std::strpbrk(c, "\r\n");
    char* A = std::strchr(c, '^');
    char* end = nullptr;
    if (A && A[1] == '^' && (!L || A + 2 < L)) {
      char* B = std::strchr(A + 2, '^');
      if (B && B[1] == '^') {
        if (A == c) {
          O.append(A + 2, B);
          c = B + 2;
          continue;
        }
        // Plain text in front of the span is converted first; the next pass then starts right at
        // the marker and copies the span.
        end = A;
      }
    }
    if (!end) end = L ? L : c + std::strlen(c);
    char saved = *end;
    *end = '\0';
    dict.MaxMatchSegment(c, seg);
    std::string P;
    for (char* t = std::strtok(seg.data(), "\t"); t; t = std::strtok(nullptr, "\t")) {
      int32_t i = dict.Search(t);
      if (i >= 0) {
        P = t;
        auto m = map.find(i);
        if (m != map.end() && !m->second.empty()) {
          int32_t g = *std::min_element(m->second.begin(), m->second.end());
          auto w = words.find(g);
          if (w != words.end()) O += w->second;
          continue;
        }
      }
      if (static_cast<unsigned char>(t[0]) >= 0x80) {
        // Neighbouring unmatched non-ASCII tokens share one pair of markers: after "^^A^^" the
        // closing marker is cut, so B makes it "^^AB^^".
        if (P == "^^") O.erase(O.size() < 2 ? 0 : O.size() - 2);  // a "^^" word may have added less
        else O += "^^";
        O += t;
        O += "^^";
        P = "^^";
      } else {
        O += t;
        P = t;
      }
    }
    *end = saved;
    // Only this one character is kept; the whitespace skip of the next pass drops the \n of a \r\n
    // and any indentation.
    if (saved == '\r' || saved == '\n') O += saved;
    c = end;
    if (!*c) break;
  }
  return O;
}

}  // namespace model
