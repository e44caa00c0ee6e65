// Forward maximum-match segmentation of a text in memory.
#include <cstring>

#include "segment_walk.h"

int CPDAT::MaxMatchSegment(const char* text, size_t n, std::vector<char>& out, std::vector<size_t>* tokenEnds,
                            std::vector<int32_t>* tokenIds) const {
  if (out.size() < 2 * n + 1 + segwalk::kSlack) out.resize(2 * n + 1 + segwalk::kSlack);
  if (tokenEnds) tokenEnds->clear();
  if (tokenIds) tokenIds->clear();
  segwalk::BufferSink sink{out.data(), text + n, tokenEnds, tokenIds};
  PDATWalkAccess::WithWalk(*this, [&](const auto& reader, auto cursor) {
    segwalk::SegmentRange(reader, cursor, text, n, true, segwalk::SegPoint{}, segwalk::NeverStop{}, sink);
  });
  out[sink.w] = '\0';
  return 0;
}

namespace {

// Gathers a token's bytes (the walk puts them in pieces, all from the text)
// and hands the token over at its id.
struct VisitorSink {
  CPDAT::TokenVisitor& visitor;
  const char* begin = nullptr;
  size_t length = 0;
  void Put(const char* src, size_t len) {
    if (length == 0) begin = src;
    length += len;
  }
  void Tab() {}
  void Id(int32_t id) {
    visitor.Token(begin, length, id);
    length = 0;
  }
};

}  // namespace

void CPDAT::VisitTokens(const char* text, size_t n, TokenVisitor& visitor) const {
  VisitorSink sink{visitor};
  PDATWalkAccess::WithWalk(*this, [&](const auto& reader, auto cursor) {
    segwalk::SegmentRange(reader, cursor, text, n, true, segwalk::SegPoint{}, segwalk::NeverStop{}, sink);
  });
}

int CPDAT::MaxMatchSegment(const char* text, std::vector<char>& out) const {
  return MaxMatchSegment(text, std::strlen(text), out);
}
