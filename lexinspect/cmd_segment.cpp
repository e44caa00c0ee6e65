#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "commands.h"
#include "line_reader.h"
#include "output.h"
#include "pdat.h"
#include "probable_cut.h"
#include "resource_files.h"
#include "line_cutter.h"
#include "text_setup.h"

namespace inspect {

namespace {

// Lines read before a batch is segmented: bounds the memory whatever the
// input size, and is enough work to share between the cores.
constexpr size_t kBatchBytes = size_t{4} << 20;

struct Line {
  std::string text, ending;
};

// Segments lines[from..to) into `joined`: the tokens of each line joined by
// the separator, then the line's ending.
void SegmentLines(LineCutter& cutter, const std::vector<Line>& lines, size_t from, size_t to, std::string& joined) {
  std::vector<char> out;
  std::vector<size_t> ends;
  joined.clear();
  for (size_t i = from; i < to; ++i) {
    cutter.Cut(lines[i].text, out, ends, joined);
    joined += lines[i].ending;
  }
}

}  // namespace

int CmdSegment(const Options& options) {
  if (!OperandCountFits(options, 1, 1,
                        "segment DICT.pdat [--unigram U [--pos P [--tag-names F] [--all-tags]]] [--separator SEP] "
                        "[--encoding ENC] < TEXT"))
    return kBadUsage;
  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(options.operands[0], dict)) return kBadUsage;
  const TerminalText terminal(options.terminalEncoding, options.encoding);
  if (!EncodingFits(dict, options.operands[0], options) || !TerminalReady(terminal)) return kBadUsage;
  std::unique_ptr<ProbableCut> probable;
  if (!options.unigram.empty() && !(probable = ProbableCut::Load(dict, options))) return kBadUsage;
  // Lines are segmented one by one, so a batch of them is cut into one
  // slice per core; slices are written in order. The converters are not
  // shared between threads: converted lines are cut on one.
  const size_t cores = terminal.Converts() ? 1 : std::max(1u, std::thread::hardware_concurrency());
  std::vector<LineCutter> cutters(cores, LineCutter{dict, options.encoding, options.separator, terminal});
  for (LineCutter& c : cutters) c.probable = probable.get();
  LineReader reader(stdin);
  std::vector<Line> lines;
  std::vector<std::string> joined(cores);
  bool more = true;
  while (more) {
    size_t count = 0, bytes = 0;
    while (bytes < kBatchBytes) {
      if (lines.size() <= count) lines.emplace_back();
      if (!reader.Next(lines[count].text, lines[count].ending)) {
        more = false;
        break;
      }
      bytes += lines[count].text.size() + 1;
      ++count;
    }
    if (count == 0) break;
    const size_t slices = bytes < (size_t{64} << 10) ? 1 : std::min(cores, count);
    std::vector<std::thread> workers;
    for (size_t k = 1; k < slices; ++k)
      workers.emplace_back([&, k] {
        SegmentLines(cutters[k], lines, count * k / slices, count * (k + 1) / slices, joined[k]);
      });
    SegmentLines(cutters[0], lines, 0, count / slices, joined[0]);
    for (std::thread& t : workers) t.join();
    for (size_t k = 0; k < slices; ++k) Write(joined[k]);
  }
  // Such lines are most likely in the dictionary's encoding already: their
  // output is right, the note says what happened.
  if (cutters[0].unconvertedLines > 0)
    Note(std::to_string(cutters[0].unconvertedLines) + " lines could not be converted from " + terminal.Direction() +
         " and were segmented as they are");
  NoteUnconverted(terminal);
  if (std::ferror(stdin)) return Fail(kBadUsage, "cannot read standard input");
  return kOk;
}

}  // namespace inspect
