/*
 * Looks up words in a dictionary and prints one tab-separated line for each, joining the word's id
 * with what the optional word list, unigram table and part-of-speech file hold for that id.
 * CmdShow loads the dictionary first, because the options used from then on are derived from it,
 * and gives up with kBadUsage when a file does not load. The id found in the dictionary is the one
 * key into the other tables, so sizes that disagree are noted before the first word is shown.
 */
#include <cstdint>
#include <string>

#include "commands.h"
#include "output.h"
#include "pdat.h"
#include "pos.h"
#include "resource_files.h"
#include "text_setup.h"
#include "unigram.h"
#include "word_list.h"

namespace inspect {

namespace {

// A table built with another dictionary gives other words' figures: say so
// once, and still show what it holds. `fits`: its size is the dictionary's.
void NoteSize(const std::string& path, int64_t covers, bool fits, const CPDAT& dict, const std::string& dictPath) {
  if (fits) return;
  Note(path + " covers " + std::to_string(covers) + " ids, " + dictPath + " " +
       std::to_string(static_cast<int64_t>(dict.GetSize()) + 1) + ": built with another dictionary? (lexinspect verify)");
}

}  // namespace

int CmdShow(const Options& given) {
  if (!OperandCountFits(given, 1, SIZE_MAX,
                        "show DICT.pdat [--wordlist W] [--unigram U] [--pos P] [--scrambled] [WORD...]"))
    return kBadUsage;
  const std::string& dictPath = given.operands[0];
  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(dictPath, dict)) return kBadUsage;
  // `given` stays in use beside the derived options: NoteLookupEncoding takes both at the end.
  const Options options = ForDictionary(given, dict);
  CWordList list(options.scrambled, nullptr);
  CUnigram unigram;
  CPOS pos;
  if (!options.wordList.empty() && !LoadWordList(options.wordList, list)) return kBadUsage;
  if (!options.unigram.empty() && !LoadUnigram(options.unigram, unigram)) return kBadUsage;
  if (!options.pos.empty() && !LoadPos(options.pos, pos)) return kBadUsage;
  const TerminalText terminal(options.terminalEncoding, options.encoding);
  if (!TerminalReady(terminal)) return kBadUsage;
  // The unigram table covers ids 0 .. GetSize; the part-of-speech index ids
  // below GetSize, or one more when the builder lengthened it.
  if (!options.unigram.empty())
    NoteSize(options.unigram, int64_t{unigram.GetMaxID()} + 1, unigram.GetMaxID() == dict.GetSize(), dict, dictPath);
  const int64_t posIds = pos.GetIndexSize(), size = dict.GetSize();
  if (!options.pos.empty()) NoteSize(options.pos, posIds, posIds == size || posIds == size + 1, dict, dictPath);

  const int status = ForEachDictionaryWord(options, 1, terminal, [&](const std::string& typed, const std::string& word) {
    // A negative id means the word is absent. It must be handled before the lookups below, which
    // cast the id to size_t.
    const int32_t id = FindWord(dict, word);
    if (id < 0) {
      WriteLine(typed + "\tnot found");
      return false;
    }
    std::string line = typed + "\tid " + std::to_string(id);
    if (!options.wordList.empty()) line += "\tword " + terminal.Show(list.GetWord(id));
    if (!options.unigram.empty()) {
      const std::vector<int32_t>& table = unigram.GetTable();
      // An id past the end of the table shows as "-", which keeps it apart from a stored frequency
      // of 0.
      line += "\tfrequency " + (static_cast<size_t>(id) < table.size() ? std::to_string(table[id]) : std::string("-"));
    }
    if (!options.pos.empty()) {
      line += "\ttags";
      const std::vector<POSRange>& index = pos.GetIndex();
      const POSRange none{-1, -1};
      // An id beyond the index borrows `none` and so prints a single "-", just like an id without
      // tags. Both arms are const lvalues of one type, so the reference binds without a copy.
      const POSRange& r = static_cast<size_t>(id) < index.size() ? index[id] : none;
      if (r.count <= 0) line += " -";
      // The loader keeps every range inside the entries.
      for (int32_t k = r.first; r.count > 0 && k < r.first + r.count; ++k) {
        const POSEntry& e = pos.GetEntries()[static_cast<size_t>(k)];
        // Tag 3 with frequency 120 adds " 3:120" to the line.
        line += " " + std::to_string(e.tag) + ":" + std::to_string(e.freq);
      }
    }
    WriteLine(line);
    return true;
  });
  NoteUnconverted(terminal);
  if (status == kNotFound) NoteLookupEncoding(given, options, dict);
  return status;
}

}  // namespace inspect
