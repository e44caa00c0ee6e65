#include <cstdint>
#include <string>

#include "commands.h"
#include "output.h"
#include "pdat.h"
#include "resource_files.h"
#include "word_source.h"

namespace inspect {

int CmdPrefix(const Options& options) {
  if (!OperandCountFits(options, 1, SIZE_MAX, "prefix DICT.pdat [TEXT...]")) return kBadUsage;
  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(options.operands[0], dict)) return kBadUsage;
  int status = kOk;
  ForEachWord(options.operands, 1, [&](const std::string& text) {
    // MatchLongest reads up to the first zero byte; so does the walk here.
    const std::string head = text.substr(0, text.find('\0'));
    const auto prefixes = dict.CommonPrefixes(head.data(), head.size());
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
