// A literal, slow model of the dictionary, written step by step from the
// text of the algorithms: a tree of nodes with child arrays searched
// linearly, a pending list scanned in full for every pick, and a base search
// that starts at 1 for every node. The fast code must match it byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace model {

struct Node {
  int32_t code = 0;
  std::vector<Node*> children;
  int32_t cell = 0;
  int32_t wordId = -1;
};

struct Cell {
  int32_t base = -1, check = -1, value = -1;
};

class LiteralPdat {
 public:
  explicit LiteralPdat(int32_t mode);
  ~LiteralPdat();

  int32_t NextChar(const unsigned char* t, size_t p, size_t n, int32_t& consumed) const;
  int32_t AddWord(const std::string& word, int32_t id);
  void Build();
  // Whole word-list import of a file's bytes, as the command reads it.
  int32_t ImportWordList(const std::string& fileBytes);
  std::string SaveBytes() const;

  uint64_t wordCount = 0;
  int32_t mode;
  int32_t size = 0;
  std::vector<Cell> cells;
  std::vector<int32_t> codeIndex = std::vector<int32_t>(65536, -1);

 private:
  void Need(int64_t t);
  void Free(Node* n);
  bool IsFree(int64_t t) { Need(t); return cells[t].base == -1 && cells[t].check == -1; }

  Node* root;
  std::vector<Node*> built;  // the nodes Build has placed, freed with the model
  std::vector<int32_t> counter = std::vector<int32_t>(65536, 0);
  int32_t minCode = 65536, maxCode = 0;
};

}  // namespace model
