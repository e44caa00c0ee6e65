#include "automaton.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace termsift {

namespace {

// A plain trie of the sorted terms, placed into the double array afterwards.
struct TrieNode {
  std::vector<std::pair<std::uint8_t, std::int32_t>> children;  // ascending bytes
  std::int32_t term = -1;
};

std::vector<TrieNode> BuildTrie(const std::vector<std::string>& terms) {
  std::vector<std::size_t> order(terms.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return terms[a] < terms[b]; });
  std::vector<TrieNode> nodes(1);
  for (std::size_t id : order) {
    const std::string& t = terms[id];
    if (t.empty()) continue;
    std::int32_t n = 0;
    for (char c : t) {
      auto b = static_cast<std::uint8_t>(c);
      auto& ch = nodes[static_cast<std::size_t>(n)].children;
      // Sorted insertion: a new child is always the last one.
      if (!ch.empty() && ch.back().first == b) {
        n = ch.back().second;
      } else {
        auto next = static_cast<std::int32_t>(nodes.size());
        ch.emplace_back(b, next);
        nodes.emplace_back();
        n = next;
      }
    }
    nodes[static_cast<std::size_t>(n)].term = static_cast<std::int32_t>(id);
  }
  return nodes;
}

// Free cells of the double array in a doubly linked list; a cell that keeps
// failing as the first child of a node leaves the list to keep searches short.
class CFreeCells {
 public:
  explicit CFreeCells(std::size_t size) { Grow(size); }

  std::size_t Size() const { return m_next.size(); }
  bool IsFree(std::size_t i) const { return i < m_free.size() && m_free[i]; }

  void Grow(std::size_t size) {
    std::size_t old = m_next.size();
    if (size <= old) return;
    m_next.resize(size, kEnd);
    m_prev.resize(size, kEnd);
    m_free.resize(size, true);
    m_fails.resize(size, 0);
    for (std::size_t i = old; i < size; ++i) Link(i);
    if (old == 0) Take(0);  // root
  }

  // Finds a base so that base + b is a free cell for every child byte b.
  std::int32_t FindBase(const std::vector<std::pair<std::uint8_t, std::int32_t>>& children) {
    const std::size_t first = children.front().first;
    std::size_t f = m_head;
    for (;;) {
      if (f == kEnd) {
        std::size_t old = Size();
        Grow(old + 65536);
        f = old;
      }
      std::size_t next = m_next[f];
      if (f > first) {
        std::size_t base = f - first;
        Grow(base + 256);
        bool ok = true;
        for (const auto& c : children) {
          if (!m_free[base + c.first]) {
            ok = false;
            break;
          }
        }
        if (ok) return static_cast<std::int32_t>(base);
        if (children.size() > 1 && ++m_fails[f] > 16) Unlink(f);
      }
      f = next;
    }
  }

  void Take(std::size_t i) {
    if (!m_free[i]) return;
    m_free[i] = false;
    if (Listed(i)) Unlink(i);
  }

 private:
  static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

  bool Listed(std::size_t i) const { return m_prev[i] != kEnd || m_head == i; }

  void Link(std::size_t i) {
    m_prev[i] = m_tail;
    m_next[i] = kEnd;
    if (m_tail == kEnd) m_head = i;
    else m_next[m_tail] = i;
    m_tail = i;
  }

  void Unlink(std::size_t i) {
    std::size_t p = m_prev[i], n = m_next[i];
    if (p == kEnd) m_head = n;
    else m_next[p] = n;
    if (n == kEnd) m_tail = p;
    else m_prev[n] = p;
    m_prev[i] = m_next[i] = kEnd;
  }

  std::vector<std::size_t> m_next, m_prev;
  std::vector<bool> m_free;
  std::vector<std::uint8_t> m_fails;
  std::size_t m_head = kEnd, m_tail = kEnd;
};

}  // namespace

void CTermAutomaton::Build(const std::vector<std::string>& terms, CharScheme scheme) {
  m_scheme = scheme;
  m_termLength.resize(terms.size());
  for (std::size_t i = 0; i < terms.size(); ++i) m_termLength[i] = terms[i].size();

  std::vector<TrieNode> nodes = BuildTrie(terms);
  CFreeCells cells(512);
  std::vector<std::int32_t> cellOf(nodes.size(), 0);
  std::vector<std::int32_t> bases(nodes.size(), 0);
  std::vector<std::int32_t> order;  // breadth first
  order.reserve(nodes.size());
  order.push_back(0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const TrieNode& node = nodes[static_cast<std::size_t>(order[k])];
    if (node.children.empty()) continue;
    std::int32_t base = cells.FindBase(node.children);
    bases[static_cast<std::size_t>(order[k])] = base;
    for (const auto& c : node.children) {
      std::size_t cell = static_cast<std::size_t>(base) + c.first;
      cells.Take(cell);
      cellOf[static_cast<std::size_t>(c.second)] = static_cast<std::int32_t>(cell);
      order.push_back(c.second);
    }
  }

  std::size_t size = cells.Size() + 256;
  m_cells.assign(size, Cell{});
  m_depth.assign(size, 0);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    auto cell = static_cast<std::size_t>(cellOf[n]);
    m_cells[cell].base = bases[n];
    for (const auto& c : nodes[n].children) {
      m_cells[static_cast<std::size_t>(cellOf[static_cast<std::size_t>(c.second)])].check = static_cast<std::int32_t>(cell);
    }
  }
  std::fill(std::begin(m_rootNext), std::end(m_rootNext), 0);
  for (const auto& c : nodes[0].children) m_rootNext[c.first] = cellOf[static_cast<std::size_t>(c.second)];

  // Failure links in breadth-first order; a path's decoding state at its end
  // tells whether the next byte starts a character of that path.
  std::vector<bool> pending(nodes.size(), false);
  CCharCursor cursor(scheme);
  for (std::int32_t n : order) {
    const TrieNode& node = nodes[static_cast<std::size_t>(n)];
    const auto cell = static_cast<std::size_t>(cellOf[static_cast<std::size_t>(n)]);
    Cell& st = m_cells[cell];
    if (node.term >= 0) st.out = node.term;
    else if (n != 0) st.out = m_cells[static_cast<std::size_t>(st.fail)].out;
    for (const auto& c : node.children) {
      auto childCell = static_cast<std::size_t>(cellOf[static_cast<std::size_t>(c.second)]);
      cursor.SetPending(pending[static_cast<std::size_t>(n)]);
      bool starts = cursor.Feed(c.first);
      pending[static_cast<std::size_t>(c.second)] = cursor.Pending();
      m_depth[childCell] = m_depth[cell] + 1;
      m_cells[childCell].fail = n == 0 ? 0 : Next(st.fail, c.first, starts);
    }
  }
}

}  // namespace termsift
