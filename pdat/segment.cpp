// Forward maximum-match segmentation of a text in memory: the entry points
// over segwalk::SegmentText.
#include <cstring>

#include "char_walks.h"
#include "segment_walk.h"

bool MaxMatchSegmentEncoded(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n,
                            std::vector<char>& out, std::vector<size_t>* tokenEnds, std::vector<int32_t>* tokenIds) {
  if (!CanSegmentEncoded(dict, encoding)) return false;
  if (out.size() < 2 * n + 1 + segwalk::kSlack) out.resize(2 * n + 1 + segwalk::kSlack);
  if (!tokenEnds && !tokenIds) {
    size_t w = 0;
    segwalk::SegmentTextPlain(dict, text, n, encoding, out.data(), w);
    out[w] = '\0';
    return true;
  }
  if (tokenEnds) tokenEnds->clear();
  if (tokenIds) tokenIds->clear();
  segwalk::BufferSink sink;
  sink.o = out.data();
  sink.textEnd = text + n;
  sink.ends = tokenEnds;
  sink.ids = tokenIds;
  segwalk::SegmentText(dict, text, n, encoding, sink);
  out[sink.w] = '\0';
  return true;
}

namespace {
// Counts the bytes of the tokens: every byte is in one token, in order, so
// the count at a tab is the text position behind the token.
struct EndsSink {
  std::vector<uint64_t>& ends;
  uint64_t at = 0;
  void Put(const char*, size_t len) { at += len; }
  void Tab() { ends.push_back(at); }
  void Id(int32_t) {}
};
// The same into memory sized for the most tokens a text can have.
struct EndsArraySink {
  uint64_t* ends;
  size_t count = 0;
  uint64_t at = 0;
  void Put(const char*, size_t len) { at += len; }
  void Tab() { ends[count++] = at; }
  void Id(int32_t) {}
};
}  // namespace

bool SegmentEndsEncoded(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n,
                        std::vector<uint64_t>& ends) {
  EndsSink sink{ends};
  return segwalk::SegmentText(dict, text, n, encoding, sink);
}

bool SegmentEndsEncoded(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n, uint64_t* ends,
                        size_t& count) {
  EndsArraySink sink{ends};
  const bool done = segwalk::SegmentText(dict, text, n, encoding, sink);
  count = sink.count;
  return done;
}

int CPDAT::MaxMatchSegment(const char* text, size_t n, std::vector<char>& out, std::vector<size_t>* tokenEnds,
                            std::vector<int32_t>* tokenIds) const {
  MaxMatchSegmentEncoded(*this, TextEncoding::kBytes, text, n, out, tokenEnds, tokenIds);
  return 0;
}

int CPDAT::MaxMatchSegment(const char* text, std::vector<char>& out) const {
  return MaxMatchSegment(text, std::strlen(text), out);
}

void CPDAT::VisitTokens(const char* text, size_t n, TokenVisitor& visitor) const {
  segwalk::VisitorSink sink{visitor};
  segwalk::SegmentText(*this, text, n, TextEncoding::kBytes, sink);
}

bool CPDAT::WalkMissesAreSearchMisses() const { return m_pLinks->Ready() && !m_pLinks->HasZeroBase(); }
