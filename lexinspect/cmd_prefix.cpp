/*
 * Prints, for each text, the dictionary words that are a prefix of it and then the longest match.
 * The dictionary settles the options, and these decide which of two ways finds the longest match.
 */
#include <cstdint>
#include <string>

#include "char_walks.h"
#include "commands.h"
#include "output.h"
#include "pdat.h"
#include "resource_files.h"
#include "text_setup.h"

namespace inspect {

int CmdPrefix(const Options& given) {
  if (!OperandCountFits(given, 1, SIZE_MAX, "prefix DICT.pdat [TEXT...]")) return kBadUsage;
  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(given.operands[0], dict)) return kBadUsage;
  const Options options = ForDictionary(given, dict);
  const TerminalText terminal(options.terminalEncoding, options.encoding);
  if (!EncodingFits(dict, options.operands[0], options) || !TerminalReady(terminal)) return kBadUsage;
  const int status = ForEachDictionaryWord(options, 1, terminal, [&](const std::string& typed, const std::string& text) {
    // MatchLongest reads up to the first zero byte; so does the walk here.
    const std::string head = text.substr(0, text.find('\0'));
    const auto prefixes = CommonPrefixesEncoded(dict, options.encoding, head.data(), head.size());
    int32_t id = -1;
    int32_t length = 0;
    // With kBytes the longest match comes from the trie's own MatchLongest; with other encodings
    // it is the last of the listed prefixes, so the list has to run from short to long.
    if (options.encoding == TextEncoding::kBytes) {
      length = dict.MatchLongest(head.c_str(), &id, nullptr);
    } else if (!prefixes.empty()) {
      length = static_cast<int32_t>(prefixes.back().first);
      id = prefixes.back().second;
    }
    // MatchLongest may report a length while the list is empty, so both must be empty for "not
    // found".
    if (prefixes.empty() && length == 0) {
      WriteLine(typed + "\tnot found");
      return false;
    }
    std::string line = typed;
    for (const auto& p : prefixes) line += "\t" + terminal.Show(head.substr(0, p.first)) + " " + std::to_string(p.second);
    line += "\tlongest: " + terminal.Show(head.substr(0, static_cast<size_t>(length))) + " " + std::to_string(id);
    WriteLine(line);
    return true;
  });
  NoteUnconverted(terminal);
  return status;
}

}  // namespace inspect
