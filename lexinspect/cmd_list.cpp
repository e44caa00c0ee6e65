#include <string>

#include "commands.h"
#include "dict_words.h"
#include "output.h"
#include "pdat.h"
#include "resource_files.h"
#include "text_setup.h"
#include "word_list.h"

namespace inspect {

int CmdList(const Options& given) {
  if (!OperandCountFits(given, 1, 2, "list DICT.pdat [LIST.wordlist] [--scrambled]")) return kBadUsage;
  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(given.operands[0], dict)) return kBadUsage;
  const Options options = ForDictionary(given, dict);
  CWordList list(options.scrambled, nullptr);
  const bool check = options.operands.size() == 2;
  if (check && !LoadWordList(options.operands[1], list)) return kBadUsage;

  const TerminalText terminal(options.terminalEncoding, options.encoding);
  if (!TerminalReady(terminal)) return kBadUsage;

  const DictWords words(dict);
  int64_t mismatches = 0;
  for (const WordCell& w : words.Words()) {
    const std::string word = words.WordAt(w.cell);
    WriteLine(std::to_string(w.id) + "\t" + terminal.Show(word));
    if (!check) continue;
    // The list holds the word as it was written; the cells hold it as the
    // mode reads it (small letters in modes 0 and 2), so a list word that
    // looks up to the id matches too.
    const char* listed = list.GetWord(w.id);
    if (word == listed || dict.Search(listed) == w.id) continue;
    ++mismatches;
    Note("id " + std::to_string(w.id) + ": the dictionary has \"" + terminal.Show(word) + "\", the word list \"" +
         terminal.Show(listed) + "\"");
  }
  NoteUnconverted(terminal);
  if (mismatches > 0) {
    Note(std::to_string(mismatches) + " ids do not match " + options.operands[1]);
    return kNotFound;
  }
  return kOk;
}

}  // namespace inspect
