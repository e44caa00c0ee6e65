/*
 * Keeps words in one block of zero-terminated strings and finds them by id through an array of
 * offsets. A fill runs Reset, then AddItem for each word, then BuildIndex; ImportText does all
 * three from a text file, taking ids from a trie. Save writes the counts, the index and the block,
 * and Load brings back index and block without the items. GetWord reads just the index and the
 * block, so it works the same after a fill and after a load.
 */
#include "word_list.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "binary_reader.h"
#include "daily_log.h"
#include "file_problem.h"
#include "input_file.h"
#include "output_file.h"
#include "pdat.h"
#include "platform.h"
#include "scramble_text.h"
#include "text_fields.h"

namespace {

// Writes the four bytes in the machine's own order; the file format is little-endian.
bool WriteInt(std::FILE* fp, int32_t v) { return std::fwrite(&v, 4, 1, fp) == 1; }

}  // namespace

// When the setting is refused, the text stays empty and the reason is kept. Save and Load
// recognise this by the size not being 136 and then refuse, while filling the list and GetWord go
// on working.
CWordList::CWordList(bool bScramble, const CPDAT* pPDAT)
    : m_pData(kDataStep, 0), m_pItems(kItemStep, WordItem{0, 0}), m_pPDAT(pPDAT), m_bScramble(bScramble) {
  // The setting is read once, so a list reads back what it wrote.
  if (m_bScramble && !GetScrambleText(m_strScrambleText, m_strScrambleError)) m_strScrambleText.clear();
}

CWordList::~CWordList() = default;

// A trie passed here replaces the constructor's and stays for later imports; null keeps the
// present one. A file that does not open, or no trie at all, returns 0 before Reset, so the old
// contents survive.
uint32_t CWordList::ImportText(const char* path, const CPDAT* pPDAT) {
  InputFile in;
  if (!in.Open(path)) return 0;
  if (pPDAT) m_pPDAT = pPDAT;
  if (!m_pPDAT) return 0;
  // The word stays from line to line: a line without a token repeats it.
  char word[1024] = {};
  char line[1024];
  Reset();
  m_ImportSummary = ImportSummary();
  int32_t lineNo = 1;
  while (in.Gets(line, sizeof line)) {
    const int64_t physical = m_ImportSummary.Piece(in.PieceEndsLine(), sizeof line);
    const char* p = line;
    // A blank line is not skipped: `word` still holds the previous token and goes through search
    // and AddItem again. "cd", an empty line and "ab" therefore store cd, cd, ab.
    if (!text_fields::NextWord(p, word)) m_ImportSummary.Note("blank: the word before stored again", physical);
    // Counts pieces read, not physical lines: a line longer than the buffer adds one for each
    // piece.
    ++lineNo;
    if (lineNo % 100 == 0) std::printf("Line %d\r", lineNo);
    const char* w = text_fields::SkipBom(word);
    const int32_t id = m_pPDAT->Search(w);
    if (id < 0) ++m_ImportSummary.unknown;
    // AddItem also returns true for a negative id, which it merely logs, so the id is tested again
    // before the word counts as stored.
    if (!AddItem(w, id)) m_ImportSummary.Note("not stored: the list is full", physical);
    else if (id >= 0) ++m_ImportSummary.stored;
  }
  // A read error part way drops the words gathered so far, so a truncated import is not taken for
  // a whole one. What the list held before the import is already gone.
  if (in.Failed()) {
    m_ImportSummary.readError = in.Reason();
    Reset();
    return 0;
  }
  if (m_nItemCount == 0) file_problem::NothingRead(path, nullptr, m_ImportSummary.lines, "no word of the dictionary");
  BuildIndex();
  return m_nItemCount;
}

// Keeps the buffers and their size for the next fill; one is created again only if empty, as the
// block is after loading an empty list. The old index array stays, but with an index size of 0
// GetWord does not read it.
bool CWordList::Reset() {
  if (m_pItems.empty()) m_pItems.assign(kItemStep, WordItem{0, 0});
  m_nItemCount = 0;
  if (m_pData.empty()) m_pData.assign(kDataStep, 0);
  m_nDataSize = 0;
  // A new fill indexes only its own ids.
  m_nIndexSize = 0;
  m_bIndexBuilt = false;
  return true;
}

// Appends the word with its zero byte to the block and records its id and offset. Repeated ids are
// all stored; BuildIndex settles which one counts. False means the word was not added and the list
// is as it was.
bool CWordList::AddItem(const char* word, int32_t id) {
  if (!word) word = "";
  if (id < 0) {
    WriteLog(word);
    return true;
  }
  size_t length = std::strlen(word);
  int64_t needData = static_cast<int64_t>(m_nDataSize) + 1 + static_cast<int64_t>(length);
  // Offsets and sizes are 32-bit in the file, hence the limit on the block. INT32_MAX is refused
  // as an id because the index size id + 1 would overflow.
  if (needData > INT32_MAX || m_nItemCount >= INT32_MAX || id == INT32_MAX) return false;
  try {
    // Fixed steps, as many as it takes, so no word is ever cut.
    if (m_nItemCount + 1 >= m_pItems.size()) {
      size_t cap = m_pItems.size();
      while (m_nItemCount + 1 >= cap) cap += kItemStep;
      m_pItems.resize(cap, WordItem{0, 0});
    }
    // `needData` counts the terminating zero. Both buffers grow before any count changes, so
    // running out of memory leaves at most some spare room.
    if (needData >= static_cast<int64_t>(m_pData.size())) {
      int64_t cap = static_cast<int64_t>(m_pData.size());
      while (needData >= cap) cap += kDataStep;
      m_pData.resize(static_cast<size_t>(cap), 0);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_pItems[m_nItemCount] = WordItem{id, m_nDataSize};
  // length + 1 copies the zero byte along: "ab" added at offset 6 fills bytes 6 to 8, and the next
  // word starts at 9.
  std::memcpy(m_pData.data() + m_nDataSize, word, length + 1);
  ++m_nItemCount;
  m_nDataSize = static_cast<int32_t>(needData);
  if (m_nIndexSize < id + 1) m_nIndexSize = id + 1;
  // The index no longer covers this item.
  m_bIndexBuilt = false;
  return true;
}

// Goes through the items in the order they were added, so the last one with an id wins: cd stored
// at 0, 3 and 9 gets 9. Ids without an item keep offset 0 and read as the first word. The array
// has one entry more than there are ids, the trailing one of the file.
bool CWordList::BuildIndex() {
  if (m_bIndexBuilt) return true;
  m_pIndex.assign(static_cast<size_t>(m_nIndexSize) + 1, 0);
  // Items beyond those held (a count read from a file) have no data here.
  uint32_t n = m_nItemCount < m_pItems.size() ? m_nItemCount : static_cast<uint32_t>(m_pItems.size());
  for (uint32_t i = 0; i < n; ++i) {
    const WordItem& item = m_pItems[i];
    if (item.id >= 0 && item.id < m_nIndexSize && item.offset >= 0 && item.offset < m_nDataSize)
      m_pIndex[static_cast<size_t>(item.id)] = item.offset;
  }
  m_bIndexBuilt = true;
  return true;
}

bool CWordList::Save(const char* path) {
  if (m_bScramble && m_strScrambleText.size() != kScrambleTextSize) {
    WriteErrorLog(m_strScrambleError);
    file_problem::Unusable(path, "not written: the words cannot be scrambled: " + m_strScrambleError);
    return false;
  }
  // Catches an index that was not built yet, and one whose size changed since through a new
  // highest id or a Reset. The flag is cleared because BuildIndex returns at once while it is set.
  if (m_pIndex.size() != static_cast<size_t>(m_nIndexSize) + 1) {
    m_bIndexBuilt = false;
    BuildIndex();
  }
  OutputFile out;
  if (!out.Open(path)) return false;
  std::FILE* fp = out.Stream();
  WriteInt(fp, static_cast<int32_t>(m_nItemCount));
  WriteInt(fp, m_nIndexSize);
  std::fwrite(m_pIndex.data(), 4, static_cast<size_t>(m_nIndexSize), fp);
  WriteInt(fp, 0);  // the trailing entry belongs to no id
  WriteInt(fp, m_nDataSize);
  if (!m_bScramble) {
    std::fwrite(m_pData.data(), 1, static_cast<size_t>(m_nDataSize), fp);
  } else {
    // Scrambled through a copy, so the words in memory never change.
    char chunk[65536];
    size_t done = 0, total = static_cast<size_t>(m_nDataSize);
    while (done < total) {
      size_t n = total - done < sizeof chunk ? total - done : sizeof chunk;
      std::memcpy(chunk, m_pData.data() + done, n);
      // `done` is the chunk's position in the block, so the text carries on across chunks instead
      // of starting over at each one.
      ScrambleBytes(chunk, n, done, m_strScrambleText);
      std::fwrite(chunk, 1, n, fp);
      done += n;
    }
  }
  return out.Commit();
}

bool CWordList::Load(const char* path) {
  if (m_bScramble && m_strScrambleText.size() != kScrambleTextSize) {
    WriteErrorLog(m_strScrambleError);
    file_problem::Unusable(path, "cannot be unscrambled: " + m_strScrambleError);
    return false;
  }
  BinaryReader in;
  if (!in.Open(path, true)) return false;
  // The file is untrusted: every count is checked against the length and
  // everything is read aside, so a refused file changes nothing. Each
  // refusal notes what does not hold together.
  const long long length = in.Length();
  int32_t head[2] = {0, 0};
  int32_t dataSize = -1;
  std::vector<int32_t> index;
  std::vector<char> data;
  bool ok = false;
  auto damaged = [path](const std::string& why) { file_problem::Damaged(path, why); };
  const std::string size = "its size (" + std::to_string(length) + " bytes)";
  if (length < 0) {
    file_problem::Unusable(path, "no regular file: its size cannot be told");
  } else if (length < ExpectedFileBytes(0, 0)) {
    damaged(size + " is below the " + std::to_string(ExpectedFileBytes(0, 0)) + " bytes of an empty list");
  } else if (!in.Read(head, 2)) {
    file_problem::ReadFailed(path, errno);
  } else {
    long long n = head[1];
    // Tested before memory for the index is requested: a header declaring 0x3FFFFFFF ids would
    // otherwise ask for about 4 GiB on behalf of a tiny file.
    if (n < 0 || length < ExpectedFileBytes(n, 0)) {
      damaged(size + " does not hold the index of " + std::to_string(n) + " ids its header declares");
    } else {
      if (!in.ReadInto(index, static_cast<size_t>(n) + 1) || !in.Read(&dataSize, 1)) {
        file_problem::ReadFailed(path, errno);
      } else if (dataSize < 0 || length != ExpectedFileBytes(n, dataSize)) {
        damaged(size + " does not hold the " + std::to_string(n) + " ids and " + std::to_string(dataSize) +
                " bytes of words it declares");
      } else if (static_cast<uint32_t>(head[0]) > static_cast<uint32_t>(dataSize)) {
        // Each item takes at least its zero byte, so there cannot be more items than bytes. The
        // unsigned comparison refuses negative counts as well.
        damaged("it declares " + std::to_string(static_cast<uint32_t>(head[0])) + " items in " +
                std::to_string(dataSize) + " bytes of words");
      } else {
        ok = in.ReadInto(data, static_cast<size_t>(dataSize));
        if (!ok) file_problem::ReadFailed(path, errno);
      }
    }
  }
  in.Close();
  if (!ok) return false;
  // Has to come before the check of the last byte, which looks at the plain words.
  if (m_bScramble) ScrambleBytes(data.data(), data.size(), 0, m_strScrambleText);
  if (dataSize > 0 && data.back() != '\0') {
    damaged(m_bScramble ? "its words do not end in a zero byte (not scrambled, or with another scramble text?)"
                        : "its words do not end in a zero byte (scrambled?)");
    return false;
  }
  // Stops before the trailing entry. With an empty block no offset is valid, so a file with ids
  // but no words is refused here.
  for (size_t i = 0; i + 1 < index.size(); ++i) {
    if (index[i] < 0 || index[i] >= dataSize) {
      damaged("the word of id " + std::to_string(i) + " lies outside its " + std::to_string(dataSize) +
              " bytes of words");
      return false;
    }
  }
  // Members change from here on, after the last check that can fail.
  m_nItemCount = static_cast<uint32_t>(head[0]);
  m_nIndexSize = head[1];
  m_pIndex.swap(index);
  m_pData.swap(data);
  m_nDataSize = dataSize;
  // The loaded index matches the loaded block; BuildIndex must not redo it
  // from items that are not in the file.
  m_bIndexBuilt = true;
  return true;
}

// The result is never null. It points into the block, so it is valid only until AddItem enlarges
// the block, Load replaces it or the list is destroyed; a new fill may also overwrite the bytes in
// place.
const char* CWordList::GetWord(int32_t id) const {
  if (id < 0 || id >= m_nIndexSize || static_cast<size_t>(id) >= m_pIndex.size()) return "";
  int32_t offset = m_pIndex[static_cast<size_t>(id)];
  // The block always ends in a zero byte, so this stays inside it.
  if (offset < 0 || offset >= m_nDataSize) return "";
  return m_pData.data() + offset;
}
