#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "output.h"
#include "pdat.h"
#include "resource_files.h"
#include "word_source.h"

namespace inspect {

namespace {

inline bool IsWhite(int32_t code) { return code == 9 || code == 10 || code == 13 || code == 32; }
inline int64_t Abs64(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

// Every word that is a prefix of `text`, as (byte length, id), shortest
// first. The walk reads the text exactly as MatchLongest does (white space
// runs as one space, the same word-end rule), so its last entry is the
// longest match.
std::vector<std::pair<size_t, int32_t>> CommonPrefixes(const CPDAT& dict, const std::string& text) {
  std::vector<std::pair<size_t, int32_t>> found;
  const PDATCell* cells = dict.Cells();
  const int32_t* index = dict.CodeIndex();
  const size_t n = text.size();
  int64_t base = 0, prev = -2;
  int32_t last = 0;
  for (size_t p = 0; p < n;) {
    int32_t len;
    int32_t code = dict.NextChar(text.c_str(), p, n, len);
    p += len;
    if (IsWhite(code)) {
      if (last == 32) continue;
      code = 32;
    }
    last = code;
    const int32_t i = index[code];
    if (i == -1) break;
    const int64_t cell = base + i;
    if (cell < 0 || cell > dict.GetSize() || cells[cell].check != prev) break;
    prev = cell;
    const PDATCell& c = cells[cell];
    if (c.base < 0 || (c.base == 0 && c.value >= 0)) {
      if (c.value >= 0) found.emplace_back(p, c.value);
      if (Abs64(c.base) == cell) break;
    }
    base = Abs64(c.base);
  }
  return found;
}

}  // namespace

int CmdPrefix(const Options& options) {
  if (!OperandCountFits(options, 1, SIZE_MAX, "prefix DICT.pdat [TEXT...]")) return kBadUsage;
  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(options.operands[0], dict)) return kBadUsage;
  int status = kOk;
  ForEachWord(options.operands, 1, [&](const std::string& text) {
    // MatchLongest reads up to the first zero byte; so does the walk here.
    const std::string head = text.substr(0, text.find('\0'));
    const auto prefixes = CommonPrefixes(dict, head);
    int32_t id = -1;
    const int32_t length = dict.MatchLongest(head.c_str(), &id, nullptr);
    if (prefixes.empty() && length == 0) {
      WriteLine(text + "\tnot found");
      status = kNotFound;
      return;
    }
    std::string line = text;
    for (const auto& p : prefixes) line += "\t" + head.substr(0, p.first) + " " + std::to_string(p.second);
    line += "\tlongest: " + head.substr(0, static_cast<size_t>(length)) + " " + std::to_string(id);
    WriteLine(line);
  });
  return status;
}

}  // namespace inspect
