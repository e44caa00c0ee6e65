#include <cstdio>
#include <string>

#include "commands.h"
#include "dict_words.h"
#include "id_maps.h"
#include "output.h"
#include "pdat.h"
#include "resource_files.h"
#include "word_list.h"

namespace inspect {

namespace {

using std::to_string;

void Field(const char* name, const std::string& value) { WriteLine(std::string(name) + ": " + value); }

std::string Percent(int64_t part, int64_t whole) {
  if (whole <= 0) return "0.0%";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return buf;
}

int PdatStats(const std::string& path, int64_t fileSize) {
  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(path, dict)) return kBadUsage;
  static const char* const kModes[] = {"double-byte", "byte", "normalising"};
  const int32_t* index = dict.CodeIndex();
  int64_t characters = 0;
  for (int32_t code = 0; code < 65536; ++code)
    if (index[code] >= 0) ++characters;
  const int64_t allocated = static_cast<int64_t>(dict.GetSize()) + 1;
  int64_t used = 0;
  for (int64_t k = 0; k < allocated; ++k)
    if (dict.Cells()[k].check != -1) ++used;
  const DictWords words(dict);
  Field("type", "pdat (double-array trie)");
  Field("file size", to_string(fileSize) + " bytes");
  Field("mode", to_string(dict.GetMode()) + " (" + kModes[dict.GetMode()] + ")");
  Field("words", to_string(dict.GetWordCount()));
  Field("words found in the cells", to_string(words.Words().size()));
  Field("distinct characters", to_string(characters));
  Field("cells in use", to_string(used) + " of " + to_string(allocated) + " allocated (" + Percent(used, allocated) + ")");
  return kOk;
}

int WordListStats(const std::string& path, int64_t fileSize, bool scrambled) {
  CWordList list(scrambled, nullptr);
  if (!LoadWordList(path, list)) return kBadUsage;
  int64_t empty = 0;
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
    if (n == 0) continue;
    ++sources;
    if (n > 1) ++several;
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

}  // namespace

int CmdStats(const Options& options) {
  if (!OperandCountFits(options, 1, 1, "stats FILE [--scrambled]")) return kBadUsage;
  const std::string& path = options.operands[0];
  // Only the few counts that tell the kind are read here: a file that is no
  // resource is refused without reading the rest of it.
  FileKind kind = FileKind::kUnknown;
  int64_t size = 0;
  std::string error;
  if (!KindFromContent(path, kind, size, error)) return Fail(kBadUsage, error);
  const FileKind named = KindFromName(path);
  if (named != FileKind::kUnknown) kind = named;
  WriteLine("file: " + path);
  switch (kind) {
    case FileKind::kPdat: return PdatStats(path, size);
    case FileKind::kWordList: return WordListStats(path, size, options.scrambled);
    case FileKind::kMap: return MapStats(path, size);
    default: return Fail(kBadUsage, path + ": neither a .pdat, a .wordlist nor a .map file");
  }
}

}  // namespace inspect
