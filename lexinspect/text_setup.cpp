/*
 * Settles which encoding a command works in and carries words between the terminal and the
 * dictionary. A command's options first pass through ForDictionary, and the encoding chosen there
 * decides how typed words are converted before FindWord looks them up. Helpers that return false
 * have already written their message, so a caller only has to stop or pass on to the next word.
 * Misses and failed conversions are gathered into one exit status by ForEachDictionaryWord.
 */
#include "text_setup.h"

#include "char_walks.h"
#include "dict_encoding.h"
#include "output.h"
#include "pdat.h"
#include "platform.h"
#include "word_source.h"

namespace inspect {

Options ForDictionary(const Options& given, const CPDAT& dict) {
  if (given.encodingGiven || dict.GetMode() == CPDAT::kNormalising || !platform::StdoutIsTerminal()) return given;
  Options o = given;
  // Only the encoding changes in the copy. encodingGiven stays false, so a detected encoding can
  // still be told from one the user chose.
  o.encoding = DetectDictEncoding(dict);
  // A guess never makes a command unusable (no iconv, say): bytes then.
  if (!TerminalText(o.terminalEncoding, o.encoding).Error().empty()) return given;
  return o;
}

// Needs both sets of options: `given` tells whether the user chose the encoding, in which case
// nothing is said, and `used` tells what the lookup really ran with.
void NoteLookupEncoding(const Options& given, const Options& used, const CPDAT& dict) {
  if (given.encodingGiven) return;
  if (used.encoding != TextEncoding::kBytes) {
    Note(std::string("words were looked up as ") + TextEncodingName(used.encoding) +
         ", detected from the dictionary's words (--encoding chooses another)");
    return;
  }
  const char* looks = TextEncodingName(DetectDictEncoding(dict));
  Note(std::string("words were looked up as the bytes given; the dictionary's words look ") + looks +
       " (--encoding " + looks + " converts typed words from the terminal's encoding)");
}

bool EncodingFits(const CPDAT& dict, const std::string& path, const Options& options) {
  if (CanSegmentEncoded(dict, options.encoding)) return true;
  Fail(kBadUsage, path + " is a mode " + std::to_string(dict.GetMode()) + " dictionary: --encoding " +
                      TextEncodingName(options.encoding) + " reads dictionaries in mode 0 or 1 only");
  return false;
}

bool TerminalReady(const TerminalText& terminal) {
  if (terminal.Error().empty()) return true;
  Fail(kBadUsage, terminal.Error());
  return false;
}

bool WordForDictionary(const TerminalText& terminal, const std::string& typed, std::string& word) {
  if (terminal.ToDictionary(typed, word)) return true;
  Note("\"" + typed + "\" cannot be converted from " + terminal.Direction() +
       " (see --terminal-encoding and --encoding)");
  return false;
}

int ForEachDictionaryWord(const Options& options, size_t first, const TerminalText& terminal,
                          const std::function<bool(const std::string& typed, const std::string& word)>& each) {
  // The status only ever moves from kOk to kNotFound, so one miss among many found words decides
  // the result, whatever comes after it.
  int status = kOk;
  const bool read = ForEachWord(options.operands, first, [&](const std::string& typed) {
    std::string word;
    if (!WordForDictionary(terminal, typed, word)) {
      WriteLine(typed + "\tcannot be converted to " + TextEncodingName(options.encoding));
      status = kNotFound;
    } else if (!each(typed, word)) {
      status = kNotFound;
    }
  });
  // Words read before the failure are answered; the status tells the rest
  // are missing.
  if (!read) return Fail(kBadUsage, "cannot read standard input");
  return status;
}

// The length check must come before the cast: a text of 4294967298 bytes would otherwise shrink to
// length 2 and could match a two-byte word.
int32_t FindWord(const CPDAT& dict, const std::string& word) {
  // std::string keeps a zero byte behind the text, which mode 2 reads ahead to.
  return word.size() > UINT32_MAX ? -1 : dict.SearchN(word.data(), static_cast<uint32_t>(word.size()));
}

void NoteUnconverted(const TerminalText& terminal) {
  if (terminal.Unconverted() > 0)
    Note(std::to_string(terminal.Unconverted()) + " texts could not be converted for the terminal and are printed as " +
         "the dictionary's bytes");
}

}  // namespace inspect
