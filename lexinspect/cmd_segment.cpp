/*
 * Segments standard input with a dictionary and writes the result to standard output. Without
 * terminal conversion the whole stream goes to SegmentStream; with it, lines are read, cut and
 * written one at a time. Both ways use the probable cut when a unigram file was given.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "line_cutter.h"
#include "line_reader.h"
#include "output.h"
#include "pdat.h"
#include "probable_options.h"
#include "resource_files.h"
#include "segment_stream.h"
#include "text_setup.h"

namespace inspect {

int CmdSegment(const Options& given) {
  if (!OperandCountFits(given, 1, 1,
                        "segment DICT.pdat [--unigram U [--pos P [--tag-names F] [--all-tags]]] [--separator SEP] "
                        "[--encoding ENC] < TEXT"))
    return kBadUsage;
  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(given.operands[0], dict)) return kBadUsage;
  const Options options = ForDictionary(given, dict);
  const TerminalText terminal(options.terminalEncoding, options.encoding);
  if (!EncodingFits(dict, options.operands[0], options) || !TerminalReady(terminal)) return kBadUsage;
  // Stays null without --unigram. Both branches borrow the raw pointer, so the owner has to live
  // until the cutting is done.
  std::unique_ptr<ProbableCut> probable;
  if (!options.unigram.empty() && !(probable = LoadProbableCut(dict, options))) return kBadUsage;
  if (!terminal.Converts()) {
    SegmentStreamOptions how;
    how.format = SegmentFormat::kLines;
    how.separator = options.separator;
    how.encoding = options.encoding;
    how.lineCut = probable.get();
    // Text already buffered goes out before the segmenter starts to write.
    std::fflush(stdout);
    SegmentStream(dict, stdin, [] { return stdout; }, how);
  } else {
    // The terminal's converters are not shared between threads: converted
    // lines are cut on one.
    LineCutter cutter{dict, options.encoding, options.separator, terminal};
    cutter.probable = probable.get();
    LineReader reader(stdin);
    std::string line, ending, joined;
    std::vector<char> out;
    std::vector<size_t> ends;
    while (reader.Next(line, ending)) {
      joined.clear();
      cutter.Cut(line, out, ends, joined);
      // The line's own ending is put back as it was read, so the output keeps the input's line
      // ends.
      joined += ending;
      Write(joined);
    }
    // Such lines are most likely in the dictionary's encoding already: their
    // output is right, the note says what happened.
    if (cutter.unconvertedLines > 0)
      Note(std::to_string(cutter.unconvertedLines) + " lines could not be converted from " + terminal.Direction() +
           " and were segmented as they are");
    NoteUnconverted(terminal);
  }
  // A read error ends the input just as its end does, so it is checked after either branch; output
  // written by then stays.
  if (std::ferror(stdin)) return Fail(kBadUsage, "cannot read standard input");
  return kOk;
}

}  // namespace inspect
