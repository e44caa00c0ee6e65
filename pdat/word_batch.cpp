#include "word_batch.h"

#include <cstring>

void PDATWordBatch::Add(const char* text, size_t skipped, size_t n) {
  if (text_.empty() && reserveBytes_) {
    text_.reserve(reserveBytes_);
    line_.reserve(reserveBytes_ / 2);
  }
  const uint64_t offset = text_.size() + skipped;
  text_.insert(text_.end(), text, text + skipped + n);
  line_.push_back(Entry(offset, skipped != 0, n));
}

uint64_t PDATWordBatch::Chunk(uint32_t line, size_t depth) const {
  const size_t n = Length(line);
  if (depth >= n) return 0;
  uint64_t x = 0;
  const size_t take = n - depth < 8 ? n - depth : 8;
  std::memcpy(&x, text_.data() + Offset(line) + depth, take);
  return __builtin_bswap64(x);  // first byte on top; the bytes not taken stay zero
}

uint64_t PDATWordBatch::TakeTree(PDATFlatTree& tree, const Progress& progress) {
  // Lines of the current level, grouped by node in node order; within a
  // group in line order, so the first line of a group is where the node
  // was made. Next to each line the 8 bytes of its word from the level's
  // 8-byte boundary on.
  std::vector<uint32_t, UninitAllocator<uint32_t>> lines, nextLines;
  std::vector<uint64_t, UninitAllocator<uint64_t>> chunks, nextChunks;
  std::vector<uint32_t> ends(1), nextEnds;  // end of each node's group
  lines.reserve(line_.size());
  for (uint32_t k = 0; k < line_.size(); ++k)
    if (Length(k) > 0) lines.push_back(k);
  chunks.resize(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) chunks[i] = Chunk(lines[i], 0);
  ends[0] = static_cast<uint32_t>(lines.size());

  // Per distinct byte of a group, in order of first appearance.
  int16_t slot[256];
  std::memset(slot, -1, sizeof slot);
  uint8_t seen[256];
  uint32_t count[256];

  // A node per byte at most; what is not used is never touched.
  tree.Reserve(text_.size() + 1);
  int32_t node = 0;  // the first node of the level
  for (size_t depth = 0; !lines.empty(); ++depth) {
    if (depth > 0 && depth % 8 == 0)
      for (size_t i = 0; i < lines.size(); ++i) chunks[i] = Chunk(lines[i], depth);
    const unsigned shift = 56 - 8 * (depth % 8);
    nextLines.resize(lines.size());
    nextChunks.resize(lines.size());
    nextEnds.clear();
    size_t out = 0, lo = 0;
    for (uint32_t hi : ends) {
      tree.StartChildren();
      if (hi - lo == 1) {  // one line: at most one child
        const uint8_t b = static_cast<uint8_t>(chunks[lo] >> shift);
        if (b == 0) {
          tree.SetWordId(node, static_cast<int32_t>(lines[lo]));
        } else {
          tree.AddNode(b);
          nextLines[out] = lines[lo];
          nextChunks[out++] = chunks[lo];
          nextEnds.push_back(static_cast<uint32_t>(out));
        }
      } else {
        int distinct = 0;
        bool endsHere = false;
        for (size_t i = lo; i < hi; ++i) {
          const uint8_t b = static_cast<uint8_t>(chunks[i] >> shift);
          if (b == 0) {
            if (!endsHere) tree.SetWordId(node, static_cast<int32_t>(lines[i]));
            endsHere = true;
            continue;
          }
          if (slot[b] < 0) {
            slot[b] = static_cast<int16_t>(distinct);
            seen[distinct] = b;
            count[distinct++] = 0;
          }
          ++count[slot[b]];
        }
        for (int k = 0; k < distinct; ++k) {
          tree.AddNode(seen[k]);
          const uint32_t c = count[k];
          count[k] = static_cast<uint32_t>(out);  // now where the child's group starts
          out += c;
          nextEnds.push_back(static_cast<uint32_t>(out));
        }
        for (size_t i = lo; i < hi; ++i) {
          const uint8_t b = static_cast<uint8_t>(chunks[i] >> shift);
          if (b == 0) continue;
          const uint32_t to = count[slot[b]]++;
          nextLines[to] = lines[i];
          nextChunks[to] = chunks[i];
        }
        for (int k = 0; k < distinct; ++k) slot[seen[k]] = -1;
      }
      lo = hi;
      ++node;
    }
    nextLines.resize(out);
    nextChunks.resize(out);
    lines.swap(nextLines);
    chunks.swap(nextChunks);
    ends.swap(nextEnds);
  }
  tree.Finish();
  decltype(lines)().swap(lines);
  decltype(lines)().swap(nextLines);
  decltype(chunks)().swap(chunks);
  decltype(chunks)().swap(nextChunks);
  std::vector<uint32_t>().swap(ends);
  std::vector<uint32_t>().swap(nextEnds);

  // A word's id is the number of distinct words whose first line comes
  // before its own; the nodes hold first lines so far.
  std::vector<int32_t> idOfLine(line_.size(), -1);
  tree.EachWordId([&](int32_t& line) { idOfLine[line] = -2; });  // a first line
  uint64_t words = 0;
  for (size_t k = 0; k < line_.size(); ++k) {
    if (idOfLine[k] == -2) idOfLine[k] = static_cast<int32_t>(words++);
    const bool skipped = (line_[k] >> 12) & 1;
    const char* text = text_.data() + Offset(static_cast<uint32_t>(k)) - (skipped ? 3 : 0);
    progress(words, text, Length(static_cast<uint32_t>(k)) + (skipped ? 3 : 0));
  }
  tree.EachWordId([&](int32_t& id) { id = idOfLine[id]; });
  decltype(text_)().swap(text_);
  decltype(line_)().swap(line_);
  return words;
}
