// Forward maximum-match segmentation.
#include <cstring>

#include "file_read.h"
#include "pdat.h"
#include "platform.h"

namespace {

// " \t-_,.:/~#%^*()": the bytes that end an ASCII run of an unknown character.
inline bool IsSegDelimiter(unsigned char b) {
  static const bool* table = [] {
    static bool t[256] = {};
    for (const char* p = " \t-_,.:/~#%^*()"; *p; ++p) t[static_cast<unsigned char>(*p)] = true;
    return t;
  }();
  return table[b];
}

}  // namespace

int CPDAT::MaxMatchSegment(const char* text, std::vector<char>& out) const {
  return MaxMatchSegment(text, std::strlen(text), out);
}

int CPDAT::MaxMatchSegment(const char* text, size_t n, std::vector<char>& out,
                           std::vector<size_t>* tokenEnds) const {
  // Every input byte is copied once and at most one tab follows each, so
  // 2n + 1 bytes always suffice (sizes are 64-bit: any text length works).
  if (out.size() < 2 * n + 1) out.resize(2 * n + 1);
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  char* o = out.data();
  size_t w = 0;
  if (tokenEnds) tokenEnds->clear();
  auto endToken = [&](size_t at) {
    o[w++] = '\t';
    if (tokenEnds) tokenEnds->push_back(at);
  };
  auto emit = [&](size_t from, size_t len) {
    std::memcpy(o + w, text + from, len);
    w += len;
    endToken(from + len);
  };
  // A character that begins no word takes a following run of plain ASCII.
  auto extend = [&](size_t& p) {
    while (p < n && t[p] < 0x80 && !IsSegDelimiter(t[p])) o[w++] = text[p++];
  };

  const bool ready = !m_pCells.empty();
  size_t p = 0, s = 0, m = 0;
  int64_t b = 0, c = -2;
  while (true) {
    if (p >= n) {
      if (s >= n || m == 0) break;
      if (p == n) {
        emit(s, m);
        s += m;
        p = s;
        m = 0;
        b = 0;
        c = -2;
      }
      if (p >= n) break;
    }
    int32_t len;
    int32_t code = NextChar(text, p, n, len);
    const size_t start = p;
    p += len;
    const int32_t index = ready ? m_CodeIndex[code] : -1;

    if (index == -1) {
      if (m > 0) emit(s, m);
      s += m;
      if (s < start) {  // the walk went past the longest word: read those bytes again
        p = s;
        m = 0;
        b = 0;
        c = -2;
        continue;
      }
      std::memcpy(o + w, text + start, len);
      w += len;
      if (len == 1 && !IsSegDelimiter(t[start])) extend(p);
      endToken(p);
      m = 0;
      b = 0;
      c = -2;
      s = p;
      continue;
    }

    const int64_t cell = b + index;
    if (cell < 0 || cell > m_nSize || m_pCells[cell].check != c) {
      if (m > 0) {
        emit(s, m);
        p = s + m;
      } else {
        std::memcpy(o + w, text + start, len);
        w += len;
        if (len == 1 && t[start] < 0x80 && !IsSegDelimiter(t[start])) extend(p);
        endToken(p);
      }
      b = 0;
      c = -2;
      m = 0;
      s = p;
      continue;
    }

    const int64_t B = m_pCells[cell].base;
    c = cell;
    if (B < 0) {
      m = p - s;
      if (-B == cell) {
        emit(s, m);
        b = 0;
        c = -2;
        s = p;
        m = 0;
      } else {
        b = -B;
      }
    } else {
      if (m == 0) m = len;
      b = B;
    }
  }
  o[w] = '\0';
  return 0;
}

float CPDAT::SegmentFile(const char* input, const char* output) {
  char* text = nullptr;
  int64_t n = ReadWholeFile(input, &text);
  if (n <= 0) {
    delete[] text;
    return 0;
  }
  std::FILE* fp = std::fopen(output, "wt");
  if (!fp) {
    delete[] text;
    return 0;
  }
  double begin = platform::MonotonicMillis();
  const size_t len = std::strlen(text);  // only the bytes before a first zero byte
  MaxMatchSegment(text, len, m_pSegBuf);
  m_nSegBufSize = static_cast<int32_t>(std::min<size_t>(m_pSegBuf.size(), INT32_MAX));
  std::fwrite(m_pSegBuf.data(), 1, std::strlen(m_pSegBuf.data()), fp);
  std::fputc('\n', fp);
  double end = platform::MonotonicMillis();
  delete[] text;
  std::fclose(fp);
  return static_cast<float>(n) / (static_cast<float>(end - begin) / 1000.0f) / 1000.0f;
}
