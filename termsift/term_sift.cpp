#include "term_sift.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "dir_lock.h"
#include "durable_file.h"
#include "output_file.h"
#include "platform.h"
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

std::string Reason(int err) { return std::error_code(err, std::generic_category()).message(); }

// Syncs an output file on a thread of its own each time it is asked, while
// the writer goes on. A new file's first sync also waits for its blocks'
// allocation to reach the journal; done while the scan goes on, it leaves
// the sync before the rename only the last bytes. The sync holds the
// writer's lock (the stream is not touched by two threads at once), and a
// writer that only tries the lock goes on scanning meanwhile.
class BackgroundSync {
 public:
  BackgroundSync(std::FILE* fp, std::mutex& writeLock) : fp_(fp), writeLock_(writeLock) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
    }
  }
  ~BackgroundSync() { Stop(); }
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  // Asks for a sync of what is written now; never waits for the disk.
  void Request() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      wanted_ = true;
    }
    wake_.notify_one();
  }

  // Ends the thread after the sync in progress; false when a sync failed
  // (a failure is reported once: the final sync might not see it again).
  bool Stop() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    return !failed_;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [this] { return wanted_ || stop_; });
      if (stop_) return;
      wanted_ = false;
      hold.unlock();
      bool ok;
      {
        std::lock_guard<std::mutex> writing(writeLock_);
        ok = platform::SyncFile(fp_);
      }
      hold.lock();
      failed_ = failed_ || !ok;
    }
  }

  std::FILE* fp_;
  std::mutex& writeLock_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool wanted_ = false, stop_ = false, failed_ = false;
  std::thread thread_;
};

// An input of a directory scan that could not be read, and why.
struct Unread {
  std::string path;
  std::string reason;
};

// Regular files under dir (symbolic links are neither taken nor followed). A
// subdirectory that cannot be listed, in part or at all, goes to `unlisted`;
// false with `ec` set when `dir` itself cannot be listed.
bool ListFiles(const fs::path& dir, bool recursive, std::vector<fs::path>& out, std::vector<Unread>& unlisted,
               std::error_code& ec) {
  fs::directory_iterator it(dir, ec), end;
  if (ec) return false;
  for (; it != end; it.increment(ec)) {
    fs::file_status st = it->symlink_status(ec);
    if (ec) break;
    if (fs::is_regular_file(st)) {
      out.push_back(it->path());
    } else if (recursive && fs::is_directory(st)) {
      std::error_code sub;
      if (!ListFiles(it->path(), true, out, unlisted, sub))
        unlisted.push_back({it->path().string(), "cannot list the directory: " + sub.message()});
    }
  }
  if (!ec) return true;
  unlisted.push_back({dir.string(), "cannot list the whole directory: " + ec.message()});
  ec.clear();
  return true;
}

// "N file(s) of DIR could not be read: path (reason); ..."
std::string UnreadMessage(const std::string& dir, const std::vector<Unread>& unread) {
  std::string text = std::to_string(unread.size()) + (unread.size() == 1 ? " file" : " files") + " of " + dir +
                     " could not be read:";
  for (std::size_t i = 0; i < unread.size(); ++i)
    text += (i == 0 ? " " : "; ") + unread[i].path + " (" + unread[i].reason + ")";
  return text;
}

}  // namespace

bool CTermSift::Fail(const std::string& reason) {
  error_ = reason;
  return false;
}

int CTermSift::FailCount(const std::string& reason) {
  error_ = reason;
  return -1;
}

bool CTermSift::Clobbers(const std::string& output, std::initializer_list<std::string> inputs) {
  for (const std::string& input : inputs) {
    if (SameFile(input, output)) {
      error_ = output + " is the input file " + input + ": nothing written";
      return true;
    }
  }
  if (!dir_.empty() && SameFile(JoinDir(dir_, kDictFile), output)) {
    error_ = output + " is the user dictionary: nothing written";
    return true;
  }
  return false;
}

bool CTermSift::LoadDict(const std::string& file, CUserDict& dict) {
  std::string bytes;
  int err = 0;
  if (!ReadFileBytes(file, bytes, &err)) return Fail(CannotRead(file, err));
  int stored = 0;
  CUserDict loaded;
  if (!loaded.Deserialize(bytes, stored)) return Fail(file + " is damaged or not a user dictionary");
  CharScheme storedScheme = CharScheme::kGbk;
  SchemeOfEncoding(stored, storedScheme);
  if (storedScheme != scheme_)
    return Fail(file + " holds " + EncodingName(stored) + " terms, not " + EncodingName(encoding_));
  dict = std::move(loaded);
  return true;
}

bool CTermSift::Reload() {
  std::error_code ec;
  std::string file = JoinDir(dir_, kDictFile);
  if (!fs::exists(file, ec)) return true;
  return LoadDict(file, dict_);
}

bool CTermSift::Init(const std::string& dir, int encoding) {
  error_.clear();
  if (!SchemeOfEncoding(encoding, scheme_))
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
  encoding_ = encoding;
  {
    DirLock lock(dir, DirLock::Mode::kShared);
    if (!lock.Held()) return Fail(lock.Error());
    if (fs::exists(file, ec) && !LoadDict(file, dict_)) return false;
  }
  dir_ = dir;
  automatonStale_ = true;
  return true;
}

bool CTermSift::Save() {
  std::string file = JoinDir(dir_, kDictFile);
  std::string error;
  if (!WriteFileDurably(file, dict_.Serialize(encoding_), error)) return Fail(error);
  return true;
}

int CTermSift::ImportUserDict(const std::string& textFile, bool replace) {
  std::string bytes;
  int err = 0;
  if (!ReadFileBytes(textFile, bytes, &err)) return FailCount(CannotRead(textFile, err));
  std::vector<TermEntry> entries = CUserDict::ParseText(bytes);
  // Another process may have saved since this one loaded: the change is
  // made to the dictionary as it is now, and no one saves in between.
  DirLock lock(dir_, DirLock::Mode::kExclusive);
  if (!lock.Held()) return FailCount(lock.Error());
  if (!Reload()) return -1;
  automatonStale_ = true;
  CUserDict before = dict_;
  if (replace) dict_.Clear();
  for (const TermEntry& e : entries) dict_.Put(e);
  if (!Save()) {
    dict_ = std::move(before);
    return -1;
  }
  return static_cast<int>(entries.size());
}

int CTermSift::DeleteUserDict(const std::string& textFile) {
  std::string bytes;
  int err = 0;
  if (!ReadFileBytes(textFile, bytes, &err)) return FailCount(CannotRead(textFile, err));
  DirLock lock(dir_, DirLock::Mode::kExclusive);
  if (!lock.Held()) return FailCount(lock.Error());
  if (!Reload()) return -1;
  automatonStale_ = true;
  CUserDict before = dict_;
  int removed = 0;
  for (const TermEntry& e : CUserDict::ParseText(bytes)) removed += dict_.Remove(e.term) ? 1 : 0;
  if (removed > 0 && !Save()) {
    dict_ = std::move(before);
    return -1;
  }
  return removed;
}

int CTermSift::ExportDict(const std::string& textFile) {
  if (Clobbers(textFile, {})) return -1;
  if (!WriteFileBytes(textFile, dict_.ToText())) return FailCount("cannot write " + textFile);
  return static_cast<int>(dict_.Size());
}

int CTermSift::Decrypt(const std::string& dictFile, const std::string& textFile) {
  if (Clobbers(textFile, {dictFile})) return -1;
  std::string bytes;
  int err = 0;
  if (!ReadFileBytes(dictFile, bytes, &err)) return FailCount(CannotRead(dictFile, err));
  CUserDict dict;
  int encoding = 0;
  if (!dict.Deserialize(bytes, encoding)) return FailCount(dictFile + " is damaged or not a user dictionary");
  if (!WriteFileBytes(textFile, dict.ToText())) return FailCount("cannot write " + textFile);
  return static_cast<int>(dict.Size());
}

const CTermAutomaton& CTermSift::Automaton() {
  if (automatonStale_) {
    terms_.clear();
    counts_.clear();
    automaton_ = CTermAutomaton();
    // The automaton sees the dictionary's own terms, not copies of them.
    // Ids follow the dictionary's order, which is the terms' order.
    std::vector<std::string_view> keys;
    keys.reserve(dict_.Size());
    terms_.reserve(dict_.Size());
    for (const Entry& e : dict_.Entries()) {
      terms_.push_back(&e);
      keys.push_back(e.first);
    }
    automaton_.Build(keys, scheme_);
    counts_.assign(terms_.size(), 0);
    statOf_.assign(terms_.size(), nullptr);
    automatonStale_ = false;
  }
  return automaton_;
}

CTermSift::UnitCounts CTermSift::Collect(const std::vector<std::int32_t>& order, Scratch& counts) {
  UnitCounts unit;
  unit.reserve(order.size());
  for (std::int32_t id : order) {
    unit.emplace_back(id, counts[static_cast<std::size_t>(id)]);
    counts[static_cast<std::size_t>(id)] = 0;
  }
  return unit;
}

CTermSift::UnitCounts CTermSift::CountOnly(const char* data, std::size_t size, Scratch& counts, Hits* hits) const {
  std::vector<std::int32_t> order;
  automaton_.Scan(data, size, [&](std::size_t offset, std::int32_t id) {
    if (counts[static_cast<std::size_t>(id)]++ == 0) order.push_back(id);
    if (hits) hits->emplace_back(offset, id);
  });
  return Collect(order, counts);
}

bool CTermSift::CountFile(const std::string& file, Scratch& counts, std::vector<char>& window, UnitCounts& unit,
                          Hits* hits, int& err, bool ahead) const {
  std::vector<std::int32_t> order;
  std::size_t base = 0;  // offset in the file of the window's first byte
  auto onHit = [&](std::size_t offset, std::int32_t id) {
    if (counts[static_cast<std::size_t>(id)]++ == 0) order.push_back(id);
    if (hits) hits->emplace_back(base + offset, id);
  };
  CTermAutomaton::Cursor cursor;
  bool read = ReadFilePieces(
      file, readBlock_, window,
      [&](const char* data, std::size_t size, bool last) {
        std::size_t keep = automaton_.ScanPiece(data, size, last, cursor, onHit);
        if (last) return size;
        CTermAutomaton::Rebase(cursor, keep);
        base += keep;
        return keep;
      },
      &err, ahead);
  unit = Collect(order, counts);
  if (read) return true;
  unit.clear();
  if (hits) hits->clear();
  return false;
}

CTermSift::UnitCounts CTermSift::CountUnit(const char* data, std::size_t size, Hits* hits) {
  Automaton();
  UnitCounts unit = CountOnly(data, size, counts_, hits);
  AddToStats(unit);
  return unit;
}

CTermSift::Stat& CTermSift::StatOf(std::int32_t id, std::map<std::string, Stat>::iterator* hint) {
  Stat*& cached = statOf_[static_cast<std::size_t>(id)];
  if (cached == nullptr) {
    // The entry takes the term's class and weight once per automaton:
    // they change only with the dictionary, which makes a new one.
    const Entry& e = TermOf(id);
    auto it = hint != nullptr ? stats_.try_emplace(*hint, e.first) : stats_.try_emplace(e.first).first;
    if (hint != nullptr) *hint = std::next(it);
    cached = &it->second;
    cached->cls = e.second.cls;
    cached->weight = e.second.weight;
  }
  return *cached;
}

void CTermSift::AddSumsToStats(const Scratch& sums) {
  // Ids follow the terms' order, the map's order: a new entry most often
  // goes just before the entry after the previous id's.
  auto hint = stats_.begin();
  for (std::size_t id = 0; id < sums.size(); ++id) {
    if (sums[id] != 0) StatOf(static_cast<std::int32_t>(id), &hint).count += sums[id];
  }
}

void CTermSift::AddToStats(const UnitCounts& unit) {
  // In id order, the stats' order, a new entry most often goes in at its
  // hint instead of being searched for.
  UnitCounts byId(unit);
  std::sort(byId.begin(), byId.end());
  auto hint = stats_.begin();
  for (const auto& [id, count] : byId) StatOf(id, &hint).count += count;
}

double CTermSift::Score(const std::pair<std::int32_t, long long>& c) const {
  return static_cast<double>(c.second) * TermOf(c.first).second.weight;
}

CTermSift::UnitCounts CTermSift::ByScore(UnitCounts unit) const {
  // Equal scores go by term, and ids are in the terms' order.
  std::vector<std::pair<double, std::size_t>> keys(unit.size());
  for (std::size_t i = 0; i < unit.size(); ++i) keys[i] = {Score(unit[i]), i};
  std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return unit[a.second].first < unit[b.second].first;
  });
  UnitCounts ranked;
  ranked.reserve(unit.size());
  for (const auto& k : keys) ranked.push_back(unit[k.second]);
  return ranked;
}

int CTermSift::ScanLine(const std::string& textFile, const std::string& resultFile) {
  if (Clobbers(resultFile, {textFile})) return -1;
  std::string bytes;
  int err = 0;
  if (!ReadFileBytes(textFile, bytes, &err)) return FailCount(CannotRead(textFile, err));
  std::string out = ReportHeader(ReportKind::kResult);
  int entries = 0;
  long long lineNo = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t lf = bytes.find('\n', start);
    std::size_t end = lf == std::string::npos ? bytes.size() : lf;
    ++lineNo;
    for (const auto& c : CountUnit(bytes.data() + start, end - start)) {
      const Entry& e = TermOf(c.first);
      out += ReportEntry(ReportKind::kResult, scheme_, std::to_string(lineNo), e.first, e.second.cls, c.second,
                         Score(c));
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
  for (const auto& s : stats_) rows.emplace_back(static_cast<double>(s.second.count) * s.second.weight, &s);
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string out = ReportHeader(ReportKind::kStat);
  for (const auto& r : rows)
    out += ReportEntry(ReportKind::kStat, scheme_, "", r.second->first, r.second->second.cls,
                       r.second->second.count, r.first);
  if (!WriteFileBytes(statFile, out)) return FailCount("cannot write " + statFile);
  return static_cast<int>(rows.size());
}

unsigned CTermSift::ScanThreads(std::size_t jobs) const {
  unsigned n = scanThreads_;
  if (n == 0) {
    const char* env = std::getenv("TERMSIFT_THREADS");
    char* end = nullptr;
    long wanted = env != nullptr ? std::strtol(env, &end, 10) : 0;
    if (env != nullptr && *env != '\0' && *end == '\0' && wanted >= 1 && wanted <= 1024) n = static_cast<unsigned>(wanted);
    else n = std::max(1u, std::thread::hardware_concurrency());
  }
  return static_cast<unsigned>(std::min<std::size_t>(n, std::max<std::size_t>(jobs, 1)));
}

int CTermSift::ScanDir(const std::string& dir, const std::string& resultFile, int top, bool recursive,
                       bool skipUnread, int* unreadCount) {
  if (unreadCount) *unreadCount = 0;
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return FailCount("directory " + dir + " does not exist");
  if (Clobbers(resultFile, {})) return -1;
  std::vector<fs::path> files;
  std::vector<Unread> unread;
  if (!ListFiles(dir, recursive, files, unread, ec)) return FailCount("cannot list directory " + dir + ": " + ec.message());
  std::sort(files.begin(), files.end());
  // A result file left in the directory by an earlier run is no text (when
  // there is none, no file can be it).
  if (fs::exists(resultFile, ec))
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const fs::path& f) { return fs::equivalent(f, resultFile, ec); }),
                files.end());

  // Files are scanned on every core with the one automaton, each thread
  // counting and writing its files' lines on its own. Threads take the
  // largest files first from one shared index, so that the small ones left
  // at the end even out the threads' shares. The lines are then joined in
  // path order, so the output is the same as from one thread.
  Automaton();
  std::vector<std::uintmax_t> sizes(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    sizes[i] = fs::file_size(files[i], ec);
    if (ec) sizes[i] = 0;
  }
  std::vector<std::size_t> bySize(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) bySize[i] = i;
  std::stable_sort(bySize.begin(), bySize.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  const unsigned threads = ScanThreads(files.size());
  std::vector<std::string> lines(files.size());
  std::vector<int> fileEntries(files.size(), 0);
  std::vector<int> readError(files.size(), 0);
  // Each thread sums its files' counts per term; the sums are added to the
  // stats once all files are read, so that the work left to one thread is
  // one pass over the terms.
  std::vector<Scratch> totals(threads);
  // A file's lines go out as soon as every file before it in path order is
  // done, by whichever thread gets the output free, and the system starts
  // writing them to the disk: the sync at the end then has little left to
  // wait for. Only a regular (or new) file is written early, into the
  // temporary file that replaces it at the end, so that a failed scan
  // still leaves it as it was; anything else is written at the end only.
  OutputFile output;
  bool opened = false, early = false;
  const platform::FileKind targetKind = platform::KindOfPath(resultFile.c_str());
  if (targetKind == platform::FileKind::kMissing || targetKind == platform::FileKind::kRegular) {
    opened = output.Open(resultFile);
    early = opened && platform::KindOfStream(output.Stream()) == platform::FileKind::kRegular;
    if (opened) {
      const std::string header = ReportHeader(ReportKind::kResult);
      std::fwrite(header.data(), 1, header.size(), output.Stream());
    }
  }
  std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[files.size()]);
  for (std::size_t i = 0; i < files.size(); ++i) done[i] = false;
  std::mutex outputLock;
  std::size_t nextOut = 0;              // files before it are written
  long long started = 0, unstarted = 0;  // bytes handed to the disk, and written since
  std::unique_ptr<BackgroundSync> syncer;
  if (early) syncer = std::make_unique<BackgroundSync>(output.Stream(), outputLock);
  const long long writeBackStep = static_cast<long long>(writeBackStep_);
  auto writeDone = [&](bool wait) {
    std::unique_lock<std::mutex> hold(outputLock, std::defer_lock);
    if (wait) hold.lock();
    else if (!hold.try_lock()) return;
    for (; nextOut < files.size() && done[nextOut].load(std::memory_order_acquire); ++nextOut) {
      std::string& l = lines[nextOut];
      if (!l.empty()) std::fwrite(l.data(), 1, l.size(), output.Stream());
      unstarted += static_cast<long long>(l.size());
      std::string().swap(l);
      if (unstarted >= writeBackStep && std::fflush(output.Stream()) == 0) {
        platform::StartWriteBack(output.Stream(), started, unstarted);
        started += unstarted;
        unstarted = 0;
        if (syncer) syncer->Request();
      }
    }
  };
  std::atomic<std::size_t> next{0};
  std::atomic<unsigned> nextTotals{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    try {
      Scratch counts(terms_.size(), 0);
      Scratch& sums = totals[nextTotals++];
      sums.assign(terms_.size(), 0);
      std::vector<char> window;
      UnitCounts unit;
      for (std::size_t k = next++; k < files.size() && !stop; k = next++) {
        const std::size_t i = bySize[k];
        int err = 0;
        if (!CountFile(files[i].string(), counts, window, unit, nullptr, err)) {
          readError[i] = err != 0 ? err : EIO;
          done[i].store(true, std::memory_order_release);
          continue;
        }
        for (const auto& [id, count] : unit) sums[static_cast<std::size_t>(id)] += count;
        const UnitCounts ranked = ByScore(std::move(unit));
        std::size_t shown = ranked.size();
        if (top >= 1 && shown > static_cast<std::size_t>(top)) shown = static_cast<std::size_t>(top);
        // The file's field is the same on each of its lines: escaped once.
        const std::string path = EscapeField(files[i].string(), scheme_);
        std::string& text = lines[i];
        for (std::size_t k = 0; k < shown; ++k) {
          const auto& c = ranked[k];
          const Entry& e = TermOf(c.first);
          text += path;
          text += '\t';
          AppendEntryTail(text, scheme_, e.first, e.second.cls, c.second, Score(c));
        }
        fileEntries[i] = static_cast<int>(shown);
        done[i].store(true, std::memory_order_release);
        if (early) writeDone(false);
      }
    } catch (...) {
      std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);

  for (std::size_t i = 0; i < files.size(); ++i)
    if (readError[i]) unread.push_back({files[i].string(), Reason(readError[i])});
  std::sort(unread.begin(), unread.end(), [](const Unread& a, const Unread& b) { return a.path < b.path; });
  if (unreadCount) *unreadCount = static_cast<int>(std::min<std::size_t>(unread.size(), INT32_MAX));
  // Counts that leave files out would pass for the directory's: only a
  // caller who asked for it gets them.
  if (!unread.empty() && !skipUnread) return FailCount(UnreadMessage(dir, unread) + "; nothing written");

  // The rest of the lines go out file by file, in path order, without being
  // joined; the sync of a file written early, most of the wait at the end,
  // goes on beside the stats.
  bool written = opened;
  auto finish = [&] {
    if (!written) return;
    // A sync that failed on the way fails the output, which then stays as
    // it was.
    if (syncer && !syncer->Stop()) {
      output.Discard();
      written = false;
      return;
    }
    writeDone(true);
    written = output.Commit();
  };
  std::thread finisher;
  if (early) {
    try {
      finisher = std::thread(finish);
    } catch (const std::system_error&) {
    }
  }
  struct Join {
    std::thread& t;
    ~Join() {
      if (t.joinable()) t.join();
    }
  } joinFinisher{finisher};
  Scratch& sum = totals[0];
  for (std::size_t t = 1; t < totals.size(); ++t)
    for (std::size_t id = 0; id < sum.size(); ++id) sum[id] += totals[t][id];
  AddSumsToStats(sum);
  if (finisher.joinable()) {
    finisher.join();
  } else {
    if (!opened && targetKind != platform::FileKind::kMissing && targetKind != platform::FileKind::kRegular) {
      opened = written = output.Open(resultFile);
      if (opened) {
        const std::string header = ReportHeader(ReportKind::kResult);
        std::fwrite(header.data(), 1, header.size(), output.Stream());
      }
    }
    finish();
  }
  if (!written) return FailCount("cannot write " + resultFile);
  int entries = 0;
  for (int n : fileEntries) entries += n;
  return entries;
}

bool CTermSift::ScanDetail(const std::string& text, std::string& out) {
  Hits hits;
  CountUnit(text.data(), text.size(), &hits);
  out = DetailText(hits);
  return true;
}

std::string CTermSift::DetailText(const Hits& hits) const {
  std::string out;
  for (const auto& [offset, id] : hits) {
    const Entry& e = TermOf(id);
    out += EscapeField(e.first, scheme_) + '\t' + EscapeField(e.second.cls, scheme_) + '\t' +
           std::to_string(offset) + '\n';
  }
  return out;
}

bool CTermSift::ScanFile(const std::string& file, std::string& out) {
  Automaton();
  std::vector<char> window;
  UnitCounts unit;
  int err = 0;
  if (!CountFile(file, counts_, window, unit, nullptr, err, readAhead_)) return Fail(CannotRead(file, err));
  AddToStats(unit);
  out.clear();
  for (const auto& c : ByScore(std::move(unit))) {
    const Entry& e = TermOf(c.first);
    AppendEntryTail(out, scheme_, e.first, e.second.cls, c.second, Score(c));
  }
  return true;
}

bool CTermSift::ScanFileDetail(const std::string& file, std::string& out) {
  Automaton();
  std::vector<char> window;
  UnitCounts unit;
  Hits hits;
  int err = 0;
  if (!CountFile(file, counts_, window, unit, &hits, err, readAhead_)) return Fail(CannotRead(file, err));
  AddToStats(unit);
  out = DetailText(hits);
  return true;
}

int CTermSift::FilterResult(const std::string& input, const std::string& output, float threshold) {
  if (Clobbers(output, {input})) return -1;
  return FilterReport(ReportKind::kResult, scheme_, input, output, threshold, error_);
}

int CTermSift::FilterStat(const std::string& input, const std::string& output, float threshold) {
  if (Clobbers(output, {input})) return -1;
  return FilterReport(ReportKind::kStat, scheme_, input, output, threshold, error_);
}

}  // namespace termsift
