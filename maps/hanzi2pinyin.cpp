/*
 * Turns a list of word pairs into two dictionaries, two word lists and an id map, then saves them
 * and reports on them. Import reads the file twice: first to collect the words from which both
 * sides are built, then through CIDMaps::ImportPairs, which needs the finished dictionaries to
 * turn the same words into ids. The five parts are shared state: Import replaces them, Save writes
 * them out, and WriteReports walks the map and looks its ids up in the word lists, so it has
 * something to list only after a successful Import.
 */
#include "hanzi2pinyin.h"

#include <cstdio>
#include <new>
#include <vector>

#include "daily_log.h"
#include "file_problem.h"
#include "id_maps.h"
#include "input_file.h"
#include "output_file.h"
#include "pdat.h"
#include "platform.h"
#include "resource_set.h"
#include "string_pair.h"
#include "text_fields.h"
#include "word_list.h"

const char* const CHanzi2Pinyin::kSingleReport =
    NATIVE_TEXT("单音字.txt", "\xB5\xA5\xD2\xF4\xD7\xD6.txt");
const char* const CHanzi2Pinyin::kMultiReport =
    NATIVE_TEXT("多音字.txt", "\xB6\xE0\xD2\xF4\xD7\xD6.txt");

CHanzi2Pinyin::CHanzi2Pinyin(const char* outputDir) {
  std::string dir = outputDir ? outputDir : "";
  // An unreadable working directory leaves the names relative to it rather
  // than putting them at the file-system root.
  if (dir.empty() && !platform::CurrentDirectory(dir)) dir.clear();
  // Joining with an empty name leaves a closing separator, which Save relies on when it appends
  // bare file names.
  m_strOutputDir = platform::JoinPath(dir, "");
}

CHanzi2Pinyin::~CHanzi2Pinyin() { Release(); }

// Works from any state, also a half-built one, since resetting an empty pointer does nothing. The
// import summary and output directory stay.
void CHanzi2Pinyin::Release() {
  m_pPinyinDict.reset();
  m_pPinyinList.reset();
  m_pHanziDict.reset();
  m_pHanziList.reset();
  m_pHanzi2Pinyin.reset();
}

int32_t CHanzi2Pinyin::Import(const char* path) {
  // Binary mode and whole lines, as the map's own import reads the file, so
  // both see the same pairs.
  InputFile in;
  if (!in.Open(path)) {
    WriteErrorLog(std::string("Fail open file ") + path);
    return -1;
  }
  try {
    std::vector<StringPair> pairs;  // hanzi, pinyin
    std::string line, hanzi, pinyin;
    m_ImportSummary = ImportSummary();
    while (text_fields::ReadLine(in, line)) {
      const int64_t lineNo = ++m_ImportSummary.lines;
      size_t pos = 0;
      if (!text_fields::NextWord(line, pos, hanzi)) m_ImportSummary.Note("blank: skipped", lineNo);
      else if (!text_fields::NextWord(line, pos, pinyin)) m_ImportSummary.Note("with one word only: skipped", lineNo);
      else pairs.push_back(StringPair{hanzi, pinyin});
    }
    m_ImportSummary.stored = static_cast<int64_t>(pairs.size());
    // A read error ends the loop just as the end of the file does. Without this test, a partial
    // list would be built as if it were complete.
    if (in.Failed()) {
      m_ImportSummary.readError = in.Reason();
      Release();
      return 0;
    }
    in.Close();

    // The old map must go together with the old dictionaries, because its ids mean nothing in the
    // new ones.
    Release();
    BuildPairSides(pairs, m_pHanziDict, m_pHanziList, m_pPinyinDict, m_pPinyinList);
  } catch (const std::bad_alloc&) {
    WriteErrorLog("Out of memory: hanzi/pinyin resources cannot be built!");
    file_problem::OutOfMemory("building from " + std::string(path));
    Release();
    return 0;
  }

  m_pHanzi2Pinyin = std::make_unique<CIDMaps>();
  // On 0 only the map is dropped: the dictionaries and lists stay in memory, unsaved.
  if (m_pHanzi2Pinyin->ImportPairs(path, m_pHanziDict.get(), m_pPinyinDict.get()) == 0) {
    std::printf("Pinyin2WordTxtfile %s failed!\n", path);
    m_pHanzi2Pinyin.reset();
    return 0;
  }
  Save();
  return 1;
}

int32_t CHanzi2Pinyin::Save() {
  std::vector<SetPart> parts = {{m_pPinyinDict, m_strOutputDir + "pinyin.pdat", CPDAT::kDoubleByte},
                                {m_pPinyinList, m_strOutputDir + "pinyin.wordlist", true},
                                {m_pHanziDict, m_strOutputDir + "hanzi.pdat", CPDAT::kDoubleByte},
                                {m_pHanziList, m_strOutputDir + "hanzi.wordlist", true},
                                {m_pHanzi2Pinyin, m_strOutputDir + "hanzi2pinyin.map"}};
  // SaveParts gives the position of the first part that failed, or the number of parts when none
  // did. A failure of hanzi.pdat, at position 2, thus returns -3.
  const size_t failed = SaveParts(parts, true);
  if (failed == parts.size()) return 1;
  WriteErrorLog("Fail Open file " + parts[failed].Path());
  return -static_cast<int32_t>(failed + 1);
}

int32_t CHanzi2Pinyin::WriteReports() const {
  OutputFile singleFile, multiFile;
  std::FILE* single = singleFile.Open(kSingleReport, true) ? singleFile.Stream() : nullptr;
  if (!single) std::printf("Cannot create %s!\n", kSingleReport);
  std::FILE* multi = multiFile.Open(kMultiReport, true) ? multiFile.Stream() : nullptr;
  if (!multi) std::printf("Cannot create %s!\n", kMultiReport);
  if (m_pHanzi2Pinyin && m_pHanziList && m_pPinyinList) {
    const int32_t count = m_pHanzi2Pinyin->GetIndexSize();
    for (int32_t h = 0; h < count; ++h) {
      const int32_t* targets = nullptr;
      const int32_t n = m_pHanzi2Pinyin->GetTargets(h, &targets);
      // An id without targets would select the multi report here, but the next line skips it, as
      // it does when the chosen report could not be created.
      std::FILE* fp = n == 1 ? single : multi;
      if (n == 0 || !fp) continue;
      const char* hanzi = m_pHanziList->GetWord(h);
      for (int32_t k = 0; k < n; ++k) std::fprintf(fp, "%s\t%s\n", hanzi, m_pPinyinList->GetWord(targets[k]));
    }
  }
  int32_t result = single && multi ? 1 : 0;
  for (auto* report : {&singleFile, &multiFile}) {
    if (report->Stream() && !report->Commit()) {
      std::printf("Cannot write %s!\n", report == &singleFile ? kSingleReport : kMultiReport);
      result = 0;
    }
  }
  return result;
}
