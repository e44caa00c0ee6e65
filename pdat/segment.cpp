// Forward maximum-match segmentation.
#include <cstring>

#include "decode.h"
#include "file_read.h"
#include "links.h"
#include "output_file.h"
#include "pdat.h"
#include "platform.h"

namespace {

// " \t-_,.:/~#%^*()": the bytes that end an ASCII run of an unknown character.
struct SegDelimiters {
  bool is[256];
  constexpr SegDelimiters() : is() {
    for (const char* p = " \t-_,.:/~#%^*()"; *p; ++p) is[static_cast<unsigned char>(*p)] = true;
  }
};
constexpr SegDelimiters kSegDelimiters;

inline bool IsSegDelimiter(unsigned char b) { return kSegDelimiters.is[b]; }

// The walk in one mode; cells is null when the dictionary holds none.
template <int Mode>
void SegmentWalk(const CPDAT& d, const PDATCell* cells, const int32_t* codeIndex, int64_t size, const char* text,
                 size_t n, std::vector<char>& out, std::vector<size_t>* ends, std::vector<int32_t>* ids) {
  // Every input byte is copied once and at most one tab follows each, so
  // 2n + 1 bytes always suffice (sizes are 64-bit: any text length works).
  if (out.size() < 2 * n + 1) out.resize(2 * n + 1);
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  char* o = out.data();
  size_t w = 0;
  if (ends) ends->clear();
  if (ids) ids->clear();
  // Ends a token; the text position behind it is the bytes copied so far.
  // This walk does not tell ids: -1 (the caller asks SearchN).
  auto tab = [&] {
    if (ends) ends->push_back(w - ends->size());
    if (ids) ids->push_back(-1);
    o[w++] = '\t';
  };
  auto emit = [&](size_t from, size_t len) {
    std::memcpy(o + w, text + from, len);
    w += len;
    tab();
  };
  // A character that begins no word takes a following run of plain ASCII.
  auto extend = [&](size_t& p) {
    while (p < n && t[p] < 0x80 && !IsSegDelimiter(t[p])) o[w++] = text[p++];
  };

  const bool ready = cells != nullptr;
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
    int32_t code = DecodeChar<Mode>(d, text, p, n, len);
    const size_t start = p;
    p += len;
    const int32_t index = ready ? codeIndex[code] : -1;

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
      tab();
      m = 0;
      b = 0;
      c = -2;
      s = p;
      continue;
    }

    const int64_t cell = b + index;
    if (cell < 0 || cell > size || cells[cell].check != c) {
      if (m > 0) {
        emit(s, m);
        p = s + m;
      } else {
        std::memcpy(o + w, text + start, len);
        w += len;
        if (len == 1 && t[start] < 0x80 && !IsSegDelimiter(t[start])) extend(p);
        tab();
      }
      b = 0;
      c = -2;
      m = 0;
      s = p;
      continue;
    }

    const int64_t B = cells[cell].base;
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
}

// Where the fast walk writes. BufferSink: one buffer that holds the whole
// output with kSlack bytes to spare, so that short tokens are copied with
// one fixed-size move. FileSink: a reused buffer written out whenever full.
constexpr size_t kSlack = 16;

struct BufferSink {
  char* o;
  const char* textEnd;
  std::vector<size_t>* ends;  // the text position behind each token, if wanted
  std::vector<int32_t>* ids;  // each token's word id from the walk, if wanted
  size_t w = 0;
  void Put(const char* src, size_t len) {
    if (len <= kSlack && src + kSlack <= textEnd) std::memcpy(o + w, src, kSlack);
    else std::memcpy(o + w, src, len);
    w += len;
  }
  void Byte(char c) { o[w++] = c; }
  void Tab() {
    if (ends) ends->push_back(w - ends->size());
    o[w++] = '\t';
  }
  void Id(int32_t id) {
    if (ids) ids->push_back(id);
  }
};

struct FileSink {
  char* o;
  size_t cap;
  std::FILE* fp;
  size_t w = 0;
  void Flush() {
    std::fwrite(o, 1, w, fp);
    w = 0;
  }
  void Put(const char* src, size_t len) {
    while (len > cap - w) {
      const size_t k = cap - w;
      std::memcpy(o + w, src, k);
      w += k;
      src += k;
      len -= k;
      Flush();
    }
    std::memcpy(o + w, src, len);
    w += len;
  }
  void Byte(char c) {
    if (w == cap) Flush();
    o[w++] = c;
  }
  void Tab() { Byte('\t'); }
  void Id(int32_t) {}
};

// The walk of modes 0 and 1 over the links: the same steps as SegmentWalk,
// with single bytes indexed through the folded byte table.
template <int Mode, class Sink>
void FastSegmentWalk(const PDATLinks& links, const PDATCell* cells, const int32_t* codeIndex, uint64_t size,
                     const char* text, size_t n, Sink& sink) {
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  const uint64_t* link = links.Data();
  const int32_t* byteIndex = links.PlainByteIndex();
  // The cell of the word the m bytes from s make up; -1 when m is the first
  // character only.
  int64_t wordCell = -1;
  auto emit = [&](size_t from, size_t len) {
    sink.Put(text + from, len);
    sink.Tab();
    sink.Id(wordCell >= 0 ? cells[wordCell].value : -1);
  };
  // A character that begins no word takes a following run of plain ASCII.
  auto extend = [&](size_t& p) {
    size_t q = p;
    while (q < n && t[q] < 0x80 && !IsSegDelimiter(t[q])) ++q;
    if (q > p) sink.Put(text + p, q - p);
    p = q;
  };

  size_t p = 0, s = 0, m = 0;
  uint64_t b = 0;
  uint32_t c = static_cast<uint32_t>(-2);
  while (true) {
    if (p >= n) {
      if (s >= n || m == 0) break;
      if (p == n) {
        emit(s, m);
        s += m;
        p = s;
        m = 0;
        wordCell = -1;
        b = 0;
        c = static_cast<uint32_t>(-2);
      }
      if (p >= n) break;
    }
    const size_t start = p;
    const unsigned lead = t[p];
    int32_t index;
    size_t len;
    if (Mode == CPDAT::kDoubleByte && lead >= 0x80 && p + 1 != n) {
      index = codeIndex[lead * 256 + t[p + 1]];
      len = 2;
    } else {
      index = byteIndex[lead];
      len = 1;
    }
    p += len;

    if (index != -1) {
      const uint64_t cell = b + static_cast<uint32_t>(index);
      const uint64_t e = cell <= size ? link[cell] : 0;
      if (cell <= size && static_cast<uint32_t>(e) == c) {
        c = static_cast<uint32_t>(cell);
        b = static_cast<uint64_t>(PDATLinks::Base(e));
        if (PDATLinks::Negative(e)) {
          m = p - s;
          wordCell = static_cast<int64_t>(cell);
          if (b == cell) {  // a word with no continuation
            emit(s, m);
            b = 0;
            c = static_cast<uint32_t>(-2);
            s = p;
            m = 0;
            wordCell = -1;
          }
        } else if (m == 0) {
          m = len;
        }
        continue;
      }
      // The walk ends here.
      if (m > 0) {
        emit(s, m);
        p = s + m;
      } else {
        sink.Put(text + start, len);
        if (len == 1 && lead < 0x80 && !IsSegDelimiter(lead)) extend(p);
        sink.Tab();
        sink.Id(-1);
      }
      wordCell = -1;
      b = 0;
      c = static_cast<uint32_t>(-2);
      m = 0;
      s = p;
      continue;
    }

    // A character without index.
    if (m > 0) emit(s, m);
    s += m;
    b = 0;
    c = static_cast<uint32_t>(-2);
    m = 0;
    wordCell = -1;
    if (s < start) {  // the walk went past the longest word: read those bytes again
      p = s;
      continue;
    }
    sink.Put(text + start, len);
    if (len == 1 && !IsSegDelimiter(lead)) extend(p);
    sink.Tab();
    sink.Id(-1);
    s = p;
  }
}

}  // namespace

int CPDAT::MaxMatchSegment(const char* text, size_t n, std::vector<char>& out, std::vector<size_t>* tokenEnds,
                            std::vector<int32_t>* tokenIds) const {
  const PDATCell* cells = m_pCells.empty() ? nullptr : m_pCells.data();
  const int32_t* index = m_CodeIndex.data();
  if (m_pLinks->Ready()) {
    const uint64_t size = static_cast<uint64_t>(m_nSize);
    if (out.size() < 2 * n + 1 + kSlack) out.resize(2 * n + 1 + kSlack);
    if (tokenEnds) tokenEnds->clear();
    if (tokenIds) tokenIds->clear();
    BufferSink sink{out.data(), text + n, tokenEnds, tokenIds};
    if (m_nMode == kByte) FastSegmentWalk<kByte>(*m_pLinks, cells, index, size, text, n, sink);
    else FastSegmentWalk<kDoubleByte>(*m_pLinks, cells, index, size, text, n, sink);
    out[sink.w] = '\0';
    return 0;
  }
  switch (m_nMode) {
    case kByte: SegmentWalk<kByte>(*this, cells, index, m_nSize, text, n, out, tokenEnds, tokenIds); break;
    case kDoubleByte: SegmentWalk<kDoubleByte>(*this, cells, index, m_nSize, text, n, out, tokenEnds, tokenIds); break;
    default: SegmentWalk<kNormalising>(*this, cells, index, m_nSize, text, n, out, tokenEnds, tokenIds); break;
  }
  return 0;
}

int CPDAT::MaxMatchSegment(const char* text, std::vector<char>& out) const {
  return MaxMatchSegment(text, std::strlen(text), out);
}

float CPDAT::SegmentFile(const char* input, const char* output) {
  char* text = nullptr;
  int64_t n = ReadWholeFile(input, &text);
  if (n <= 0) {
    delete[] text;
    return 0;
  }
  OutputFile out;
  if (!out.Open(output, true)) {
    delete[] text;
    return -1;
  }
  std::FILE* fp = out.Stream();
  double begin = platform::MonotonicMillis();
  const size_t len = std::strlen(text);  // only the bytes before a first zero byte
  if (m_pLinks->Ready()) {
    // The output goes out through one reused buffer of a fixed size: a whole
    // output buffer would cost a page fault per 4 KiB of it.
    constexpr size_t kChunk = size_t{1} << 20;
    if (m_pSegBuf.size() < kChunk) m_pSegBuf.resize(kChunk);
    FileSink sink{m_pSegBuf.data(), m_pSegBuf.size(), fp};
    const uint64_t size = static_cast<uint64_t>(m_nSize);
    if (m_nMode == kByte) FastSegmentWalk<kByte>(*m_pLinks, m_pCells.data(), m_CodeIndex.data(), size, text, len, sink);
    else FastSegmentWalk<kDoubleByte>(*m_pLinks, m_pCells.data(), m_CodeIndex.data(), size, text, len, sink);
    sink.Byte('\n');
    sink.Flush();
  } else {
    MaxMatchSegment(text, len, m_pSegBuf);
    std::fwrite(m_pSegBuf.data(), 1, std::strlen(m_pSegBuf.data()), fp);
    std::fputc('\n', fp);
  }
  m_nSegBufSize = static_cast<int32_t>(std::min<size_t>(m_pSegBuf.size(), INT32_MAX));
  double end = platform::MonotonicMillis();
  delete[] text;
  if (!out.Commit()) return -1;
  return static_cast<float>(n) / (static_cast<float>(end - begin) / 1000.0f) / 1000.0f;
}
