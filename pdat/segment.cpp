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

void CPDAT::VisitTokens(const char* text, size_t n, TokenVisitor& visitor) const {
  segwalk::VisitorSink sink{visitor};
  PDATWalkAccess::WithWalk(*this, [&](const auto& reader, auto cursor) {
    segwalk::SegmentRange(reader, cursor, text, n, true, segwalk::SegPoint{}, segwalk::NeverStop{}, sink);
  });
}

int CPDAT::MaxMatchSegment(const char* text, std::vector<char>& out) const {
  return MaxMatchSegment(text, std::strlen(text), out);
}
