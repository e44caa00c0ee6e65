// Construction: AddWord fills the tree, Build lays it out in the double array.
//
// The layout is the first-fit placement in which pending nodes are taken by
// descending child count (ties: earliest in the pending list) and each node's
// children get the smallest base b >= 1 whose cells are all free. Done
// literally that is quadratic; here a priority queue replaces the list scan
// and a two-level free-cell bitmap tests 64 bases at a time, giving the same
// cells in near-linear time.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base_scan.h"
#include "build_tree.h"
#include "char_tables.h"
#include "links.h"
#include "pdat.h"
#include "platform.h"

using namespace pdat_tables;

// ---------------------------------------------------------------- the tree

void PDATBuildTree::Reset() {
  m_Parent.assign(1, -1);
  m_Code.assign(1, 0);
  m_WordId.assign(1, -1);
  m_PathCodes.clear();
  m_PathNodes.clear();
  m_Slots.assign(1024, 0);
  m_nMask = m_Slots.size() - 1;
}

void PDATBuildTree::Reserve(size_t nodes) {
  m_Parent.reserve(nodes);
  m_Code.reserve(nodes);
  m_WordId.reserve(nodes);
  size_t slots = m_Slots.size();
  while (slots < 2 * nodes) slots *= 2;
  if (slots == m_Slots.size() || NodeCount() > 1) {
    while (m_Slots.size() < slots) Grow();
    return;
  }
  m_Slots.assign(slots, 0);  // nothing to rehash yet
  m_nMask = slots - 1;
}

int32_t PDATBuildTree::Child(int32_t parent, int32_t code) {
  const uint64_t h = Hash(parent, code);
  const uint64_t tag = h >> 32 << 32;
  uint64_t i = h & m_nMask;
  while (uint64_t s = m_Slots[i]) {
    if ((s >> 32 << 32) == tag) {
      int32_t node = static_cast<int32_t>(s) - 1;
      if (m_Parent[node] == parent && m_Code[node] == code) return node;
    }
    i = (i + 1) & m_nMask;
  }
  int32_t node = NodeCount();
  m_Parent.push_back(parent);
  m_Code.push_back(static_cast<uint16_t>(code));
  m_WordId.push_back(-1);
  m_Slots[i] = tag | static_cast<uint32_t>(node + 1);
  if (static_cast<uint64_t>(NodeCount()) * 2 > m_Slots.size()) Grow();
  return node;
}

int32_t PDATBuildTree::NewChild(int32_t parent, int32_t code) {
  int32_t node = NodeCount();
  m_Parent.push_back(parent);
  m_Code.push_back(static_cast<uint16_t>(code));
  m_WordId.push_back(-1);
  Insert(Hash(parent, code), node);
  if (static_cast<uint64_t>(NodeCount()) * 2 > m_Slots.size()) Grow();
  return node;
}

void PDATBuildTree::Insert(uint64_t hash, int32_t node) {
  uint64_t i = hash & m_nMask;
  while (m_Slots[i]) i = (i + 1) & m_nMask;
  m_Slots[i] = (hash >> 32 << 32) | static_cast<uint32_t>(node + 1);
}

void PDATBuildTree::Grow() {
  std::vector<uint64_t> old;
  old.swap(m_Slots);
  m_Slots.assign(old.size() * 2, 0);
  m_nMask = m_Slots.size() - 1;
  for (uint64_t s : old) {
    if (!s) continue;
    int32_t node = static_cast<int32_t>(s) - 1;
    Insert(Hash(m_Parent[node], m_Code[node]), node);
  }
}

void PDATBuildTree::EndInsertion() {
  std::vector<uint64_t>().swap(m_Slots);
  std::vector<uint16_t>().swap(m_PathCodes);
  std::vector<int32_t>().swap(m_PathNodes);
  m_nMask = 0;
}

// ---------------------------------------------------------------- adding

void CPDAT::ResetBuild() {
  if (!m_pRoot) return;  // built already: a new set of words needs a new CPDAT
  m_pRoot->Reset();
  std::fill(m_CodeCounter.begin(), m_CodeCounter.end(), 0);
  m_nWordCount = 0;
  m_bBuilt = false;
}

int32_t CPDAT::AddWord(const char* word, int32_t id) {
  if (!m_pRoot) return -1;
  if (std::strncmp(word, "\xEF\xBB\xBF", 3) == 0) word += 3;
  size_t n = std::strlen(word);
  const unsigned char* w = reinterpret_cast<const unsigned char*>(word);

  if (m_nMode == kNormalising) {
    while (n >= 2) {
      if (w[n - 1] >= 0x80) {
        if (!InFullWidthDelimiters(w + n - 2, 2)) break;
        n -= 2;
      } else {
        if (!IsAsciiDelimiter(w[n - 1])) break;
        n -= 1;
      }
    }
  }

  PDATBuildTree& tree = *m_pRoot;
  // Steps shared with the previous word reuse its nodes; once a step creates
  // a node, the steps after it can only create nodes too.
  const size_t shared = tree.m_PathCodes.size();
  size_t step = 0;
  bool onPath = true, fresh = false;
  int32_t node = 0, result = -1;
  for (size_t p = 0; p < n;) {
    int32_t len;
    int32_t code;
    if (m_nMode == kByte) {
      code = w[p];
      len = 1;
    } else {
      code = NextChar(word, p, n, len);
    }
    p += len;
    if (code == 9) continue;
    ++m_CodeCounter[code];
    if (code < m_nMinCode) m_nMinCode = code;
    if (code > m_nMaxCode) m_nMaxCode = code;
    if (onPath && step < shared && tree.m_PathCodes[step] == code) {
      node = tree.m_PathNodes[step];
    } else {
      if (onPath) {
        onPath = false;
        tree.m_PathCodes.resize(step);
        tree.m_PathNodes.resize(step);
      }
      if (fresh) {
        node = tree.NewChild(node, code);
      } else {
        int32_t before = tree.NodeCount();
        node = tree.Child(node, code);
        fresh = node == before;
      }
      tree.m_PathCodes.push_back(static_cast<uint16_t>(code));
      tree.m_PathNodes.push_back(node);
    }
    ++step;
    if (p == n) {
      if (tree.m_WordId[node] == -1) {
        tree.m_WordId[node] = id;
        ++m_nWordCount;
      }
      result = tree.m_WordId[node];
    }
  }
  return result;
}

namespace {

// White space as the "%s" conversion sees it.
inline bool IsScanSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

int32_t CPDAT::ImportWordList(const char* path, const CPDAT* filter) {
  std::FILE* fp = std::fopen(path, "rb");
  if (!fp) return 0;
  ResetBuild();
  long long bytes = 0;
  if (m_pRoot && platform::FileSize(fp, bytes) && bytes > 0)
    m_pRoot->Reserve(static_cast<size_t>(std::min<long long>(bytes / 4, 1 << 24)) + 1024);
  m_ImportSummary = ImportSummary();
  char line[3072];
  while (std::fgets(line, sizeof line, fp)) {
    const int64_t lineNo = m_ImportSummary.Piece(line, sizeof line);
    // The first token, as "%s" would take it.
    char* p = line;
    while (IsScanSpace(*p)) ++p;
    if (!*p) {
      m_ImportSummary.Note("blank: skipped", lineNo);
      continue;
    }
    char* e = p;
    while (*e && !IsScanSpace(*e)) ++e;
    *e = '\0';
    if (std::strncmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    if (filter && filter->Search(p) >= 0) {
      m_ImportSummary.Note("known to the filter: skipped", lineNo);
      continue;
    }
    const int32_t before = GetWordCount();
    const int32_t id = AddWord(p, before);
    if (id < 0) m_ImportSummary.Note("without a character: skipped", lineNo);
    else if (id < before) m_ImportSummary.Note("repeating an earlier word", lineNo);
    if (m_nWordCount % 100 == 0) std::printf("%d\t%s Completed!\r", GetWordCount(), p);
  }
  std::fclose(fp);
  Build();
  m_ImportSummary.stored = GetWordCount();
  return GetWordCount();
}

// ---------------------------------------------------------------- layout

namespace {

// Free cells as bits (1 = free), with a summary bit per non-empty word so that
// runs of occupied cells are skipped 4096 at a time. Cells past the end are
// free; Pad keeps real words of ones there so that scans need no bounds checks.
class FreeCells {
 public:
  void Occupy(int64_t cell) {
    size_t w = static_cast<size_t>(cell >> 6);
    if (w >= m_Words.size()) Cover(w + 1);
    m_Words[w] &= ~(1ull << (cell & 63));
    if (!m_Words[w]) m_Summary[w >> 6] &= ~(1ull << (w & 63));
  }

  // Makes words 0 .. words - 1 real.
  void Pad(size_t words) {
    if (words > m_Words.size()) Cover(words);
  }

  const uint64_t* Words() const { return m_Words.data(); }

  // The 64 free bits of cells pos .. pos + 63.
  uint64_t Window(int64_t pos) const {
    size_t w = static_cast<size_t>(pos >> 6);
    unsigned s = static_cast<unsigned>(pos & 63);
    uint64_t lo = WordAt(w) >> s;
    if (s) lo |= WordAt(w + 1) << (64 - s);
    return lo;
  }

  // Smallest free cell at or after pos.
  int64_t NextFree(int64_t pos) const {
    size_t w = static_cast<size_t>(pos >> 6);
    if (w >= m_Words.size()) return pos;
    uint64_t m = m_Words[w] & (~0ull << (pos & 63));
    if (m) return static_cast<int64_t>(w * 64 + __builtin_ctzll(m));
    const int64_t end = static_cast<int64_t>(m_Words.size() * 64);
    size_t next = w + 1;
    size_t sw = next >> 6;
    if (sw >= m_Summary.size()) return end;
    uint64_t sm = m_Summary[sw] & (~0ull << (next & 63));
    while (!sm) {
      if (++sw >= m_Summary.size()) return end;
      sm = m_Summary[sw];
    }
    size_t word = sw * 64 + __builtin_ctzll(sm);
    if (word >= m_Words.size()) return end;
    return static_cast<int64_t>(word * 64 + __builtin_ctzll(m_Words[word]));
  }

 private:
  uint64_t WordAt(size_t w) const { return w < m_Words.size() ? m_Words[w] : ~0ull; }

  void Cover(size_t words) {
    size_t old = m_Words.size();
    size_t n = std::max(words, old + old / 2 + 64);
    m_Words.resize(n, ~0ull);
    m_Summary.resize((n + 63) / 64, 0);
    for (size_t w = old; w < n; ++w) m_Summary[w >> 6] |= 1ull << (w & 63);
  }

  std::vector<uint64_t> m_Words;
  std::vector<uint64_t> m_Summary;
};

struct Pending {
  uint64_t key;  // more children first, then the earlier place in the pending list
  int32_t node;
};

inline uint64_t PendingKey(int32_t childCount, int64_t place) {
  return (static_cast<uint64_t>(131071 - childCount) << 44) | static_cast<uint64_t>(place);
}

inline int64_t PendingPlace(uint64_t key) { return static_cast<int64_t>(key & ((1ull << 44) - 1)); }

// A binary min-heap on the key; replacing the top costs one sift.
class PendingHeap {
 public:
  bool Empty() const { return m_Items.empty(); }
  const Pending& Top() const { return m_Items[0]; }

  void Push(const Pending& x) {
    size_t i = m_Items.size();
    m_Items.push_back(x);
    while (i > 0) {
      size_t up = (i - 1) / 2;
      if (m_Items[up].key <= x.key) break;
      m_Items[i] = m_Items[up];
      i = up;
    }
    m_Items[i] = x;
  }

  void Pop() {
    Pending last = m_Items.back();
    m_Items.pop_back();
    if (!m_Items.empty()) SiftDown(last);
  }

  void ReplaceTop(const Pending& x) { SiftDown(x); }

 private:
  void SiftDown(const Pending& x) {
    const size_t n = m_Items.size();
    size_t i = 0;
    while (true) {
      size_t c = 2 * i + 1;
      if (c >= n) break;
      if (c + 1 < n && m_Items[c + 1].key < m_Items[c].key) ++c;
      if (x.key <= m_Items[c].key) break;
      m_Items[i] = m_Items[c];
      i = c;
    }
    m_Items[i] = x;
  }

  std::vector<Pending> m_Items;
};

}  // namespace

class PDATBuilder {
 public:
  explicit PDATBuilder(CPDAT& d) : d_(d), tree_(*d.m_pRoot) {}

  void Run() {
    tree_.EndInsertion();
    AssignCodes();
    LinkChildren();
    PlaceRoot();
    while (!pending_.Empty()) PlaceChildren(pending_.Top());
    d_.m_nCapacity = static_cast<int32_t>(cells_.size());
    cells_.resize(static_cast<size_t>(d_.m_nSize) + 1);
    if (cells_.capacity() > cells_.size() + cells_.size() / 8) cells_.shrink_to_fit();
    d_.m_pCells.swap(cells_);
  }

 private:
  void AssignCodes() {
    std::fill(d_.m_CodeIndex.begin(), d_.m_CodeIndex.end(), -1);
    std::vector<int32_t> codes;
    for (int32_t c = d_.m_nMinCode; c <= d_.m_nMaxCode; ++c)
      if (d_.m_CodeCounter[c] > 0) codes.push_back(c);
    std::stable_sort(codes.begin(), codes.end(),
                     [&](int32_t a, int32_t b) { return d_.m_CodeCounter[a] > d_.m_CodeCounter[b]; });
    for (size_t i = 0; i < codes.size(); ++i) d_.m_CodeIndex[codes[i]] = static_cast<int32_t>(i);
  }

  // Children lists in creation order, as offsets into one array.
  void LinkChildren() {
    const int32_t n = tree_.NodeCount();
    first_.assign(static_cast<size_t>(n) + 1, 0);
    for (int32_t v = 1; v < n; ++v) ++first_[tree_.m_Parent[v] + 1];
    for (int32_t v = 0; v < n; ++v) first_[v + 1] += first_[v];
    children_.resize(n > 0 ? n - 1 : 0);
    std::vector<int32_t> fill(first_.begin(), first_.end() - 1);
    for (int32_t v = 1; v < n; ++v) children_[fill[tree_.m_Parent[v]]++] = v;
    cell_.assign(n, -1);
    std::vector<int32_t>().swap(tree_.m_Parent);
  }

  int32_t ChildCount(int32_t v) const { return first_[v + 1] - first_[v]; }
  int32_t Index(int32_t v) const { return d_.m_CodeIndex[tree_.m_Code[v]]; }

  PDATCell& Cell(int64_t t) {
    if (t >= static_cast<int64_t>(cells_.size())) {
      size_t n = std::max<size_t>(static_cast<size_t>(t) + 100, cells_.size() + cells_.size() / 2);
      cells_.resize(n, PDATCell{-1, -1, -1});
    }
    return cells_[static_cast<size_t>(t)];
  }

  void Raise(int64_t t) {
    if (t > d_.m_nSize) d_.m_nSize = static_cast<int32_t>(t);
  }

  void PlaceChild(int32_t child, int64_t t, int64_t parentCell) {
    cell_[child] = static_cast<int32_t>(t);
    PDATCell& c = Cell(t);
    c.check = static_cast<int32_t>(parentCell);
    free_.Occupy(t);
    if (ChildCount(child) == 0) {
      c.base = static_cast<int32_t>(-t);
      c.value = tree_.m_WordId[child];
    }
    Raise(t);
  }

  void PlaceRoot() {
    // The layout packs the nodes densely: about one cell per node.
    size_t nodes = static_cast<size_t>(first_.size());
    cells_.assign(nodes + nodes / 16 + 256, PDATCell{-1, -1, -1});
    d_.m_nSize = 0;
    for (int32_t k = first_[0]; k < first_[1]; ++k) {
      int32_t child = children_[k];
      PlaceChild(child, Index(child), -2);
      if (ChildCount(child) > 0) pending_.Push({PendingKey(ChildCount(child), nextPlace_++), child});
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

  // Smallest base b >= 1, other than the node's own cell when it ends a word,
  // at which every child's cell is free.
  int64_t FindBase(int32_t v) {
    const int32_t* kids = &children_[first_[v]];
    const int32_t count = ChildCount(v);
    int32_t lead = 0;  // the child with the smallest dense index
    int64_t maxIndex = Index(kids[0]);
    for (int32_t k = 1; k < count; ++k) {
      if (Index(kids[k]) < Index(kids[lead])) lead = k;
      maxIndex = std::max<int64_t>(maxIndex, Index(kids[k]));
    }
    const int64_t leadIndex = Index(kids[lead]);
    const int64_t own = tree_.m_WordId[v] >= 0 ? cell_[v] : -1;

    // The lead child's cell lies past every free cell below firstFree_ and
    // past the first free pair at each child's distance from it.
    firstFree_ = free_.NextFree(firstFree_);
    int64_t start = std::max(firstFree_, 1 + leadIndex);
    shifts_.clear();
    for (int32_t k = 0; k < count; ++k) {
      if (k == lead) continue;
      int64_t d = Index(kids[k]) - leadIndex;
      start = std::max(start, FreePair(d));
      shifts_.push_back(static_cast<uint32_t>(d));
    }

    // Past the highest cell in use everything is free, so the search ends
    // with the lead cell at most two cells beyond it; the bitmap is padded
    // for the scan's reach from there.
    free_.Pad(static_cast<size_t>((d_.m_nSize + 2 + maxIndex) >> 6) + 2 + kBaseScanReach);
    BaseScan job{free_.Words(), static_cast<uint64_t>(start), shifts_.data(), shifts_.size(), leadIndex, own};
    return ScanBases(job);
  }

  // Places the children of the pending node on top and takes it off the list.
  void PlaceChildren(const Pending top) {
    const int32_t v = top.node;
    const int64_t b = FindBase(v);
    PDATCell& own = Cell(cell_[v]);
    if (tree_.m_WordId[v] < 0) {
      own.base = static_cast<int32_t>(b);
    } else {
      own.base = static_cast<int32_t>(-b);
      own.value = tree_.m_WordId[v];
    }
    for (int32_t k = first_[v]; k < first_[v + 1]; ++k) {
      int32_t child = children_[k];
      PlaceChild(child, b + Index(child), cell_[v]);
    }
    // The first child takes the node's place in the pending list; the
    // others join at the end, in order.
    const int32_t heir = children_[first_[v]];
    if (ChildCount(heir) > 0)
      pending_.ReplaceTop({PendingKey(ChildCount(heir), PendingPlace(top.key)), heir});
    else
      pending_.Pop();
    for (int32_t k = first_[v] + 1; k < first_[v + 1]; ++k) {
      int32_t child = children_[k];
      int64_t place = nextPlace_++;
      if (ChildCount(child) > 0) pending_.Push({PendingKey(ChildCount(child), place), child});
    }
  }

  CPDAT& d_;
  PDATBuildTree& tree_;
  std::vector<PDATCell, UninitAllocator<PDATCell>> cells_;
  std::vector<int32_t> first_, children_, cell_;
  std::vector<uint32_t> shifts_;  // FindBase: other children's distances from the lead
  FreeCells free_;
  int64_t firstFree_ = 0;
  std::vector<int64_t> pairFloor_ = std::vector<int64_t>(65536, 0);
  int64_t nextPlace_ = 0;
  PendingHeap pending_;
};

bool CPDAT::Build() {
  if (m_bBuilt || !m_pRoot) return true;
  PDATBuilder(*this).Run();
  m_pRoot.reset();
  m_pLinks->Assign(m_pCells.data(), m_nSize, m_CodeIndex.data(), m_nMode);
  m_bBuilt = true;
  return true;
}
