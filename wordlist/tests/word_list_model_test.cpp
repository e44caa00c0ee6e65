// The import, index and file of CWordList against a literal model written
// from the steps of the algorithm, on seeded random texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "dict_fixture.h"
#include "random_lines.h"
#include "scramble_text.h"
#include "word_list.h"

namespace {

// What the model expects of one import followed by a save. The test compares every field with what
// CWordList gives for the same text.
struct ModelResult {
  std::string file;     // the .wordlist bytes
  std::string logged;   // log messages
  std::string printed;  // progress output
  // Element 0 belongs to id -1, so the word of an id is at position id + 1.
  std::vector<std::string> words;  // GetWord of -1 .. N
  uint32_t count = 0;
};

// Works in two passes: the first turns each read into an (id, word) pair or a log line, the second
// lays the pairs out as file bytes. It keeps plain containers and shares no import code with
// CWordList, so an error there is not repeated here.
ModelResult ModelImport(const std::string& text, const CPDAT& dict, bool scramble) {
  ModelResult m;
  char word[1024] = {};
  std::vector<std::pair<int32_t, std::string>> items;
  int lineNo = 1;
  for (const std::string& read : randomlines::Reads(text)) {
    char tmp[1024];
    // A read without a token leaves `word` alone, so the word before is looked up again; before
    // the first token that is the empty string. c_str() also hides whatever follows a NUL byte in
    // the read.
    if (std::sscanf(read.c_str(), "%1023s", tmp) == 1) std::snprintf(word, sizeof word, "%s", tmp);
    ++lineNo;
    if (lineNo % 100 == 0) m.printed += "Line " + std::to_string(lineNo) + "\r";
    std::string w = word;
    // One byte-order mark is dropped. A second one stays part of the word and goes into the search
    // and the log.
    if (w.compare(0, 3, "\xEF\xBB\xBF") == 0) w = w.substr(3);
    int32_t id = dict.Search(w.c_str());
    if (id < 0) m.logged += w + "\n";
    else items.emplace_back(id, w);
  }
  std::string data;
  std::map<int32_t, int32_t> last;
  int32_t n = 0;
  for (const auto& [id, w] : items) {
    // A repeated id overwrites its offset, so the last occurrence wins, though the bytes of the
    // earlier ones stay in the block.
    last[id] = static_cast<int32_t>(data.size());
    data += w + std::string(1, '\0');
    n = std::max(n, id + 1);
  }
  m.count = static_cast<uint32_t>(items.size());
  m.file = testutil::Le32(static_cast<int32_t>(items.size())) + testutil::Le32(n);
  // Runs to n inclusive: the extra round writes the trailing zero entry. An id below n without an
  // item also gets 0.
  for (int32_t id = 0; id <= n; ++id) m.file += testutil::Le32(id < n && last.count(id) ? last[id] : 0);
  m.file += testutil::Le32(static_cast<int32_t>(data.size()));
  std::string block = data;
  if (scramble)
    for (size_t k = 0; k < block.size(); ++k) block[k] ^= kBuiltInScrambleText[k % 136];
  m.file += block;
  // Covers one id beyond each end, both expected empty. With no items, n is 0 and two empty words
  // remain.
  for (int32_t id = -1; id <= n; ++id)
    m.words.push_back(id >= 0 && id < n ? std::string(data.c_str() + (last.count(id) ? last[id] : 0)) : "");
  return m;
}

// Words of 100 to 300 bytes, so that a thousand lines make a string block
// of several 64 KiB save chunks.
std::vector<std::string> LongVocabulary(std::mt19937& rng, size_t n) {
  std::vector<std::string> v = randomlines::Vocabulary(rng, n);
  for (std::string& w : v) {
    const size_t length = 100 + rng() % 200;
    while (w.size() < length) w += randomlines::Word(rng);
  }
  return v;
}

TEST(WordListModelTest, MatchesTheLiteralModelOnRandomTexts) {
  for (uint32_t seed = 1; seed <= 64; ++seed) {
    std::mt19937 rng(seed);
    // Seeds 61 to 64 use long words and 1200 lines; 62 and 64, being even, also send a block of
    // several chunks through scrambling.
    const bool big = seed > 60;
    auto vocab = big ? LongVocabulary(rng, 300) : randomlines::Vocabulary(rng, 4 + rng() % 20);
    auto dict = testutil::MakeDict<CPDAT>(vocab);
    std::string text = randomlines::Text(rng, vocab, big ? 1200 : 1 + static_cast<int>(rng() % 400));
    bool scramble = seed % 2 == 0;
    ModelResult want = ModelImport(text, *dict, scramble);

    testutil::TempDir dir;
    fixture::ScopedLogDir log;
    testutil::WriteFile(dir / "in.txt", text);
    CWordList list(scramble, nullptr);
    testing::internal::CaptureStdout();
    uint32_t count = list.ImportText((dir / "in.txt").c_str(), dict.get());
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(list.Save((dir / "out.wordlist").c_str()));
    std::string got = testutil::ReadFile(dir / "out.wordlist");
    // Compared with == rather than ASSERT_EQ, so a mismatch reports the first difference and not
    // two whole binary files.
    ASSERT_TRUE(got == want.file) << "seed " << seed << (scramble ? ", scrambled: " : ": ")
                                  << testutil::FirstDifference(got, want.file);
    if (big) {
      EXPECT_GT(got.size(), 2u * 65536) << "seed " << seed << ": the block should span save chunks";
    }
    EXPECT_EQ(count, want.count) << "seed " << seed;
    EXPECT_EQ(printed, want.printed) << "seed " << seed;
    EXPECT_EQ(fixture::Messages(log.Logged()), want.logged) << "seed " << seed;

    CWordList back(scramble, nullptr);
    ASSERT_TRUE(back.Load((dir / "out.wordlist").c_str())) << "seed " << seed;
    for (int32_t id = -1; id <= back.GetIndexSize(); ++id) {
      // `list` is read after its Save, so a scrambling save that altered the words in memory would
      // show up here.
      EXPECT_EQ(list.GetWord(id), want.words[static_cast<size_t>(id + 1)]) << "seed " << seed << " id " << id;
      EXPECT_EQ(back.GetWord(id), want.words[static_cast<size_t>(id + 1)]) << "seed " << seed << " id " << id;
    }
  }
}

}  // namespace
