// The files of a resource set - the dictionaries, word lists and id maps that
// CCodeTran, CStrTran and CHanzi2Pinyin keep - saved and loaded part by part
// in a fixed order, and the two sides of a pair list built into dictionaries
// and word lists. A failure is answered with the position of the part that
// failed, so each owner keeps its own messages, return codes and cascade.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "string_pair.h"

class CPDAT;
class CWordList;
class CIDMaps;

// One part of a set: the owner's slot for the object (empty: absent), the
// file, and how a fresh object for loading is made.
class SetPart {
 public:
  SetPart(std::unique_ptr<CPDAT>& slot, std::string path, int32_t mode);
  SetPart(std::unique_ptr<CWordList>& slot, std::string path, bool scrambled);
  SetPart(std::unique_ptr<CIDMaps>& slot, std::string path);

  const std::string& Path() const { return path_; }
  bool Present() const;

  // Writes the present object to Path(); false when absent or not written.
  bool Save() const;

  // Puts a fresh object loaded from Path() into the slot; when the file is
  // refused the slot is left empty and the result is false.
  bool Load();

  // Empties the slot.
  void Drop();

 private:
  std::variant<std::unique_ptr<CPDAT>*, std::unique_ptr<CWordList>*, std::unique_ptr<CIDMaps>*> slot_;
  std::string path_;
  int32_t mode_ = 0;        // dictionaries
  bool scrambled_ = false;  // word lists
};

// Saves parts in order, an absent part counting as written unless
// `absentFails`. Returns the position of the first part not written, or
// parts.size(); the parts after it are not tried.
size_t SaveParts(const std::vector<SetPart>& parts, bool absentFails);

// Loads parts[from..] in order (SetPart::Load). Returns the position of the
// first part refused, or parts.size(); the parts after it are not tried.
size_t LoadParts(std::vector<SetPart>& parts, size_t from = 0);

// Empties the slots of parts[0, end).
void DropParts(std::vector<SetPart>& parts, size_t end);

// Builds a double-byte dictionary of each side of `pairs` (ids in order of
// first appearance) and a scrambled word list of each, whose words are the
// strings without a leading byte-order mark; the four slots are replaced.
// Throws std::bad_alloc when memory runs out or a list cannot take a word.
void BuildPairSides(const std::vector<StringPair>& pairs, std::unique_ptr<CPDAT>& sourceDict,
                    std::unique_ptr<CWordList>& sourceList, std::unique_ptr<CPDAT>& targetDict,
                    std::unique_ptr<CWordList>& targetList);
