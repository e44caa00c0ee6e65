// Forward maximum-match segmentation of a text in memory: the entry points
// over segwalk::SegmentWhole (no ids) and segwalk::SegmentText.
#include <cstring>

#include "char_walks.h"
#include "segment_walk.h"

bool MaxMatchSegmentEncoded(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n,
                            std::vector<char>& out, std::vector<size_t>* tokenEnds, std::vector<int32_t>* tokenIds) {
  if (!CanSegmentEncoded(dict, encoding)) return false;
  // No token is empty and each adds one tab, so n bytes give at most 2n, plus the closing zero:
  // "abc" as three tokens takes 6 bytes and the zero goes to index 6. The buffer only grows, so
  // out.size() is not the length of the result.
  if (out.size() < 2 * n + 1 + segwalk::kSlack) out.resize(2 * n + 1 + segwalk::kSlack);
  if (!tokenIds) {
    // Room for the most tokens a text can have: no token is empty.
    if (tokenEnds) tokenEnds->resize(n);
    segwalk::TokenEndsOut w{{out.data()}, {tokenEnds ? tokenEnds->data() : nullptr}};
    // Without tokenEnds the plain text writer is passed alone, so the null ends pointer in w stays
    // out of the walk.
    if (tokenEnds) {
      segwalk::SegmentTextWhole(dict, text, n, encoding, w);
      tokenEnds->resize(static_cast<size_t>(w.ends.e - tokenEnds->data()));
    } else {
      segwalk::SegmentTextWhole(dict, text, n, encoding, w.out);
    }
    *w.out.o = '\0';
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

bool SegmentEndsEncoded(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n,
                        std::vector<uint64_t>& ends) {
  // Ends are appended behind those already there. With 5 held, n = 10 and 4 tokens found, the
  // vector grows to 15 and is cut to 9; a failed walk counts 0, which restores the old size.
  const size_t had = ends.size();
  ends.resize(had + n);
  size_t count = 0;
  const bool done = SegmentEndsEncoded(dict, encoding, text, n, ends.data() + had, count);
  ends.resize(had + count);
  return done;
}

// The caller provides room for n ends, the most that n bytes can give.
bool SegmentEndsEncoded(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n, uint64_t* ends,
                        size_t& count) {
  segwalk::EndsOut<uint64_t> w{ends};
  const bool done = segwalk::SegmentTextWhole(dict, text, n, encoding, w);
  count = done ? static_cast<size_t>(w.e - ends) : 0;
  return done;
}

int CPDAT::MaxMatchSegment(const char* text, size_t n, std::vector<char>& out, std::vector<size_t>* tokenEnds,
                            std::vector<int32_t>* tokenIds) const {
  MaxMatchSegmentEncoded(*this, TextEncoding::kBytes, text, n, out, tokenEnds, tokenIds);
  return 0;
}

int CPDAT::MaxMatchSegment(const char* text, std::vector<char>& out) const {
  // The length stops at the first zero byte; a text that contains zeros needs the overload that
  // takes n.
  return MaxMatchSegment(text, std::strlen(text), out);
}

void CPDAT::VisitTokens(const char* text, size_t n, TokenVisitor& visitor) const {
  segwalk::VisitorSink sink{visitor};
  segwalk::SegmentText(*this, text, n, TextEncoding::kBytes, sink);
}

// Ready() comes first because it makes the links on first use. A base of 0 is where the two tests
// part: Search takes it as a word end, while segmentation's test wants a base below 0.
bool CPDAT::WalkMissesAreSearchMisses() const { return m_pLinks->Ready() && !m_pLinks->HasZeroBase(); }
