#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "dict_words.h"
#include "id_maps.h"
#include "lexicon_checks.h"
#include "map_checks.h"
#include "output.h"
#include "pdat.h"
#include "pdat_checks.h"
#include "pos.h"
#include "problem_list.h"
#include "resource_files.h"
#include "scramble_text.h"
#include "unigram.h"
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
  const char* synopsis =
      "verify DICT.pdat [LIST.wordlist] [MAP.map TARGET.pdat] [UNIGRAM] [POS] [--unigram U] [--pos P] [--scrambled]";
  if (!OperandCountFits(options, 1, 6, synopsis)) return kBadUsage;
  const std::vector<std::string>& ops = options.operands;
  const std::string dictPath = ops[0];
  std::string listPath, mapPath, targetPath, unigramPath = options.unigram, posPath = options.pos;
  // Unigram and part-of-speech files are told apart by their names, else by
  // their lengths; the others keep their places: a word list, then a map
  // and its target dictionary.
  std::vector<std::string> placed;
  for (size_t i = 1; i < ops.size(); ++i) {
    FileKind kind = KindFromName(ops[i]);
    if (kind == FileKind::kUnknown) {
      int64_t size = 0;
      std::string error;  // an unreadable file is reported below
      if (!KindFromContent(ops[i], kind, size, error)) kind = FileKind::kUnknown;
    }
    std::string* slot = kind == FileKind::kUnigram ? &unigramPath : kind == FileKind::kPos ? &posPath : nullptr;
    if (!slot) {
      placed.push_back(ops[i]);
    } else if (!slot->empty()) {
      return Fail(kBadUsage, "two " + std::string(KindName(kind)) + " files: " + *slot + " and " + ops[i]);
    } else {
      *slot = ops[i];
    }
  }
  if (placed.size() > 3) {
    std::fprintf(stderr, "usage: lexinspect %s\n", synopsis);
    return kBadUsage;
  }
  if (placed.size() == 1 || placed.size() == 3) listPath = placed[0];
  if (placed.size() >= 2) {
    mapPath = placed[placed.size() - 2];
    targetPath = placed[placed.size() - 1];
  }

  // Every file is read before anything is reported, so an unreadable one
  // stops verify before it prints a partial verdict.
  std::vector<RawFile> raws;
  for (const std::string& p : {dictPath, listPath, mapPath, targetPath, unigramPath, posPath}) {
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
  if (!unigramPath.empty()) {
    ProblemList problems(unigramPath);
    CUnigram unigram;
    if (CheckUnigramLayout(raws[4], problems)) {
      if (!unigram.Load(unigramPath.c_str())) problems.Add("file", "refused by the loader");
      else if (dict.words) CheckUnigramAgainst(unigram, dict.dict, *dict.words, dictPath, problems);
    }
    total += problems.Finish();
  }

  if (!posPath.empty()) {
    ProblemList problems(posPath);
    CPOS pos;
    if (CheckPosLayout(raws[5], problems)) {
      if (!pos.Load(posPath.c_str())) problems.Add("file", "refused by the loader");
      else if (dict.words) CheckPosAgainst(pos, dict.dict, *dict.words, dictPath, problems);
    }
    total += problems.Finish();
  }
  return total == 0 ? kOk : kNotFound;
}

}  // namespace inspect
