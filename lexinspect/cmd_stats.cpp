/*
 * Prints counts about one resource file as "name: value" lines. CmdStats settles which of five
 * kinds the file is, by name first and by content otherwise, and hands it to the function for that
 * kind. Each of those loads the file through its own class, returns kBadUsage when that fails, and
 * otherwise counts over the loaded tables, so that stored totals can be read beside figures
 * computed from the data. Counters are 64 bits wide although ids and table values have 32.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "dict_encoding.h"
#include "dict_words.h"
#include "id_maps.h"
#include "output.h"
#include "pdat.h"
#include "pos.h"
#include "resource_files.h"
#include "unigram.h"
#include "word_list.h"

namespace inspect {

namespace {

using std::to_string;

void Field(const char* name, const std::string& value) { WriteLine(std::string(name) + ": " + value); }

// Gives one decimal place: 1 of 8 becomes "12.5%". A whole of zero or less gives "0.0%" instead of
// a division by zero.
std::string Percent(int64_t part, int64_t whole) {
  if (whole <= 0) return "0.0%";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return buf;
}

int PdatStats(const std::string& path, int64_t fileSize) {
  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(path, dict)) return kBadUsage;
  // The mode number indexes this array directly, so the names must stay in the order of the modes,
  // and a new mode needs a name here.
  static const char* const kModes[] = {"double-byte", "byte", "normalising"};
  const int32_t* index = dict.CodeIndex();
  int64_t characters = 0;
  // The index is asked for each 16-bit code; a negative entry means that the dictionary gives that
  // code no index.
  for (int32_t code = 0; code < 65536; ++code)
    if (index[code] >= 0) ++characters;
  // GetSize is the highest cell number, not the number of cells: a size of 99 means cells 0 to 99,
  // 100 in all. Widening before the addition keeps the largest int32_t from overflowing.
  const int64_t allocated = static_cast<int64_t>(dict.GetSize()) + 1;
  int64_t used = 0;
  // A check of -1 marks a free cell.
  for (int64_t k = 0; k < allocated; ++k)
    if (dict.Cells()[k].check != -1) ++used;
  const DictWords words(dict);
  Field("type", "pdat (double-array trie)");
  Field("file size", to_string(fileSize) + " bytes");
  Field("mode", to_string(dict.GetMode()) + " (" + kModes[dict.GetMode()] + ")");
  Field("words", to_string(dict.GetWordCount()));
  // This count comes from walking the trie's cells, the one above from the dictionary's own word
  // count, so a difference between the two lines shows that they disagree.
  Field("words found in the cells", to_string(words.Words().size()));
  Field("distinct characters", to_string(characters));
  WordEncodingEvidence evidence;
  // Fills `evidence` as well, so it has to run before the counts in the next field are read.
  const TextEncoding encoding = DetectDictEncoding(dict, &evidence);
  Field("text encoding", std::string(TextEncodingName(encoding)) + " (detected: " + to_string(evidence.WellFormedUtf8()) +
                             " of " + to_string(evidence.NonAscii()) + " non-ASCII words are well-formed UTF-8)");
  Field("cells in use", to_string(used) + " of " + to_string(allocated) + " allocated (" + Percent(used, allocated) + ")");
  return kOk;
}

int WordListStats(const std::string& path, int64_t fileSize, bool scrambled) {
  CWordList list(scrambled, nullptr);
  if (!LoadWordList(path, list)) return kBadUsage;
  int64_t empty = 0;
  // A word whose first byte is the terminating null is empty: the id exists in the index but has
  // no text.
  for (int32_t id = 0; id < list.GetIndexSize(); ++id)
    if (!*list.GetWord(id)) ++empty;
  Field("type", "wordlist (id-to-word store)");
  Field("file size", to_string(fileSize) + " bytes");
  Field("string block", scrambled ? "scrambled" : "plain");
  Field("items", to_string(list.GetItemCount()));
  Field("ids (index size)", to_string(list.GetIndexSize()));
  Field("ids with an empty word", to_string(empty));
  Field("data size", to_string(list.GetDataSize()) + " bytes");
  return kOk;
}

int MapStats(const std::string& path, int64_t fileSize) {
  CIDMaps map;
  if (!LoadMap(path, map)) return kBadUsage;
  int64_t sources = 0, several = 0, stored = 0, unknown = 0;
  for (int32_t s = 0; s < map.GetIndexSize(); ++s) {
    const int32_t* targets = nullptr;
    const int32_t n = map.GetTargets(s, &targets);
    // Without targets there is nothing to read through the pointer, so targets[0] below relies on
    // this skip.
    if (n == 0) continue;
    ++sources;
    if (n > 1) ++several;
    // A source id with targets -1, 4 and 9 adds one to `sources`, `several` and `unknown`, and
    // three to `stored`.
    stored += n;
    if (targets[0] == -1) ++unknown;  // targets ascend, so -1 can only come first
  }
  Field("type", "map (source id to target ids)");
  Field("file size", to_string(fileSize) + " bytes");
  Field("pairs accepted (data size)", to_string(map.GetDataSize()));
  Field("index size", to_string(map.GetIndexSize()));
  Field("source ids with targets", to_string(sources));
  Field("source ids with several targets", to_string(several));
  Field("pairs stored", to_string(stored));
  Field("source ids whose first target is unknown (-1)", to_string(unknown));
  return kOk;
}

int UnigramStats(const std::string& path, int64_t fileSize) {
  CUnigram unigram;
  if (!LoadUnigram(path, unigram)) return kBadUsage;
  int64_t withFreq = 0, sum = 0, highest = 0;
  for (int32_t f : unigram.GetTable()) {
    if (f == 0) continue;
    ++withFreq;
    // Summed in 64 bits, so the result can exceed what the 32-bit stored total is able to hold;
    // both are printed.
    sum += f;
    if (f > highest) highest = f;
  }
  Field("type", "unigram (frequency per word id)");
  Field("file size", to_string(fileSize) + " bytes");
  Field("lines counted", to_string(unigram.GetCount()));
  Field("ids (highest id + 1)", to_string(static_cast<int64_t>(unigram.GetMaxID()) + 1));
  Field("ids with a frequency", to_string(withFreq));
  Field("total frequency (as stored, 32 bits)", to_string(unigram.GetTotalFreq()));
  Field("sum of the table", to_string(sum));
  Field("highest frequency", to_string(highest));
  return kOk;
}

int PosStats(const std::string& path, int64_t fileSize) {
  CPOS pos;
  if (!LoadPos(path, pos)) return kBadUsage;
  int64_t ids = 0, used = 0;
  // One flag for each value a one-byte tag can take, so a tag shared by many ids is counted once.
  bool tags[256] = {};
  for (const POSRange& r : pos.GetIndex()) {
    if (r.count <= 0) continue;
    ++ids;
    // Counts only entries that some id's range covers, which may be fewer than the accepted
    // entries printed above it.
    used += r.count;
    for (int32_t k = r.first; k < r.first + r.count; ++k) tags[pos.GetEntries()[static_cast<size_t>(k)].tag] = true;
  }
  int64_t distinct = 0;
  for (bool t : tags) distinct += t;
  Field("type", "part-of-speech (tags per word id)");
  Field("file size", to_string(fileSize) + " bytes");
  Field("entries (lines accepted)", to_string(pos.GetEntryCount()));
  Field("entries in use", to_string(used));
  Field("index size", to_string(pos.GetIndexSize()));
  Field("ids with tags", to_string(ids));
  Field("distinct tags", to_string(distinct));
  return kOk;
}

// Tries a loader on a temporary object and keeps only the verdict. The function that prints the
// statistics loads the file again, so a file of unknown name that fits is read twice.
bool LoadsQuietly(FileKind kind, const std::string& path, bool scrambled) {
  switch (kind) {
    case FileKind::kPdat: return CPDAT(CPDAT::kDoubleByte).Load(path.c_str());
    case FileKind::kWordList: return CWordList(scrambled, nullptr).Load(path.c_str());
    case FileKind::kMap: return CIDMaps().Load(path.c_str());
    case FileKind::kUnigram: return CUnigram().Load(path.c_str());
    case FileKind::kPos: return CPOS().Load(path.c_str());
    default: return false;
  }
}

}  // namespace

int CmdStats(const Options& options) {
  if (!OperandCountFits(options, 1, 1, "stats FILE [--scrambled]")) return kBadUsage;
  const std::string& path = options.operands[0];
  // Only the few counts that tell the kind are read here: a file that is no
  // resource is refused without reading the rest of it.
  std::vector<FileKind> kinds;
  int64_t size = 0;
  std::string error;
  if (!KindsFromContent(path, kinds, size, error)) return Fail(kBadUsage, error);
  // A name that tells the kind wins over the content; the candidates in `kinds` are tried only
  // when the name says nothing.
  FileKind kind = KindFromName(path);
  if (kind == FileKind::kUnknown) {
    // A small file may fit several layouts: the first whose loader takes it.
    for (FileKind k : kinds)
      if (LoadsQuietly(k, path, options.scrambled)) {
        kind = k;
        break;
      }
    // When no loader takes the file, the first candidate is kept, so its own statistics function
    // makes the load that fails. With no candidates the kind stays unknown and the switch ends in
    // its default.
    if (kind == FileKind::kUnknown && !kinds.empty()) kind = kinds.front();
  }
  WriteLine("file: " + path);
  switch (kind) {
    case FileKind::kPdat: return PdatStats(path, size);
    case FileKind::kWordList: return WordListStats(path, size, options.scrambled);
    case FileKind::kMap: return MapStats(path, size);
    case FileKind::kUnigram: return UnigramStats(path, size);
    case FileKind::kPos: return PosStats(path, size);
    default:
      return Fail(kBadUsage, path + ": neither a .pdat, a .wordlist, a .map, a unigram nor a part-of-speech file");
  }
}

}  // namespace inspect
