#include "hanzi2pinyin.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "daily_log.h"
#include "id_maps.h"
#include "output_file.h"
#include "pdat.h"
#include "platform.h"
#include "string_pair.h"
#include "text_line.h"
#include "word_list.h"

const char* const CHanzi2Pinyin::kSingleReport =
    NATIVE_TEXT("单音字.txt", "\xB5\xA5\xD2\xF4\xD7\xD6.txt");
const char* const CHanzi2Pinyin::kMultiReport =
    NATIVE_TEXT("多音字.txt", "\xB6\xE0\xD2\xF4\xD7\xD6.txt");

namespace {

const char* SkipBom(const char* s) { return std::strncmp(s, "\xEF\xBB\xBF", 3) == 0 ? s + 3 : s; }

}  // namespace

CHanzi2Pinyin::CHanzi2Pinyin(const char* outputDir) {
  std::string dir = outputDir ? outputDir : "";
  // An unreadable working directory leaves the names relative to it rather
  // than putting them at the file-system root.
  if (dir.empty() && !platform::CurrentDirectory(dir)) dir.clear();
  m_strOutputDir = platform::JoinPath(dir, "");
}

CHanzi2Pinyin::~CHanzi2Pinyin() { Release(); }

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
  std::FILE* fp = std::fopen(path, "rb");
  if (!fp) {
    WriteErrorLog(std::string("Fail open file ") + path);
    return -1;
  }
  try {
    std::vector<StringPair> pairs;  // hanzi, pinyin
    std::string line, hanzi, pinyin;
    while (textline::ReadLine(fp, line)) {
      size_t pos = 0;
      if (textline::NextWord(line, pos, hanzi) && textline::NextWord(line, pos, pinyin))
        pairs.push_back(StringPair{hanzi, pinyin});
    }
    std::fclose(fp);
    fp = nullptr;

    Release();
    m_pHanziDict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
    m_pPinyinDict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
    m_pHanziDict->ResetBuild();
    m_pPinyinDict->ResetBuild();
    for (const StringPair& p : pairs) {
      m_pHanziDict->AddWord(p.source.c_str(), m_pHanziDict->GetWordCount());
      m_pPinyinDict->AddWord(p.target.c_str(), m_pPinyinDict->GetWordCount());
    }
    m_pPinyinDict->Build();
    m_pHanziDict->Build();
    m_pHanziList = std::make_unique<CWordList>(true, m_pHanziDict.get());
    m_pPinyinList = std::make_unique<CWordList>(true, m_pPinyinDict.get());
    m_pHanziList->Reset();
    m_pPinyinList->Reset();
    for (const StringPair& p : pairs) {
      const char* h = SkipBom(p.source.c_str());
      const char* y = SkipBom(p.target.c_str());
      if (!m_pHanziList->AddItem(h, m_pHanziDict->Search(h)) || !m_pPinyinList->AddItem(y, m_pPinyinDict->Search(y)))
        throw std::bad_alloc();
    }
    m_pHanziList->BuildIndex();
    m_pPinyinList->BuildIndex();
  } catch (const std::bad_alloc&) {
    if (fp) std::fclose(fp);
    WriteErrorLog("Out of memory: hanzi/pinyin resources cannot be built!");
    Release();
    return 0;
  }

  m_pHanzi2Pinyin = std::make_unique<CIDMaps>();
  if (m_pHanzi2Pinyin->ImportPairs(path, m_pHanziDict.get(), m_pPinyinDict.get()) == 0) {
    std::printf("Pinyin2WordTxtfile %s failed!\n", path);
    m_pHanzi2Pinyin.reset();
    return 0;
  }
  Save();
  return 1;
}

int32_t CHanzi2Pinyin::Save() const {
  struct Row {
    const char* name;
    bool (*save)(const CHanzi2Pinyin&, const char*);
  };
  static const Row rows[] = {
      {"pinyin.pdat", [](const CHanzi2Pinyin& h, const char* p) { return h.m_pPinyinDict && h.m_pPinyinDict->Save(p); }},
      {"pinyin.wordlist",
       [](const CHanzi2Pinyin& h, const char* p) { return h.m_pPinyinList && h.m_pPinyinList->Save(p); }},
      {"hanzi.pdat", [](const CHanzi2Pinyin& h, const char* p) { return h.m_pHanziDict && h.m_pHanziDict->Save(p); }},
      {"hanzi.wordlist", [](const CHanzi2Pinyin& h, const char* p) { return h.m_pHanziList && h.m_pHanziList->Save(p); }},
      {"hanzi2pinyin.map",
       [](const CHanzi2Pinyin& h, const char* p) { return h.m_pHanzi2Pinyin && h.m_pHanzi2Pinyin->Save(p); }},
  };
  for (int32_t i = 0; i < 5; ++i) {
    const std::string path = m_strOutputDir + rows[i].name;
    if (!rows[i].save(*this, path.c_str())) {
      WriteErrorLog("Fail Open file " + path);
      return -(i + 1);
    }
  }
  return 1;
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
