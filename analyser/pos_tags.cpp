/*
 * Turns a word id into the tag text shown after a token. The id selects a range in the
 * part-of-speech index, the range selects entries, and each entry's tag is printed as a number or
 * looked up in a TagNames table.
 */
#include "pos_tags.h"

#include <fstream>
#include <sstream>

#include "pos.h"

bool TagNames::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the tag names " + path;
    return false;
  }
  // Filled aside and swapped in at the end, so a failed load leaves the names held before
  // untouched.
  std::array<std::string, 256> names;
  std::string line;
  for (long long number = 1; std::getline(in, line); ++number) {
    std::istringstream fields(line);
    std::string tag, name, rest;
    if (!(fields >> tag)) continue;
    // The limit of three digits keeps std::stoi from overflowing, and a sign is refused because it
    // is no digit.
    const bool digits = tag.size() <= 3 && tag.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoi(tag) > 255 || !(fields >> name) || (fields >> rest)) {
      error = path + " line " + std::to_string(number) + ": not \"NUMBER NAME\" with a number 0-255";
      return false;
    }
    names[static_cast<size_t>(std::stoi(tag))] = name;
  }
  // getline stops the loop at the end of the file and on a read error alike; only bad() tells them
  // apart.
  if (in.bad()) {
    error = "cannot read the tag names " + path;
    return false;
  }
  names_.swap(names);
  return true;
}

std::string TagNames::Name(uint8_t tag) const {
  return names_[tag].empty() ? std::to_string(tag) : names_[tag];
}

std::string TagText(const CPOS& pos, int32_t id, bool allTags, const TagNames* names) {
  if (id < 0) return kUnknownTag;
  if (id >= pos.GetIndexSize()) return kUntaggedTag;
  const POSRange& r = pos.GetIndex()[static_cast<size_t>(id)];
  if (r.first < 0 || r.count <= 0) return kUntaggedTag;
  std::string text;
  // A word with tags 3 and 9 gives "3", or "3,9" with allTags.
  for (int32_t k = 0; k < (allTags ? r.count : 1); ++k) {
    const uint8_t tag = pos.GetEntries()[static_cast<size_t>(r.first) + static_cast<size_t>(k)].tag;
    if (k > 0) text += ',';
    text += names ? names->Name(tag) : std::to_string(tag);
  }
  return text;
}
