#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "dict_words.h"
#include "id_maps.h"
#include "map_checks.h"
#include "output.h"
#include "pdat.h"
#include "pdat_checks.h"
#include "problem_list.h"
#include "resource_files.h"
#include "scramble_text.h"
#include "wordlist_checks.h"
#include "word_list.h"

namespace inspect {

namespace {

// A dictionary as verify sees it: loaded only when its layout holds.
struct CheckedDict {
  CPDAT dict{CPDAT::kDoubleByte};
  std::unique_ptr<DictWords> words;  // set when loaded
};

int64_t VerifyDictionary(const std::string& path, const RawFile& raw, CheckedDict& out) {
  ProblemList problems(path);
  if (CheckPdatLayout(raw, problems)) {
    if (!out.dict.Load(path.c_str())) {
      problems.Add("file", "refused by the loader");
    } else {
      out.words = std::make_unique<DictWords>(out.dict);
      CheckPdatTrie(out.dict, *out.words, problems);
    }
  }
  return problems.Finish();
}

}  // namespace

int CmdVerify(const Options& options) {
  if (!OperandCountFits(options, 1, 4, "verify DICT.pdat [LIST.wordlist] [MAP.map TARGET.pdat] [--scrambled]"))
    return kBadUsage;
  const std::vector<std::string>& ops = options.operands;
  const std::string dictPath = ops[0];
  const std::string listPath = ops.size() == 2 || ops.size() == 4 ? ops[1] : "";
  const std::string mapPath = ops.size() >= 3 ? ops[ops.size() - 2] : "";
  const std::string targetPath = ops.size() >= 3 ? ops[ops.size() - 1] : "";

  // Every file is read before anything is reported, so an unreadable one
  // stops verify before it prints a partial verdict.
  std::vector<RawFile> raws;
  for (const std::string& p : {dictPath, listPath, mapPath, targetPath}) {
    raws.push_back(p.empty() ? RawFile{} : ReadRawFile(p));
    if (!p.empty() && !raws.back().ok) return Fail(kBadUsage, "cannot open " + p);
  }
  std::string scrambleText;
  if (!listPath.empty() && options.scrambled) {
    std::string error;
    if (!GetScrambleText(scrambleText, error)) return Fail(kBadUsage, "scramble text refused: " + error);
  }

  int64_t total = 0;
  CheckedDict dict;
  total += VerifyDictionary(dictPath, raws[0], dict);

  if (!listPath.empty()) {
    ProblemList problems(listPath);
    CWordList list(options.scrambled, nullptr);
    if (CheckWordListLayout(raws[1], scrambleText, problems)) {
      if (!list.Load(listPath.c_str())) problems.Add("file", "refused by the loader");
      else if (dict.words) CheckWordListAgainst(list, dict.dict, *dict.words, dictPath, problems);
    }
    total += problems.Finish();
  }

  if (!mapPath.empty()) {
    CheckedDict target;
    total += VerifyDictionary(targetPath, raws[3], target);
    ProblemList problems(mapPath);
    CIDMaps map;
    if (CheckMapLayout(raws[2], problems)) {
      if (!map.Load(mapPath.c_str())) problems.Add("file", "refused by the loader");
      // Ranges that overlap could make the id checks quadratic; they are
      // reported above, and the ids are checked only in a well-ordered map.
      else if (problems.Count() == 0 && dict.words && target.words)
        CheckMapAgainst(map, *dict.words, dictPath, *target.words, targetPath, problems);
    }
    total += problems.Finish();
  }
  return total == 0 ? kOk : kNotFound;
}

}  // namespace inspect
