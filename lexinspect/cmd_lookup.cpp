/*
 * Looks up each given word in a dictionary and prints its id or "not found". The dictionary is
 * loaded first, because ForDictionary derives the options for the encoding from it.
 */
#include <cstdint>
#include <string>

#include "commands.h"
#include "output.h"
#include "pdat.h"
#include "resource_files.h"
#include "text_setup.h"

namespace inspect {

int CmdLookup(const Options& given) {
  if (!OperandCountFits(given, 1, SIZE_MAX, "lookup DICT.pdat [WORD...]")) return kBadUsage;
  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(given.operands[0], dict)) return kBadUsage;
  const Options options = ForDictionary(given, dict);
  const TerminalText terminal(options.terminalEncoding, options.encoding);
  if (!EncodingFits(dict, options.operands[0], options) || !TerminalReady(terminal)) return kBadUsage;
  const int status = ForEachDictionaryWord(options, 1, terminal, [&](const std::string& typed, const std::string& word) {
    const int32_t id = FindWord(dict, word);
    WriteLine(typed + "\t" + (id >= 0 ? std::to_string(id) : std::string("not found")));
    return id >= 0;
  });
  // The note gets both the given and the derived options, and only when a word was missing.
  if (status == kNotFound) NoteLookupEncoding(given, options, dict);
  return status;
}

}  // namespace inspect
