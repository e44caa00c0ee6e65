#include <cstdint>
#include <string>

#include "commands.h"
#include "output.h"
#include "pdat.h"
#include "resource_files.h"
#include "text_setup.h"
#include "word_source.h"

namespace inspect {

int CmdLookup(const Options& options) {
  if (!OperandCountFits(options, 1, SIZE_MAX, "lookup DICT.pdat [WORD...]")) return kBadUsage;
  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(options.operands[0], dict)) return kBadUsage;
  const TerminalText terminal(options.terminalEncoding, options.encoding);
  if (!EncodingFits(dict, options.operands[0], options) || !TerminalReady(terminal)) return kBadUsage;
  int status = kOk;
  ForEachWord(options.operands, 1, [&](const std::string& typed) {
    std::string word;
    if (!WordForDictionary(terminal, typed, word)) {
      WriteLine(typed + "\tcannot be converted to " + TextEncodingName(options.encoding));
      status = kNotFound;
      return;
    }
    // std::string keeps a zero byte behind the text, which mode 2 reads ahead to.
    const int32_t id = word.size() > UINT32_MAX ? -1 : dict.SearchN(word.data(), static_cast<uint32_t>(word.size()));
    if (id >= 0) {
      WriteLine(typed + "\t" + std::to_string(id));
    } else {
      WriteLine(typed + "\tnot found");
      status = kNotFound;
    }
  });
  return status;
}

}  // namespace inspect
