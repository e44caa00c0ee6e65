// The library's state between TS_Init and TS_Exit: the user dictionary of
// one dictionary directory, its search automaton and the counts of every
// term found since initialisation. Each operation returns its result and,
// on failure, leaves the reason in Error().
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "automaton.h"
#include "char_scheme.h"
#include "user_dict.h"

namespace termsift {

class CTermSift {
 public:
  CTermSift() = default;
  virtual ~CTermSift() = default;

  // Opens a dictionary directory; false with Error() set on failure.
  bool Init(const std::string& dir, int encoding);

  // Dictionary maintenance; counts or -1 (see TermSiftAPI.h).
  int ImportUserDict(const std::string& textFile, bool replace);
  int DeleteUserDict(const std::string& textFile);
  int ExportDict(const std::string& textFile);

  // Scans; counts or -1.
  int ScanLine(const std::string& textFile, const std::string& resultFile);
  int ScanStat(const std::string& statFile);
  // ScanDir fails when a file (or a subdirectory, when recursive) cannot be
  // read, naming each; with skipUnread it leaves them out instead.
  // `unreadCount`, when given, gets how many there were either way.
  int ScanDir(const std::string& dir, const std::string& resultFile, int top, bool recursive,
              bool skipUnread = false, int* unreadCount = nullptr);

  // Texts; false with Error() set on failure.
  bool ScanDetail(const std::string& text, std::string& out);
  bool ScanFile(const std::string& file, std::string& out);
  bool ScanFileDetail(const std::string& file, std::string& out);

  // Decodes a binary dictionary file into dictionary text; count or -1.
  int Decrypt(const std::string& dictFile, const std::string& textFile);

  // Filters a result or stat file; count or -1.
  int FilterResult(const std::string& input, const std::string& output, float threshold);
  int FilterStat(const std::string& input, const std::string& output, float threshold);

  // Threads of ScanDir; 0 (the default): TERMSIFT_THREADS if set to a
  // number from 1 to 1024, else one per core.
  void SetScanThreads(unsigned threads) { scanThreads_ = threads; }

  // Bytes read at a time from a scanned file (tests make it small to cut
  // terms and characters at the pieces' ends).
  void SetReadBlock(std::size_t bytes) { readBlock_ = bytes > 0 ? bytes : 1; }

  // Bytes of ScanDir's result written between the starts of their write to
  // the disk (tests make it small so that the early syncs run).
  void SetWriteBackStep(std::size_t bytes) { writeBackStep_ = bytes > 0 ? bytes : 1; }

  // Whether ScanFile and ScanFileDetail read a long file on a second thread
  // while they scan (the default); tests compare both ways.
  void SetReadAhead(bool ahead) { readAhead_ = ahead; }

  const std::string& Error() const { return error_; }
  void ClearError() { error_.clear(); }

 private:
  struct Stat {
    std::string cls;
    double weight = 0;
    long long count = 0;
  };
  // Occurrences per term id of one scanned unit, in order of first hit.
  using UnitCounts = std::vector<std::pair<std::int32_t, long long>>;
  using Entry = std::pair<const std::string, TermInfo>;
  using Hits = std::vector<std::pair<std::size_t, std::int32_t>>;
  // Per-thread counters of a scan: zero between units.
  using Scratch = std::vector<long long>;

  bool Fail(const std::string& reason);
  int FailCount(const std::string& reason);
  // Writes the dictionary file; the caller holds the directory's lock.
  bool Save();
  // Reads a dictionary file of this encoding into `dict`; false with the
  // reason set (then `dict` is unchanged).
  bool LoadDict(const std::string& file, CUserDict& dict);
  // Replaces the dictionary by the directory's file, when there is one.
  bool Reload();
  // True, with the reason set, when writing `output` would replace one of
  // `inputs` or the user dictionary.
  bool Clobbers(const std::string& output, std::initializer_list<std::string> inputs);
  const CTermAutomaton& Automaton();
  // Counts the hits of one unit into the stats; `hits` gets each one.
  UnitCounts CountUnit(const char* data, std::size_t size, Hits* hits = nullptr);
  // The same without touching the stats; reads only shared state.
  UnitCounts CountOnly(const char* data, std::size_t size, Scratch& counts, Hits* hits) const;
  // The same for a file, scanned while it is read through `window` (`ahead`:
  // read on a second thread, see ReadFilePieces); false with the errno value
  // in `err` when it cannot be read.
  bool CountFile(const std::string& file, Scratch& counts, std::vector<char>& window, UnitCounts& unit, Hits* hits,
                 int& err, bool ahead = false) const;
  // Takes the counts of the ids in `order` out of `counts` (zeroing them).
  static UnitCounts Collect(const std::vector<std::int32_t>& order, Scratch& counts);
  // Threads for `jobs` files: the setting, else TERMSIFT_THREADS, else one per core.
  unsigned ScanThreads(std::size_t jobs) const;
  const Entry& TermOf(std::int32_t id) const { return *terms_[static_cast<std::size_t>(id)]; }
  void AddToStats(const UnitCounts& unit);
  // Adds per-id sums (as many as ids); in id order, with hinted insertions.
  void AddSumsToStats(const Scratch& sums);
  // The stat entry of a term, made on first use; `hint`, when given, is
  // where a new entry is tried first and is left after the entry.
  Stat& StatOf(std::int32_t id, std::map<std::string, Stat>::iterator* hint);
  // Lines of ScanDetail: term TAB class TAB offset.
  std::string DetailText(const Hits& hits) const;
  UnitCounts ByScore(UnitCounts unit) const;
  double Score(const std::pair<std::int32_t, long long>& c) const;

  std::string dir_;
  int encoding_ = 0;
  CharScheme scheme_ = CharScheme::kGbk;
  CUserDict dict_;
  bool automatonStale_ = true;
  CTermAutomaton automaton_;
  std::vector<const Entry*> terms_;  // by automaton term id, into dict_
  Scratch counts_;                   // per term id
  std::vector<Stat*> statOf_;        // per term id, its entry in stats_ once it has one
  std::map<std::string, Stat> stats_;
  unsigned scanThreads_ = 0;
  // Small enough that the piece read and the automaton's hot cells share the
  // second-level cache.
  std::size_t readBlock_ = std::size_t{64} << 10;
  bool readAhead_ = true;
  std::size_t writeBackStep_ = std::size_t{1} << 20;
  std::string error_;
};

}  // namespace termsift
