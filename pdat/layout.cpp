#include "layout.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base_scan.h"
#include "base_scan_floors.h"
#include "build_meter.h"
#include "free_cells.h"
#include "pending_queue.h"

namespace {

class Layout {
 public:
  Layout(PDATFlatTree&& tree, PDATBuildMeter* meter) : tree_(std::move(tree)), meter_(meter) {}

  PDATLayoutResult Run() {
    PlaceRoot();
    for (uint32_t step = 1; !pending_.Empty(); ++step) {
      PlaceChildren(pending_.Top());
      if (meter_ && step % 4096 == 0) meter_->Stage("laying out", placed_, static_cast<uint64_t>(tree_.NodeCount()));
    }
    PDATLayoutResult r;
    r.size = size_;
    tree_ = PDATFlatTree();
    cells_.resize(static_cast<size_t>(size_) + 1);
    if (cells_.capacity() > cells_.size() + cells_.size() / 8) cells_.shrink_to_fit();
    r.cells.swap(cells_);
    return r;
  }

 private:
  PDATCell& Cell(int64_t t) {
    if (t >= static_cast<int64_t>(cells_.size())) {
      Grow(std::max<size_t>(static_cast<size_t>(t) + 100, cells_.size() + cells_.size() / 8));
    }
    return cells_[static_cast<size_t>(t)];
  }

  // New cells are free: all bytes 0xFF.
  void Grow(size_t n) {
    const size_t old = cells_.size();
    cells_.resize(n);
    std::memset(static_cast<void*>(cells_.data() + old), 0xFF, (n - old) * sizeof(PDATCell));
  }

  // A word-ending node's value goes in with its cell: a cell's value plays
  // no part in whether it is free, so this is the same as writing it when
  // the node's own children are placed. Returns whether it ends a word.
  bool PlaceChild(int32_t child, int32_t count, int64_t t, int64_t parentCell) {
    PDATCell& c = Cell(t);
    c.check = static_cast<int32_t>(parentCell);
    c.value = tree_.WordId(child);
    free_.Occupy(t);
    ++placed_;
    if (count == 0) c.base = static_cast<int32_t>(-t);
    if (t > size_) size_ = static_cast<int32_t>(t);
    return c.value >= 0;
  }

  void PlaceRoot() {
    // The layout packs the nodes densely: on real lists one cell per node
    // and no hole at all, so growing is rare.
    const size_t nodes = static_cast<size_t>(tree_.NodeCount());
    Grow(nodes + nodes / 64 + 256);
    size_ = 0;
    const int32_t from = tree_.FirstChild(0), to = from + tree_.ChildCount(0);
    // The children's own children follow each other: one look-up for all.
    int32_t first = from < to ? tree_.FirstChild(from) : 0;
    for (int32_t child = from; child < to; ++child) {
      const int32_t t = tree_.Code(child), count = tree_.ChildCount(child);
      const bool endsWord = PlaceChild(child, count, t, -2);
      if (count > 0) pending_.Push({nextPlace_++, first, PDATPending::CellEnd(t, endsWord)}, count);
      first += count;
    }
  }

  // Lowest cell f at which f and f + d are both free. Cells are only ever
  // taken, never freed, so the answer only moves up and is kept per distance.
  int64_t FreePair(int64_t d) {
    int64_t f = std::max(pairFloor_[d], firstFree_);
    while (true) {
      f = free_.NextFree(f);
      uint64_t m = free_.Window(f) & free_.Window(f + d);
      if (m) {
        f += __builtin_ctzll(m);
        break;
      }
      f += 64;
    }
    pairFloor_[d] = f;
    return f;
  }

  // Children of the node: from .. to - 1.
  int64_t FindBase(const PDATPending& p, int32_t from, int32_t to) {
    int32_t lead = from;  // the child with the smallest dense index
    int64_t maxIndex = tree_.Code(from);
    for (int32_t k = from + 1; k < to; ++k) {
      if (tree_.Code(k) < tree_.Code(lead)) lead = k;
      maxIndex = std::max<int64_t>(maxIndex, tree_.Code(k));
    }
    const int64_t leadIndex = tree_.Code(lead);
    const int64_t own = p.EndsWord() ? p.Cell() : -1;
    if (from + 1 == to) {  // one child: the first free cell that gives an allowed base
      firstFree_ = free_.NextFree(firstFree_);
      int64_t lead = free_.NextFree(std::max(firstFree_, 1 + leadIndex));
      if (lead - leadIndex == own) lead = free_.NextFree(lead + 1);
      return lead - leadIndex;
    }

    // The lead child's cell lies past every free cell below firstFree_,
    // past the first free pair at each child's distance from it and past
    // the floor of the whole pattern; all three hold for the distances
    // alone, whatever the lead index.
    firstFree_ = free_.NextFree(firstFree_);
    int64_t start = firstFree_;
    shifts_.clear();
    for (int32_t k = from; k < to; ++k) {
      if (k == lead) continue;
      int64_t d = tree_.Code(k) - leadIndex;
      start = std::max(start, FreePair(d));
      shifts_.push_back(static_cast<uint32_t>(d));
    }

    // Past the highest cell in use everything is free, so the search ends
    // with the lead cell at most two cells beyond it; the bitmap is padded
    // for the scan's reach from there.
    free_.Pad(static_cast<size_t>((size_ + 2 + maxIndex) >> 6) + 2 + kBaseScanReach);
    BaseScan job{free_.Words(), static_cast<uint64_t>(start), shifts_.data(), shifts_.size(), leadIndex, own};
    return floors_.Scan(job, static_cast<uint64_t>(1 + leadIndex));
  }

  // Places the children of the pending node on top and takes it off the list.
  void PlaceChildren(const PDATPending top) {
    const int32_t from = top.first, to = from + pending_.TopCount();
    const int64_t b = FindBase(top, from, to);
    PDATCell& own = Cell(top.Cell());
    own.base = static_cast<int32_t>(top.EndsWord() ? -b : b);
    // The first child takes the node's place in the pending list; the
    // others join at the end, in order. Their own children follow each
    // other: one look-up for all.
    int32_t first = tree_.FirstChild(from);
    for (int32_t child = from; child < to; ++child) {
      const int32_t count = tree_.ChildCount(child);
      const int64_t t = b + tree_.Code(child);
      const bool endsWord = PlaceChild(child, count, t, top.Cell());
      const PDATPending entry{child == from ? top.place : nextPlace_++, first, PDATPending::CellEnd(t, endsWord)};
      if (child == from) {
        if (count > 0) pending_.ReplaceTop(entry, count);
        else pending_.Pop();
      } else if (count > 0) {
        pending_.Push(entry, count);
      }
      first += count;
    }
  }

  PDATFlatTree tree_;
  PDATBuildMeter* meter_;
  uint64_t placed_ = 1;  // nodes in their cells, the root counted
  std::vector<PDATCell, UninitAllocator<PDATCell>> cells_;
  int32_t size_ = 0;
  std::vector<uint32_t> shifts_;  // FindBase: other children's distances from the lead
  PDATFreeCells free_;
  int64_t firstFree_ = 0;
  PDATBaseFloors floors_;
  std::vector<int64_t> pairFloor_ = std::vector<int64_t>(65536, 0);
  uint32_t nextPlace_ = 0;
  PDATPendingQueue pending_;
};

}  // namespace

PDATLayoutResult LayOutTree(PDATFlatTree tree, PDATBuildMeter* meter) { return Layout(std::move(tree), meter).Run(); }
