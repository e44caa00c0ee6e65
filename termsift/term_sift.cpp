#include "term_sift.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "dir_lock.h"
#include "output_file.h"
#include "report_file.h"
#include "text_format.h"

namespace termsift {

namespace fs = std::filesystem;

namespace {

const char kDictFile[] = "userdict.tsd";

const char* EncodingName(int encoding) {
  static const char* const kNames[] = {"GBK", "UTF-8", "BIG5", "GBK with traditional characters"};
  return encoding >= 0 && encoding <= 3 ? kNames[encoding] : "unknown";
}

std::string JoinDir(const std::string& dir, const char* name) { return (fs::path(dir) / name).string(); }

// Regular files under dir (symbolic links are neither taken nor followed).
void ListFiles(const fs::path& dir, bool recursive, std::vector<fs::path>& out) {
  std::error_code ec;
  fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    fs::file_status st = it->symlink_status(ec);
    if (ec) break;
    if (fs::is_regular_file(st)) out.push_back(it->path());
    else if (recursive && fs::is_directory(st)) ListFiles(it->path(), true, out);
  }
}

}  // namespace

bool CTermSift::Fail(const std::string& reason) {
  m_strError = reason;
  return false;
}

int CTermSift::FailCount(const std::string& reason) {
  m_strError = reason;
  return -1;
}

bool CTermSift::Clobbers(const std::string& output, std::initializer_list<std::string> inputs) {
  for (const std::string& input : inputs) {
    if (SameFile(input, output)) {
      m_strError = output + " is the input file " + input + ": nothing written";
      return true;
    }
  }
  if (!m_strDir.empty() && SameFile(JoinDir(m_strDir, kDictFile), output)) {
    m_strError = output + " is the user dictionary: nothing written";
    return true;
  }
  return false;
}

bool CTermSift::LoadDict(const std::string& file, CUserDict& dict) {
  std::string bytes;
  if (!ReadFileBytes(file, bytes)) return Fail("cannot read " + file);
  int stored = 0;
  CUserDict loaded;
  if (!loaded.Deserialize(bytes, stored)) return Fail(file + " is damaged or not a user dictionary");
  CharScheme storedScheme = CharScheme::kGbk;
  SchemeOfEncoding(stored, storedScheme);
  if (storedScheme != m_scheme)
    return Fail(file + " holds " + EncodingName(stored) + " terms, not " + EncodingName(m_nEncoding));
  dict = std::move(loaded);
  return true;
}

bool CTermSift::Reload() {
  std::error_code ec;
  std::string file = JoinDir(m_strDir, kDictFile);
  if (!fs::exists(file, ec)) return true;
  return LoadDict(file, m_dict);
}

bool CTermSift::Init(const std::string& dir, int encoding) {
  m_strError.clear();
  if (!SchemeOfEncoding(encoding, m_scheme))
    return Fail("unknown encoding number " + std::to_string(encoding) +
                " (0 GBK, 1 UTF-8, 2 BIG5, 3 GBK with traditional characters)");
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return Fail("dictionary directory " + dir + " does not exist");
  std::string file = JoinDir(dir, kDictFile);
  {
    // The test opens what a save would open first: a temporary file of its
    // own beside the dictionary, which it removes again.
    OutputFile probe;
    if (!probe.Open(file)) return Fail("dictionary directory " + dir + " cannot be written");
  }
  m_nEncoding = encoding;
  {
    DirLock lock(dir, DirLock::Mode::kShared);
    if (fs::exists(file, ec) && !LoadDict(file, m_dict)) return false;
  }
  m_strDir = dir;
  m_bAutomatonStale = true;
  return true;
}

bool CTermSift::Save() {
  std::string file = JoinDir(m_strDir, kDictFile);
  if (!WriteFileBytes(file, m_dict.Serialize(m_nEncoding))) return Fail("cannot write " + file);
  return true;
}

int CTermSift::ImportUserDict(const std::string& textFile, bool replace) {
  std::string bytes;
  if (!ReadFileBytes(textFile, bytes)) return FailCount("cannot read " + textFile);
  std::vector<TermEntry> entries = CUserDict::ParseText(bytes);
  // Another process may have saved since this one loaded: the change is
  // made to the dictionary as it is now, and no one saves in between.
  DirLock lock(m_strDir, DirLock::Mode::kExclusive);
  if (!Reload()) return -1;
  m_bAutomatonStale = true;
  CUserDict before = m_dict;
  if (replace) m_dict.Clear();
  for (const TermEntry& e : entries) m_dict.Put(e);
  if (!Save()) {
    m_dict = std::move(before);
    return -1;
  }
  m_bAutomatonStale = true;
  return static_cast<int>(entries.size());
}

int CTermSift::DeleteUserDict(const std::string& textFile) {
  std::string bytes;
  if (!ReadFileBytes(textFile, bytes)) return FailCount("cannot read " + textFile);
  DirLock lock(m_strDir, DirLock::Mode::kExclusive);
  if (!Reload()) return -1;
  m_bAutomatonStale = true;
  CUserDict before = m_dict;
  int removed = 0;
  for (const TermEntry& e : CUserDict::ParseText(bytes)) removed += m_dict.Remove(e.term) ? 1 : 0;
  if (removed > 0 && !Save()) {
    m_dict = std::move(before);
    return -1;
  }
  m_bAutomatonStale = true;
  return removed;
}

int CTermSift::ExportDict(const std::string& textFile) {
  if (Clobbers(textFile, {})) return -1;
  if (!WriteFileBytes(textFile, m_dict.ToText())) return FailCount("cannot write " + textFile);
  return static_cast<int>(m_dict.Size());
}

int CTermSift::Decrypt(const std::string& dictFile, const std::string& textFile) {
  if (Clobbers(textFile, {dictFile})) return -1;
  std::string bytes;
  if (!ReadFileBytes(dictFile, bytes)) return FailCount("cannot read " + dictFile);
  CUserDict dict;
  int encoding = 0;
  if (!dict.Deserialize(bytes, encoding)) return FailCount(dictFile + " is damaged or not a user dictionary");
  if (!WriteFileBytes(textFile, dict.ToText())) return FailCount("cannot write " + textFile);
  return static_cast<int>(dict.Size());
}

const CTermAutomaton& CTermSift::Automaton() {
  if (m_bAutomatonStale) {
    m_terms.clear();
    std::vector<std::string> keys;
    for (const auto& [term, info] : m_dict.Entries()) {
      m_terms.push_back(TermEntry{term, info});
      keys.push_back(term);
    }
    m_automaton = CTermAutomaton();
    m_automaton.Build(keys, m_scheme);
    m_counts.assign(m_terms.size(), 0);
    m_bAutomatonStale = false;
  }
  return m_automaton;
}

CTermSift::UnitCounts CTermSift::CountUnit(const char* data, std::size_t size, Hits* hits) {
  const CTermAutomaton& a = Automaton();
  std::vector<std::int32_t> order;
  a.Scan(data, size, [&](std::size_t offset, std::int32_t id) {
    if (m_counts[static_cast<std::size_t>(id)]++ == 0) order.push_back(id);
    if (hits) hits->emplace_back(offset, id);
  });
  UnitCounts unit;
  unit.reserve(order.size());
  for (std::int32_t id : order) {
    unit.emplace_back(id, m_counts[static_cast<std::size_t>(id)]);
    m_counts[static_cast<std::size_t>(id)] = 0;
  }
  AddToStats(unit);
  return unit;
}

void CTermSift::AddToStats(const UnitCounts& unit) {
  for (const auto& [id, count] : unit) {
    const TermEntry& e = m_terms[static_cast<std::size_t>(id)];
    Stat& s = m_stats[e.term];
    s.cls = e.info.cls;
    s.weight = e.info.weight;
    s.count += count;
  }
}

double CTermSift::Score(const std::pair<std::int32_t, long long>& c) const {
  return static_cast<double>(c.second) * m_terms[static_cast<std::size_t>(c.first)].info.weight;
}

CTermSift::UnitCounts CTermSift::ByScore(UnitCounts unit) const {
  std::sort(unit.begin(), unit.end(), [&](const auto& a, const auto& b) {
    double sa = Score(a), sb = Score(b);
    if (sa != sb) return sa > sb;
    return m_terms[static_cast<std::size_t>(a.first)].term < m_terms[static_cast<std::size_t>(b.first)].term;
  });
  return unit;
}

int CTermSift::ScanLine(const std::string& textFile, const std::string& resultFile) {
  if (Clobbers(resultFile, {textFile})) return -1;
  std::string bytes;
  if (!ReadFileBytes(textFile, bytes)) return FailCount("cannot read " + textFile);
  std::string out = ReportHeader(ReportKind::kResult);
  int entries = 0;
  long long lineNo = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t lf = bytes.find('\n', start);
    std::size_t end = lf == std::string::npos ? bytes.size() : lf;
    ++lineNo;
    for (const auto& c : CountUnit(bytes.data() + start, end - start)) {
      const TermEntry& e = m_terms[static_cast<std::size_t>(c.first)];
      out += ReportEntry(ReportKind::kResult, std::to_string(lineNo), e.term, e.info.cls, c.second, Score(c));
      ++entries;
    }
    start = end + 1;
  }
  if (!WriteFileBytes(resultFile, out)) return FailCount("cannot write " + resultFile);
  return entries;
}

int CTermSift::ScanStat(const std::string& statFile) {
  if (Clobbers(statFile, {})) return -1;
  std::vector<std::pair<double, const std::pair<const std::string, Stat>*>> rows;
  for (const auto& s : m_stats) rows.emplace_back(static_cast<double>(s.second.count) * s.second.weight, &s);
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string out = ReportHeader(ReportKind::kStat);
  for (const auto& r : rows)
    out += ReportEntry(ReportKind::kStat, "", r.second->first, r.second->second.cls, r.second->second.count, r.first);
  if (!WriteFileBytes(statFile, out)) return FailCount("cannot write " + statFile);
  return static_cast<int>(rows.size());
}

int CTermSift::ScanDir(const std::string& dir, const std::string& resultFile, int top, bool recursive) {
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return FailCount("directory " + dir + " does not exist");
  if (Clobbers(resultFile, {})) return -1;
  std::vector<fs::path> files;
  ListFiles(dir, recursive, files);
  std::sort(files.begin(), files.end());
  std::string out = ReportHeader(ReportKind::kResult);
  int entries = 0;
  for (const fs::path& file : files) {
    // A result file left in the directory by an earlier run is no text.
    if (fs::equivalent(file, resultFile, ec)) continue;
    std::string bytes;
    if (!ReadFileBytes(file.string(), bytes)) continue;
    UnitCounts ranked = ByScore(CountUnit(bytes.data(), bytes.size()));
    if (top >= 1 && ranked.size() > static_cast<std::size_t>(top)) ranked.resize(static_cast<std::size_t>(top));
    for (const auto& c : ranked) {
      const TermEntry& e = m_terms[static_cast<std::size_t>(c.first)];
      out += ReportEntry(ReportKind::kResult, file.string(), e.term, e.info.cls, c.second, Score(c));
      ++entries;
    }
  }
  if (!WriteFileBytes(resultFile, out)) return FailCount("cannot write " + resultFile);
  return entries;
}

bool CTermSift::ScanDetail(const std::string& text, std::string& out) {
  std::vector<std::pair<std::size_t, std::int32_t>> hits;
  CountUnit(text.data(), text.size(), &hits);
  out.clear();
  for (const auto& [offset, id] : hits) {
    const TermEntry& e = m_terms[static_cast<std::size_t>(id)];
    out += EscapeField(e.term) + '\t' + EscapeField(e.info.cls) + '\t' + std::to_string(offset) + '\n';
  }
  return true;
}

bool CTermSift::ScanFile(const std::string& file, std::string& out) {
  std::string bytes;
  if (!ReadFileBytes(file, bytes)) return Fail("cannot read " + file);
  out.clear();
  for (const auto& c : ByScore(CountUnit(bytes.data(), bytes.size()))) {
    const TermEntry& e = m_terms[static_cast<std::size_t>(c.first)];
    out += EscapeField(e.term) + '\t' + EscapeField(e.info.cls) + '\t' + std::to_string(c.second) + '\t' +
           FormatNumber(Score(c)) + '\n';
  }
  return true;
}

bool CTermSift::ScanFileDetail(const std::string& file, std::string& out) {
  std::string bytes;
  if (!ReadFileBytes(file, bytes)) return Fail("cannot read " + file);
  return ScanDetail(bytes, out);
}

int CTermSift::FilterResult(const std::string& input, const std::string& output, float threshold) {
  if (Clobbers(output, {input})) return -1;
  return FilterReport(ReportKind::kResult, input, output, threshold, m_strError);
}

int CTermSift::FilterStat(const std::string& input, const std::string& output, float threshold) {
  if (Clobbers(output, {input})) return -1;
  return FilterReport(ReportKind::kStat, input, output, threshold, m_strError);
}

}  // namespace termsift
