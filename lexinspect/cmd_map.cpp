#include <cstdint>
#include <string>

#include "commands.h"
#include "id_maps.h"
#include "output.h"
#include "pdat.h"
#include "resource_files.h"
#include "text_setup.h"
#include "word_list.h"

namespace inspect {

int CmdMap(const Options& options) {
  if (!OperandCountFits(options, 3, SIZE_MAX, "map MAP.map SOURCE.pdat TARGET.wordlist [--scrambled] [--target-encoding ENC] [WORD...]"))
    return kBadUsage;
  CIDMaps map;
  CPDAT source(CPDAT::kDoubleByte);
  CWordList targets(options.scrambled, nullptr);
  if (!LoadMap(options.operands[0], map) || !LoadDictionary(options.operands[1], source) ||
      !LoadWordList(options.operands[2], targets))
    return kBadUsage;
  const TerminalText terminal(options.terminalEncoding, options.encoding);
  // The target list may be in another encoding than the source dictionary
  // (GBK2UTF.map: GBK words to UTF-8 ones).
  const TerminalText targetTerminal(options.terminalEncoding,
                                    options.targetEncodingGiven ? options.targetEncoding : options.encoding);
  if (!TerminalReady(terminal) || !TerminalReady(targetTerminal)) return kBadUsage;
  const int status = ForEachDictionaryWord(options, 3, terminal, [&](const std::string& typed, const std::string& word) {
    const int32_t id = FindWord(source, word);
    if (id < 0) {
      WriteLine(typed + "\tnot found");
      return false;
    }
    const int32_t* ids = nullptr;
    const int32_t n = map.GetTargets(id, &ids);
    if (n <= 0) {
      WriteLine(typed + "\tno targets");
      return false;
    }
    std::string line = typed;
    for (int32_t k = 0; k < n; ++k) {
      // -1: the target word was not in the target dictionary when the map
      // was built; an id without a word in the list shows as #id.
      const std::string target = ids[k] < 0 ? std::string() : std::string(targets.GetWord(ids[k]));
      line += "\t" + (ids[k] < 0 ? std::string("(unknown target)")
                                 : target.empty() ? "#" + std::to_string(ids[k]) : targetTerminal.Show(target));
    }
    WriteLine(line);
    return true;
  });
  NoteUnconverted(terminal);
  NoteUnconverted(targetTerminal);
  return status;
}

}  // namespace inspect
