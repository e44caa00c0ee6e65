/*
 * Works out what the two imports must return, save, report and log for a given text and
 * dictionary, with simple steps that can be checked by eye. Both models go through the same pieces
 * of text, carry the last word over to a piece without one, and join the expected file from
 * little-endian numbers. Each call starts from empty local state.
 */
#include "lexicon_model.h"

#include <cstdio>
#include <map>
#include <vector>

#include "dict_fixture.h"
#include "pdat.h"
#include "random_lines.h"

namespace lexmodel {

namespace {
// Numbers in the random texts stay within 64 bits; "%d" keeps the low 32.
int32_t Low32(long long v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v))); }
}  // namespace

// Unlike the tag model, a line without a number repeats the frequency read before it.
Output Unigram(const std::string& text, const CPDAT& dict) {
  Output o;
  char word[1024] = {};
  int32_t f = 0;
  uint32_t total = 0;
  int32_t maxId = dict.GetSize();
  // One cell more than GetSize, because the highest id is itself a valid subscript.
  std::vector<int32_t> table(static_cast<size_t>(maxId) + 1, 0);
  int32_t count = 0;
  int line = 1;
  for (const std::string& read : randomlines::Reads(text)) {
    char tmp[1024];
    long long v = 0;
    int n = std::sscanf(read.c_str(), "%1023s %lld", tmp, &v);
    // sscanf leaves tmp unset when it finds no word, so word may only be replaced when n is at
    // least 1.
    if (n >= 1) std::snprintf(word, sizeof word, "%s", tmp);
    if (n == 2) f = Low32(v);
    int32_t id = dict.Search(word);
    if (id >= 0) {
      int32_t old = table[id];
      // 0 in the table means no frequency yet. A different value is reported, and replaces the old
      // one only when smaller: 3 then 2 gives 2.
      if (f == 0) {
        // kept
      } else if (old == 0 || old == f) {
        table[id] = f;
      } else {
        o.report += "Word=" + std::string(word) + ":freq=" + std::to_string(f) + "\xD6\xD8\xB8\xB4" +
                    std::to_string(old) + "\n";
        if (f < old) {
          o.report += "Word=" + std::string(word) + ":\xD1\xA1\xD4\xF1" "freq=" + std::to_string(f) + "\n";
          table[id] = f;
        }
      }
      ++count;
      // Every accepted line adds to the total, also when the table keeps another value: 3 then 2
      // adds 5. Unsigned arithmetic makes overflow wrap.
      total += static_cast<uint32_t>(f);
    }
    if (line % 100 == 0) o.printed += "Line " + std::to_string(line) + " completed!\n";
    ++line;
  }
  o.result = count;
  o.file = testutil::Le32({count, maxId, static_cast<int32_t>(total)});
  for (int32_t x : table) o.file += testutil::Le32(x);
  return o;
}

Output Pos(const std::string& text, const CPDAT& dict) {
  Output o;
  char word[1024] = {};
  // id -> tag -> largest frequency
  std::map<int32_t, std::map<int, int32_t>> table;
  int32_t accepted = 0;
  int line = 0;
  for (const std::string& read : randomlines::Reads(text)) {
    ++line;
    char tmp[1024];
    long long t = 0, f = 0;
    int n = std::sscanf(read.c_str(), "%1023s %lld %lld", tmp, &t, &f);
    if (n >= 1) std::snprintf(word, sizeof word, "%s", tmp);
    int tag = n >= 2 ? (Low32(t) & 0xFF) : 0;
    int32_t freq = n >= 3 ? Low32(f) : 0;
    int32_t id = dict.Search(word);
    if (line % 100 == 0)
      o.printed += "Line " + std::to_string(line) + ":word=" + word + "(" + std::to_string(id) + ") pos=(" +
                   std::to_string(tag) + ")\n";
    if (id < 0) {
      // Going through c_str cuts the message at the first zero byte.
      o.logged += std::string(read.c_str()) + "\n";
      continue;
    }
    ++accepted;
    auto& tags = table[id];
    auto it = tags.find(tag);
    if (it == tags.end()) tags[tag] = freq;
    else if (freq > it->second) it->second = freq;
  }
  int32_t n = dict.GetSize();
  // An id at GetSize gets a range of its own.
  if (!table.empty() && table.rbegin()->first >= n) n = table.rbegin()->first + 1;
  std::string entries, ranges;
  int32_t used = 0;
  // The map yields ids and tags in ascending order, so used is always the position of the id's
  // first entry.
  for (int32_t id = 0; id < n; ++id) {
    auto it = table.find(id);
    if (it == table.end()) {
      ranges += testutil::Le32({-1, -1});
      continue;
    }
    ranges += testutil::Le32({used, static_cast<int32_t>(it->second.size())});
    for (const auto& [tag, freq] : it->second) {
      entries += std::string(1, static_cast<char>(tag)) + std::string(3, '\0') + testutil::Le32(freq);
      ++used;
    }
  }
  // One filler for each line merged away: 4 accepted lines with 3 distinct pairs leave one entry
  // of tag 255.
  for (int32_t i = used; i < accepted; ++i) entries += std::string("\xFF\0\0\0", 4) + testutil::Le32(0);
  o.result = accepted;
  o.file = testutil::Le32({accepted, n}) + entries + ranges;
  return o;
}

}  // namespace lexmodel
