#include "char_walks.h"

#include "segment_walk.h"

bool CanSegmentEncoded(const CPDAT& dict, TextEncoding encoding) {
  return PDATWalkAccess::CanReadEncoded(dict, encoding);
}

bool MaxMatchSegmentEncoded(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n,
                            std::vector<char>& out, std::vector<size_t>* tokenEnds, std::vector<int32_t>* tokenIds) {
  if (!CanSegmentEncoded(dict, encoding)) return false;
  if (out.size() < 2 * n + 1 + segwalk::kSlack) out.resize(2 * n + 1 + segwalk::kSlack);
  if (tokenEnds) tokenEnds->clear();
  if (tokenIds) tokenIds->clear();
  segwalk::BufferSink sink{out.data(), text + n, tokenEnds, tokenIds};
  PDATWalkAccess::WithEncodedWalk(dict, encoding, [&](const auto& reader, auto cursor) {
    segwalk::SegmentRange(reader, cursor, text, n, true, segwalk::SegPoint{}, segwalk::NeverStop{}, sink);
  });
  out[sink.w] = '\0';
  return true;
}

bool VisitTokensEncoded(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n,
                        CPDAT::TokenVisitor& visitor) {
  if (!CanSegmentEncoded(dict, encoding)) return false;
  segwalk::VisitorSink sink{visitor};
  PDATWalkAccess::WithEncodedWalk(dict, encoding, [&](const auto& reader, auto cursor) {
    segwalk::SegmentRange(reader, cursor, text, n, true, segwalk::SegPoint{}, segwalk::NeverStop{}, sink);
  });
  return true;
}

std::vector<std::pair<size_t, int32_t>> CommonPrefixesEncoded(const CPDAT& dict, TextEncoding encoding,
                                                              const char* text, size_t n) {
  std::vector<std::pair<size_t, int32_t>> all = dict.CommonPrefixes(text, n);
  if (encoding == TextEncoding::kBytes) return all;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  std::vector<std::pair<size_t, int32_t>> kept;
  size_t boundary = 0;  // the first character boundary at or behind the last one looked at
  for (const auto& prefix : all) {
    while (boundary < prefix.first) boundary += EncodedCharLength(encoding, t, boundary, n, true);
    if (boundary == prefix.first) kept.push_back(prefix);
  }
  return kept;
}
