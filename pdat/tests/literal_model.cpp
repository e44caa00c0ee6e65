/*
 * Turns words into a tree and the tree into a double array. AddWord reads codes through NextChar,
 * counts them and grows the tree; Build numbers the codes by frequency and places the nodes in
 * cells; SaveBytes writes the result. Build must run once, after the last AddWord, because it
 * leaves root null. Pick order and tie-breaks decide the cell numbers, so changing either changes
 * the bytes.
 */
#include "literal_model.h"

#include <cstring>

namespace model {
namespace {

const unsigned char kDelims2[] = {0xA3, 0xDC, 0xA3, 0xFC, 0xA3, 0xAC, 0xA3, 0xAE, 0xA1,
                                  0xA3, 0xA1, 0xA2, 0xA3, 0xAD, 0xA1, 0xAA, 0xAA, 0xA4};
const unsigned char kOpen[] = {0xA3, 0xA8, 0xA1, 0xBE};
const unsigned char kClose[] = {0xA3, 0xA9, 0xA1, 0xBF};
const unsigned char kQuote[] = {0xA1, 0xB0, 0xA1, 0xB1, 0xA1, 0xAE, 0xA3, 0xA7};

// The unit's bytes occur in the table's byte string at an even offset.
bool InTable(const unsigned char* table, size_t len, const unsigned char* u, int k) {
  // The even-offset test keeps a match from straddling two entries: A3 A1 occurs at offset 9 of
  // kDelims2 but is no entry. With k 1, a lone 0xA3 does match, at offset 0.
  for (size_t off = 0; off + k <= len; off += 1) {
    if (std::memcmp(table + off, u, k) == 0 && off % 2 == 0) return true;
  }
  return false;
}
#define IN(tbl, u, k) InTable(tbl, sizeof tbl, u, k)

bool AsciiDelim(unsigned char b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == ',' || b == '/' || b == '_'; }

}  // namespace

LiteralPdat::LiteralPdat(int32_t m) : mode(m), root(new Node) {}

// Before Build the tree hangs from root; afterwards root is null and built holds the nodes, so
// none is freed twice.
LiteralPdat::~LiteralPdat() {
  if (root) Free(root), delete root;
  for (Node* n : built) delete n;
}

void LiteralPdat::Free(Node* n) {
  for (Node* c : n->children) {
    Free(c);
    delete c;
  }
  n->children.clear();
}

// Needs p below n and sets consumed to the bytes taken. Mode 1 returns single bytes unchanged,
// mode 0 joins pairs and lowers A-Z, and mode 2 also folds full-width forms and delimiter runs.
int32_t LiteralPdat::NextChar(const unsigned char* t, size_t p, size_t n, int32_t& consumed) const {
  int32_t code;
  if (mode != 1 && p + 1 != n && t[p] >= 0x80) {
    code = t[p] * 256 + t[p + 1];
    consumed = 2;
  } else {
    code = t[p];
    consumed = 1;
  }
  if (mode == 1) return code;
  if (mode == 0) return (code >= 0x41 && code <= 0x5A) ? code + 0x20 : code;
  int k = (t[p] >= 0x80 && t[p + 1] != 0) ? 2 : 1;
  const unsigned char* u = t + p;
  if (t[p] == 0) return code;
  if (IN(kOpen, u, k)) { consumed = k; return 0x28; }
  if (IN(kClose, u, k)) { consumed = k; return 0x29; }
  if (IN(kQuote, u, k)) { consumed = k; return 0x22; }
  if (t[p] == 0xA3 && k == 2) {
    int s = t[p + 1];
    if (s >= 0xB0 && s <= 0xB9) { consumed = k; return s - 0x80; }
    // Capitals land on small letters: A3 C1 gives 0xC1 - 0x60 = 0x61, the same code as A3 E1 and
    // ASCII 'a'.
    if (s >= 0xC1 && s <= 0xDA) { consumed = k; return s - 0x60; }
    if (s >= 0xE1 && s <= 0xFA) { consumed = k; return s - 0x80; }
  }
  if (IN(kDelims2, u, k) || (k == 1 && AsciiDelim(u[0]))) {
    // A whole run becomes one code 9: a space, then A3 AC, then a comma sets consumed to 4.
    size_t q = p + k;
    while (q < n) {
      if (t[q] == 0) break;
      int kk = (t[q] >= 0x80 && t[q + 1] != 0) ? 2 : 1;
      bool joins = (kk == 2 && IN(kDelims2, t + q, 2)) || (kk == 1 && AsciiDelim(t[q]));
      if (!joins) break;
      q += kk;
    }
    consumed = static_cast<int32_t>(q - p);
    return 9;
  }
  if (k == 1 && t[p] >= 'A' && t[p] <= 'Z') { consumed = 1; return t[p] + 0x20; }
  return code;
}

int32_t LiteralPdat::AddWord(const std::string& word, int32_t id) {
  std::string w = word.c_str();  // up to the first NUL, as a C string
  if (w.size() >= 3 && w.compare(0, 3, "\xEF\xBB\xBF") == 0) w.erase(0, 3);
  size_t n = w.size();
  const unsigned char* t = reinterpret_cast<const unsigned char*>(w.c_str());
  // Trailing delimiters must go first. The loop below skips code 9, so in "ab," the b would end
  // before n and the word would get no id.
  if (mode == 2) {
    while (n >= 2) {
      if (t[n - 1] >= 0x80) {
        if (IN(kDelims2, t + n - 2, 2)) n -= 2;
        else break;
      } else if (AsciiDelim(t[n - 1])) {
        n -= 1;
      } else {
        break;
      }
    }
  }
  size_t p = 0;
  Node* cur = root;
  int32_t result = -1;
  while (p < n) {
    int32_t len;
    int32_t code = NextChar(t, p, n, len);
    p += len;
    if (code == 9) continue;
    counter[code] += 1;
    if (code < minCode) minCode = code;
    if (code > maxCode) maxCode = code;
    Node* child = nullptr;
    for (Node* c : cur->children)
      if (c->code == code) { child = c; break; }
    if (!child) {
      child = new Node;
      child->code = code;
      cur->children.push_back(child);
    }
    // A repeated word keeps its first id and leaves wordCount alone, though its codes have been
    // counted again.
    if (p == n && child->wordId == -1) {
      child->wordId = id;
      wordCount += 1;
    }
    if (p == n) result = child->wordId;
    cur = child;
  }
  return result;
}

void LiteralPdat::Need(int64_t t) {
  if (t >= static_cast<int64_t>(cells.size())) cells.resize(t + 100);
}

// For ab and abc with ids 0 and 1, the indexes are a 0, b 1, c 2. Then a takes cell 0 with base 1,
// b cell 2 with base -1, c cell 3 with base -3, and size ends at 3.
void LiteralPdat::Build() {
  size = 0;
  int64_t cap = static_cast<int64_t>(wordCount * 1.5);
  cells.assign(cap < 1 ? 1 : cap, Cell{});
  // AssignCodes
  for (auto& c : codeIndex) c = -1;
  int32_t next = 0;
  while (true) {
    int32_t best = -1, bestCount = 0;
    // The strict > gives ties to the lowest code. Without words minCode exceeds maxCode, so best
    // stays -1 and the numbering stops at once.
    for (int32_t c = minCode; c <= maxCode; ++c)
      if (best == -1 || counter[c] > bestCount) { best = c; bestCount = counter[c]; }
    if (best == -1 || bestCount <= 0) break;
    codeIndex[best] = next++;
    counter[best] = -1;
  }
  // PlaceRoot
  for (Node* c : root->children) {
    c->cell = codeIndex[c->code];
    Need(c->cell);
    cells[c->cell].check = -2;
    if (c->children.empty()) {
      cells[c->cell].base = -c->cell;
      cells[c->cell].value = c->wordId;
    }
    if (c->cell > size) size = c->cell;
  }
  std::vector<Node*>& pending = root->children;
  while (true) {
    // PickNext
    std::vector<Node*> kept;
    for (Node* n : pending) {
      if (n->children.empty()) built.push_back(n);
      else kept.push_back(n);
    }
    pending = kept;
    if (pending.empty()) break;
    size_t row = 0;
    for (size_t i = 1; i < pending.size(); ++i)
      if (pending[i]->children.size() > pending[row]->children.size()) row = i;
    // PlaceChildren
    Node* node = pending[row];
    int64_t b = 1;
    while (true) {
      // A base of minus the node's own cell marks a word without children. A word in cell 5 that
      // has children must therefore pass over b = 5, or lookups would stop there.
      if (b == node->cell && node->wordId >= 0) b += 1;
      bool fits = true;
      for (Node* c : node->children) {
        if (!IsFree(b + codeIndex[c->code])) { fits = false; break; }
      }
      if (fits) break;
      b += 1;
    }
    if (node->wordId < 0) {
      cells[node->cell].base = static_cast<int32_t>(b);
    } else {
      cells[node->cell].base = static_cast<int32_t>(-b);
      cells[node->cell].value = node->wordId;
    }
    for (Node* c : node->children) {
      c->cell = static_cast<int32_t>(b + codeIndex[c->code]);
      Need(c->cell);
      cells[c->cell].check = node->cell;
      if (c->children.empty()) {
        cells[c->cell].base = -c->cell;
        cells[c->cell].value = c->wordId;
      }
      if (c->cell > size) size = c->cell;
    }
    // The first child takes its parent's slot and the others go to the end; this order settles
    // later ties for the widest node.
    pending[row] = node->children[0];
    for (size_t i = 1; i < node->children.size(); ++i) pending.push_back(node->children[i]);
    node->children.clear();  // the children now live in the pending list
    built.push_back(node);
  }
  delete root;
  root = nullptr;
}

int32_t LiteralPdat::ImportWordList(const std::string& bytes) {
  // Lines as a 3072-byte line buffer reads them: at most 3071 bytes a piece.
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = pos;
    while (end < bytes.size() && end - pos < 3071 && bytes[end] != '\n') ++end;
    // A piece cut at 3071 bytes leaves its newline to the next piece, which is then blank and
    // skipped.
    if (end < bytes.size() && bytes[end] == '\n' && end - pos < 3071) ++end;
    std::string line = bytes.substr(pos, end - pos);
    pos = end;
    line = line.c_str();
    size_t a = line.find_first_not_of(" \t\n\r\v\f");
    if (a == std::string::npos) continue;
    size_t e = line.find_first_of(" \t\n\r\v\f", a);
    std::string word = line.substr(a, e == std::string::npos ? std::string::npos : e - a);
    if (word.compare(0, 3, "\xEF\xBB\xBF") == 0) word.erase(0, 3);  // then AddWord skips one more
    // Passes the next unused id: lines ab, ab, abc end up with ids 0, 0, 1.
    AddWord(word, static_cast<int32_t>(wordCount));
  }
  Build();
  return static_cast<int32_t>(wordCount);
}

std::string LiteralPdat::SaveBytes() const {
  std::string out;
  auto put = [&](int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  for (int32_t v : codeIndex) put(v);
  put(size);
  put(static_cast<int32_t>(wordCount));
  // size is the highest used index, so size + 1 cells are written.
  for (int32_t i = 0; i <= size; ++i) {
    put(cells[i].base);
    put(cells[i].check);
    put(cells[i].value);
  }
  put(mode);
  return out;
}

}  // namespace model
