#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "line_reader.h"
#include "output.h"
#include "pdat.h"
#include "resource_files.h"

namespace inspect {

int CmdSegment(const Options& options) {
  if (!OperandCountFits(options, 1, 1, "segment DICT.pdat [--separator SEP] < TEXT")) return kBadUsage;
  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(options.operands[0], dict)) return kBadUsage;
  // One line at a time, with buffers reused from line to line, so the input
  // may be of any size.
  LineReader reader(stdin);
  std::string line, ending;
  std::vector<char> out;
  std::vector<size_t> ends;
  std::string joined;
  while (reader.Next(line, ending)) {
    dict.MaxMatchSegment(line.c_str(), line.size(), out, &ends);
    joined.clear();
    size_t from = 0;
    for (size_t k = 0; k < ends.size(); ++k) {
      if (k > 0) joined += options.separator;
      joined.append(line, from, ends[k] - from);
      from = ends[k];
    }
    joined += ending;
    Write(joined);
  }
  if (std::ferror(stdin)) return Fail(kBadUsage, "cannot read standard input");
  return kOk;
}

}  // namespace inspect
