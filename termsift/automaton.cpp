#include "automaton.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>

namespace termsift {

namespace {

// A node waiting for its children: the terms order[lo, hi) share its path,
// which is `offset` bytes long.
struct Pending {
  std::int32_t cell;
  std::uint32_t lo, hi;
  std::uint32_t offset;
};

struct Child {
  std::uint32_t code;
  std::uint32_t lo, hi;
  std::uint32_t len;  // bytes of its character
};

// Paths and lengths are kept in 32 bits; a longer term never matches.
constexpr std::size_t kMaxTermBytes = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 1;

}  // namespace

std::uint32_t CTermAutomaton::RareCode(const std::uint8_t* p, std::size_t len) const {
  if (rareCodes_.empty()) return 0;
  auto it = rareCodes_.find(std::string_view(reinterpret_cast<const char*>(p), len));
  return it == rareCodes_.end() ? 0 : it->second;
}

void CTermAutomaton::SetSkipBounds() {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  int lo = -1, hi = -1;
  for (int b = 0; b < 0x80; ++b) {
    if (!startByte_[b]) continue;
    if (lo < 0) lo = b;
    hi = b;
  }
  if (lo < 0) {
    asciiBelow_ = asciiAbove_ = kOnes * 127;
    return;
  }
  // A byte b below 0x80 passes when 127 + hi + 1 - b and b + 127 - (lo - 1)
  // both reach 128, that is when lo <= b <= hi; neither leaves the byte.
  asciiBelow_ = kOnes * static_cast<std::uint64_t>(127 + hi + 1);
  asciiAbove_ = kOnes * static_cast<std::uint64_t>(127 - (lo - 1));
}

std::uint32_t CTermAutomaton::AddCode(const std::uint8_t* p, std::size_t len) {
  std::uint32_t* slot = nullptr;
  if (len == 1) {
    slot = &code1_[p[0]];
  } else if (scheme_ != CharScheme::kUtf8) {
    if (len == 2) slot = &code2_[static_cast<std::size_t>(p[0]) << 8 | p[1]];
  } else if (len == 2 && (p[0] & 0xE0) == 0xC0) {
    slot = &code2_[static_cast<std::size_t>(p[0] & 0x1F) << 6 | (p[1] & 0x3F)];
  } else if (len == 3 && (p[0] & 0xF0) == 0xE0) {
    slot = &code3_[static_cast<std::size_t>(p[0] & 0x0F) << 12 | static_cast<std::size_t>(p[1] & 0x3F) << 6 |
                   (p[2] & 0x3F)];
  }
  if (slot != nullptr) {
    if (*slot == 0) *slot = ++codeCount_;
    return *slot;
  }
  auto inserted = rareCodes_.try_emplace(std::string(reinterpret_cast<const char*>(p), len), 0);
  if (inserted.second) inserted.first->second = ++codeCount_;
  return inserted.first->second;
}

void CTermAutomaton::RenumberByUse(const std::vector<std::uint32_t>& uses) {
  // Frequent characters get small codes: the children of a node then lie
  // close together, and so do the cells the scan visits most.
  std::vector<std::uint32_t> byUse(codeCount_);
  for (std::uint32_t c = 0; c < codeCount_; ++c) byUse[c] = c + 1;
  std::stable_sort(byUse.begin(), byUse.end(), [&](std::uint32_t a, std::uint32_t b) { return uses[a] > uses[b]; });
  std::vector<std::uint32_t> renumber(codeCount_ + 1, 0);
  for (std::uint32_t i = 0; i < codeCount_; ++i) renumber[byUse[i]] = i + 1;
  for (auto* table : {&code1_, &code2_, &code3_}) {
    for (std::uint32_t& c : *table) c = renumber[c];
  }
  for (auto& r : rareCodes_) r.second = renumber[r.second];
  if (code3_.empty()) return;
  code3Short_.assign(code3_.size(), 0);
  bool wide = false;
  for (std::size_t i = 0; i < code3_.size(); ++i) {
    code3Short_[i] = static_cast<std::uint16_t>(std::min<std::uint32_t>(code3_[i], kWideCode));
    wide = wide || code3_[i] >= kWideCode;
  }
  if (!wide) std::vector<std::uint32_t>().swap(code3_);
}

void CTermAutomaton::Build(const std::vector<std::string>& terms, CharScheme scheme) {
  std::vector<std::string_view> views(terms.begin(), terms.end());
  Build(views, scheme);
}

void CTermAutomaton::Build(const std::vector<std::string_view>& terms, CharScheme scheme) {
  *this = CTermAutomaton();
  scheme_ = scheme;
  chars_ = CCharTable(scheme);
  const bool utf8 = scheme == CharScheme::kUtf8;
  if (utf8) {
    code2_.assign(2048, 0);
    code3_.assign(65536, 0);
  } else {
    code2_.assign(65536, 0);
  }
  auto bytes = [&](std::uint32_t id) { return reinterpret_cast<const std::uint8_t*>(terms[id].data()); };
  auto length = [&](const std::uint8_t* p, std::size_t n, std::size_t j) {
    return utf8 ? chars_.Length<true>(p, n, j) : chars_.Length<false>(p, n, j);
  };

  // Codes of every character of the terms that can match at all.
  termLength_.assign(terms.size() + 1, 0);
  std::vector<std::uint32_t> order;
  std::vector<std::uint32_t> uses(1, 0);  // per code
  std::size_t characters = 0;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const std::size_t n = terms[i].size();
    if (n == 0 || n > kMaxTermBytes) continue;
    termLength_[i + 1] = static_cast<std::uint32_t>(n);
    const std::uint8_t* p = bytes(static_cast<std::uint32_t>(i));
    if (utf8 && CCharTable::IsContinuation(p[0])) continue;
    order.push_back(static_cast<std::uint32_t>(i));
    startByte_[p[0]] = true;
    for (unsigned b = 0; b < 256; ++b) {
      if (n == 1 || b == p[1]) startPair_[(static_cast<std::size_t>(p[0]) << 8 | b) >> 6] |= 1ull << (b & 63);
    }
    for (std::size_t j = 0; j < n;) {
      std::size_t len = length(p, n, j);
      std::uint32_t code = AddCode(p + j, len);
      if (code >= uses.size()) uses.resize(code + 1, 0);
      ++uses[code];
      j += len;
      ++characters;
    }
  }
  RenumberByUse(uses);
  SetSkipBounds();
  rootNext_.assign(codeCount_ + 1, 0);

  // Terms in order of their characters, so that the terms sharing their
  // first k characters are neighbours for every k; a term comes before the
  // terms it starts.
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::uint8_t *x = bytes(a), *y = bytes(b);
    const std::size_t nx = terms[a].size(), ny = terms[b].size();
    std::size_t i = 0, k = 0;
    while (i < nx && k < ny) {
      std::size_t lx = length(x, nx, i), ly = length(y, ny, k);
      int c = std::memcmp(x + i, y + k, std::min(lx, ly));
      if (c != 0) return c < 0;
      if (lx != ly) return lx < ly;
      i += lx;
      k += ly;
    }
    return nx - i < ny - k;
  });

  // Nodes are placed breadth first, so the shallow ones that every scan
  // step touches sit together at the front. Every node's failure link leads
  // to a shallower node, already placed when the node is made.
  // Free cells (check -1) are kept in a list threaded through their own
  // unused fields: base is the next listed cell, fail the previous (-1:
  // none), out how often the cell failed as a first child (-1: not listed;
  // a cell that keeps failing leaves the list to keep searches short, and
  // can still be taken as a later child).
  const std::size_t estimate = characters + codeCount_ + 2;
  cells_.reserve(estimate);
  depth_.reserve(estimate);
  std::int32_t head = -1, tail = -1;
  auto unlink = [&](std::int32_t i) {
    Cell& c = cells_[static_cast<std::size_t>(i)];
    if (c.fail >= 0) cells_[static_cast<std::size_t>(c.fail)].base = c.base;
    else head = c.base;
    if (c.base >= 0) cells_[static_cast<std::size_t>(c.base)].fail = c.fail;
    else tail = c.fail;
    c.out = -1;
  };
  auto ensure = [&](std::size_t n) {
    std::size_t old = cells_.size();
    if (n <= old) return;
    if (n > cells_.capacity()) {
      std::size_t grown = std::max(n, cells_.capacity() + cells_.capacity() / 4);
      cells_.reserve(grown);
      depth_.reserve(grown);
    }
    cells_.resize(n);
    depth_.resize(n, 0);
    for (std::size_t i = old; i < n; ++i) {
      Cell& c = cells_[i];
      c.base = -1;
      c.fail = tail;
      c.out = 0;
      if (tail >= 0) cells_[static_cast<std::size_t>(tail)].base = static_cast<std::int32_t>(i);
      else head = static_cast<std::int32_t>(i);
      tail = static_cast<std::int32_t>(i);
    }
  };
  ensure(codeCount_ + 1);
  std::deque<Pending> queue;
  if (!order.empty()) queue.push_back({0, 0, static_cast<std::uint32_t>(order.size()), 0});
  std::vector<Child> children;
  while (!queue.empty()) {
    const Pending node = queue.front();
    queue.pop_front();
    children.clear();
    std::uint32_t k = node.lo;
    while (k < node.hi && terms[order[k]].size() == node.offset) ++k;
    while (k < node.hi) {
      const std::uint8_t* p = bytes(order[k]);
      std::size_t len = length(p, terms[order[k]].size(), node.offset);
      std::uint32_t e = k + 1;
      while (e < node.hi) {
        const std::uint8_t* q = bytes(order[e]);
        if (length(q, terms[order[e]].size(), node.offset) != len ||
            std::memcmp(p + node.offset, q + node.offset, len) != 0)
          break;
        ++e;
      }
      children.push_back({CodeOf(p + node.offset, len), k, e, static_cast<std::uint32_t>(len)});
      k = e;
    }
    if (children.empty()) continue;

    // The first listed free cell where every child fits.
    std::uint32_t minCode = children[0].code;
    for (const Child& c : children) minCode = std::min(minCode, c.code);
    std::size_t base = 0;
    for (std::int32_t f = head;;) {
      if (f < 0) {
        // Failure links are followed while the array grows: base + any
        // code must stay inside it all along.
        ensure(cells_.size() + std::max<std::size_t>(4096, cells_.size() / 8));
        f = head;
        continue;
      }
      if (static_cast<std::uint32_t>(f) >= minCode) {
        base = static_cast<std::size_t>(f) - minCode;
        ensure(base + codeCount_ + 1);
        bool fits = true;
        for (const Child& c : children) {
          if (cells_[base + c.code].check >= 0) {
            fits = false;
            break;
          }
        }
        if (fits) break;
      }
      std::int32_t next = cells_[static_cast<std::size_t>(f)].base;
      if (++cells_[static_cast<std::size_t>(f)].out > 16) unlink(f);
      f = next;
    }

    cells_[static_cast<std::size_t>(node.cell)].base = static_cast<std::int32_t>(base);
    for (const Child& c : children) {
      std::size_t cell = base + c.code;
      if (cells_[cell].out >= 0) unlink(static_cast<std::int32_t>(cell));
      cells_[cell] = Cell{};
      cells_[cell].check = node.cell;
      depth_[cell] = static_cast<std::int32_t>(node.offset + c.len);
      if (node.cell == 0) rootNext_[c.code] = static_cast<std::int32_t>(cell);
    }
    for (const Child& c : children) {
      std::size_t cell = base + c.code;
      std::int32_t f = node.cell == 0 ? 0 : Next(cells_[static_cast<std::size_t>(node.cell)].fail, c.code);
      cells_[cell].fail = f;
      const bool isTerm = terms[order[c.lo]].size() == node.offset + c.len;
      cells_[cell].out = isTerm ? static_cast<std::int32_t>(order[c.lo]) : cells_[static_cast<std::size_t>(f)].out;
      if (c.hi - c.lo > 1 || !isTerm) queue.push_back({static_cast<std::int32_t>(cell), c.lo, c.hi, node.offset + c.len});
    }
  }
  for (Cell& c : cells_) {
    if (c.check < 0) c = Cell{};
  }
  cells_[0] = Cell{};
}

std::size_t CTermAutomaton::MemoryBytes() const {
  std::size_t rare = 0;
  for (const auto& r : rareCodes_) rare += r.first.capacity() + sizeof r + 4 * sizeof(void*);
  return sizeof *this + cells_.capacity() * sizeof(Cell) + depth_.capacity() * sizeof(std::int32_t) +
         rootNext_.capacity() * sizeof(std::int32_t) +
         (code1_.capacity() + code2_.capacity() + code3_.capacity()) * sizeof(std::uint32_t) +
         code3Short_.capacity() * sizeof(std::uint16_t) + rare + termLength_.capacity() * sizeof(std::uint32_t);
}

}  // namespace termsift
