// The part-of-speech tags a token is shown with: the tag numbers of its word
// in a part-of-speech file, or their names from the tag-letter table that
// tools/pos_tags_to_numbers.py writes ("NUMBER NAME" lines).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

class CPOS;

// What a token without tags shows.
inline constexpr char kUnknownTag[] = "unknown";    // the token is no word of the dictionary
inline constexpr char kUntaggedTag[] = "untagged";  // a word without tags in the file

class TagNames {
 public:
  // Reads "NUMBER NAME" lines (number 0-255; blank lines skipped). False,
  // with `error` naming the file and line, when one does not read so.
  bool Load(const std::string& path, std::string& error);
  void Set(uint8_t tag, std::string name) { names_[tag] = std::move(name); }
  // The tag's name, or its number when the table has none.
  std::string Name(uint8_t tag) const;

 private:
  std::array<std::string, 256> names_;
};

// The tags of word `id` (-1: no word) as shown after a token: the first tag
// (the smallest number) or all, joined by ','; kUnknownTag or kUntaggedTag
// when it has none. names may be null (numbers).
std::string TagText(const CPOS& pos, int32_t id, bool allTags, const TagNames* names);
