// Files are scanned while they are read, piece by piece: whatever the size
// of the pieces, cutting terms and characters anywhere, the hits are those
// of the literal model over the whole text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "literal_scan.h"
#include "term_sift.h"
#include "text_format.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line feeds and stray bytes exactly as given. The stream is flushed and closed
// on return, so a scan started next reads the whole text.
void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// One encoding under its three names: `encoding` goes to Init, `scheme` to EscapeField and `model`
// to LiteralScan. They must agree, or the expected lines are computed under other character rules
// than the scan.
struct EncodingCase {
  const char* name;
  int encoding;
  termsift::CharScheme scheme;
  termsift_test::Scheme model;
  std::vector<std::string> chars;  // terms are made of these
  std::vector<std::string> stray;  // texts also hold these
};

// Stray bytes can shift where later characters begin. In the gbk row, FE placed before D6 D0 pairs
// with D6, so that term character is no longer seen there. The lone @ is also a possible term,
// though it must not be found inside 81 40.
const EncodingCase kEncodings[] = {
    // 中 国 人 é 😀, a and b; stray: a continuation byte, a cut character
    {"utf8", 1, termsift::CharScheme::kUtf8, termsift_test::Scheme::kUtf8,
     {"\xE4\xB8\xAD", "\xE5\x9B\xBD", "\xE4\xBA\xBA", "\xC3\xA9", "\xF0\x9F\x98\x80", "a", "b"},
     {"\x80", "\xE4\xB8", " "}},
    // 中 国 and a character whose trail is ASCII; stray: a lone lead byte
    {"gbk", 0, termsift::CharScheme::kGbk, termsift_test::Scheme::kGbk,
     {"\xD6\xD0", "\xB9\xFA", "\x81@", "a", "@"},
     {"\x81", " ", "\xFE"}},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name for a parameter
// instead of the bytes of the struct.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class ScanFileTest : public ::testing::TestWithParam<EncodingCase> {
 protected:
  void SetUp() override {
    // A random suffix gives each test its own directory, so runs side by side don't share a
    // dictionary.
    root_ = fs::temp_directory_path() / ("termsift-scanfile-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "dict");
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_;
};

// Here `n` counts pool entries, not bytes: three entries of the utf8 pool can be 3 to 12 bytes
// long. The pool must not be empty when `n` is above zero.
std::string Join(std::mt19937& rng, const std::vector<std::string>& pool, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += pool[rng() % pool.size()];
  return s;
}

TEST_P(ScanFileTest, PiecesOfAnySizeGiveTheLiteralModelsHits) {
  const EncodingCase& ec = GetParam();
  std::vector<std::string> textPool = ec.chars;
  textPool.insert(textPool.end(), ec.stray.begin(), ec.stray.end());
  for (unsigned seed = 1; seed <= 40; ++seed) {
    // The seed fixes terms and text alike, so the seed in a failure message is enough to rebuild
    // the case.
    std::mt19937 rng(seed);
    std::vector<std::string> terms;
    std::string dict;
    for (int i = 0; i < 25; ++i) {
      std::string t = Join(rng, ec.chars, 1 + rng() % 4);
      // A repeated term is dropped, so the model's list and the dictionary file hold the same
      // distinct terms.
      if (std::find(terms.begin(), terms.end(), t) != terms.end()) continue;
      terms.push_back(t);
      dict += t + "\n";
    }
    WriteAll(root_ / "dict.txt", dict);
    {
      // This session ends before the scans. Those open the directory anew and work on the saved
      // dictionary, which the replacing import has cleared of the previous seed's terms.
      termsift::CTermSift sift;
      ASSERT_TRUE(sift.Init((root_ / "dict").string(), ec.encoding)) << sift.Error();
      ASSERT_GT(sift.ImportUserDict((root_ / "dict.txt").string(), true), 0) << sift.Error();
    }
    const std::string text = Join(rng, textPool, rng() % 3000);
    const fs::path file = root_ / "text.txt";
    WriteAll(file, text);

    // The model gives the hits, and each becomes one detail line. A hit of the term a at offset 6
    // is written as a, user and 6 with tabs between, the term escaped as in the scanner's output.
    std::string expected;
    for (const auto& h : termsift_test::LiteralScan(text, terms, ec.model))
      expected += termsift::EscapeField(h.term, ec.scheme) + "\tuser\t" + std::to_string(h.offset) + "\n";

    std::string counts;
    // Block 1 spreads a four-byte character over four reads, while 7 and 64 cut at varying places.
    // The text has at most 2999 entries of up to four bytes, so the last block takes it in a
    // single piece.
    for (std::size_t block : {1, 2, 3, 7, 64, 1 << 20}) {
      termsift::CTermSift sift;
      ASSERT_TRUE(sift.Init((root_ / "dict").string(), ec.encoding)) << sift.Error();
      sift.SetReadBlock(block);
      std::string detail, scanned;
      ASSERT_TRUE(sift.ScanFileDetail(file.string(), detail)) << sift.Error();
      EXPECT_EQ(expected, detail) << ec.name << " seed " << seed << " block " << block;
      ASSERT_TRUE(sift.ScanFile(file.string(), scanned)) << sift.Error();
      // The first counts that aren't empty become the reference for the later blocks; the model is
      // compared with the detail output only.
      if (counts.empty()) counts = scanned;
      EXPECT_EQ(counts, scanned) << ec.name << " seed " << seed << " block " << block;
    }
  }
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reading on a second thread changes nothing a caller sees: on files of
// sizes around the pieces' and pages' ends, empty ones too, the counts, the
// hits and the stats after them are those of reading on the calling thread.
TEST_P(ScanFileTest, ReadingAheadGivesTheSameResultsAndStats) {
  const EncodingCase& ec = GetParam();
  std::vector<std::string> textPool = ec.chars;
  textPool.insert(textPool.end(), ec.stray.begin(), ec.stray.end());
  // A fixed seed for each encoding, 11 for gbk and 12 for utf8, makes every run use the same
  // dictionary and texts.
  std::mt19937 rng(ec.encoding + 11);
  std::string dict;
  for (int i = 0; i < 40; ++i) dict += Join(rng, ec.chars, 1 + rng() % 4) + "\n";
  WriteAll(root_ / "dict.txt", dict);
  {
    termsift::CTermSift sift;
    ASSERT_TRUE(sift.Init((root_ / "dict").string(), ec.encoding)) << sift.Error();
    ASSERT_GT(sift.ImportUserDict((root_ / "dict.txt").string(), true), 0) << sift.Error();
  }
  const std::string file = (root_ / "text.txt").string();
  // 0: the library's own block
  for (std::size_t block : {std::size_t{0}, std::size_t{4096}, std::size_t{1000}, std::size_t{7}}) {
    // For block 0 this must equal the library's default block, or the sizes below miss the piece
    // ends they aim at.
    const std::size_t piece = block == 0 ? std::size_t{64} << 10 : block;
    // ReadFilePieces reads ahead from four blocks up, hence the sizes on both sides of 4 * piece.
    // With blocks of 7 bytes, 27 / 4 is 6 and stays on the calling thread, while 28 / 4 is 7 and
    // reads ahead.
    std::vector<std::size_t> sizes = {0, 1, piece - 1, piece, 4 * piece - 1, 4 * piece, 4 * piece + 1,
                                      5 * piece + 4095, 9 * piece + 4097, 12 * piece};
    for (int i = 0; i < 4; ++i) sizes.push_back(rng() % (16 * piece));
    for (std::size_t size : sizes) {
      std::string text = Join(rng, textPool, size);
      // Every pool entry has at least one byte, so the joined text is long enough and this only
      // cuts. The cut may fall inside a character, leaving an incomplete one at the end of the
      // file.
      text.resize(size);
      WriteAll(file, text);
      std::string outputs[2];
      // The two passes differ in the read-ahead setting alone, each on a fresh session so that no
      // counts carry over into the other's stat.
      for (int ahead = 0; ahead < 2; ++ahead) {
        termsift::CTermSift sift;
        ASSERT_TRUE(sift.Init((root_ / "dict").string(), ec.encoding)) << sift.Error();
        if (block != 0) sift.SetReadBlock(block);
        sift.SetReadAhead(ahead == 1);
        std::string scanned, detail;
        ASSERT_TRUE(sift.ScanFile(file, scanned)) << sift.Error();
        ASSERT_TRUE(sift.ScanFileDetail(file, detail)) << sift.Error();
        const fs::path stat = root_ / ("stat" + std::to_string(ahead) + ".txt");
        ASSERT_GE(sift.ScanStat(stat.string()), 0) << sift.Error();
        outputs[ahead] = scanned + "--\n" + detail + "--\n" + ReadAll(stat);
      }
      EXPECT_EQ(outputs[0], outputs[1]) << ec.name << " block " << piece << " size " << size;
    }
  }
}

// ReadEnded asks for the fault after the last piece was read, so by then the consumer has already
// been given the file's bytes.
int FailEveryRead(const std::string&) { return EIO; }

// A read that fails after its hits were counted leaves nothing behind: not
// in the stats, not in the next scan's counts.
TEST_P(ScanFileTest, FailedReadLeavesNoCounts) {
  const EncodingCase& ec = GetParam();
  WriteAll(root_ / "dict.txt", ec.chars[0] + "\n" + ec.chars[1] + "\n");
  const std::string file = (root_ / "text.txt").string();
  WriteAll(file, ec.chars[0] + ec.chars[1] + ec.chars[0]);
  termsift::CTermSift sift;
  ASSERT_TRUE(sift.Init((root_ / "dict").string(), ec.encoding)) << sift.Error();
  ASSERT_EQ(2, sift.ImportUserDict((root_ / "dict.txt").string(), true)) << sift.Error();
  // One byte per piece makes the scan go through many consumer calls before the failure is
  // reported.
  sift.SetReadBlock(1);
  std::string out = "old";
  termsift::SetReadFaultForTesting(FailEveryRead);
  bool ok = sift.ScanFile(file, out);
  // The fault is global to the process. It is cleared before the checks, since an ASSERT that
  // returns early would leave it set for later tests.
  termsift::SetReadFaultForTesting(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ("cannot read " + file + " (Input/output error)", sift.Error());
  ASSERT_TRUE(sift.ScanFile(file, out)) << sift.Error();
  const std::string first = termsift::EscapeField(ec.chars[0], ec.scheme),
                    second = termsift::EscapeField(ec.chars[1], ec.scheme);
  // The text holds the first term twice and the second once. Counts kept from the failed scan
  // would show up here as 4 and 2.
  EXPECT_EQ(first + "\tuser\t2\t2\n" + second + "\tuser\t1\t1\n", out);
  ASSERT_EQ(2, sift.ScanStat((root_ / "stat.txt").string()));
}

// A read that fails fails the same way whether or not it was read ahead.
TEST_P(ScanFileTest, FailedReadAheadLeavesNoCounts) {
  const EncodingCase& ec = GetParam();
  WriteAll(root_ / "dict.txt", ec.chars[0] + "\n");
  const std::string file = (root_ / "text.txt").string();
  std::string text;
  // The text is 9000 bytes in utf8 and 6000 in gbk, at least 60 blocks of 100 bytes and so well
  // past the four-block limit for reading ahead.
  for (int i = 0; i < 3000; ++i) text += ec.chars[i % 2];
  WriteAll(file, text);
  termsift::CTermSift sift;
  ASSERT_TRUE(sift.Init((root_ / "dict").string(), ec.encoding)) << sift.Error();
  ASSERT_EQ(1, sift.ImportUserDict((root_ / "dict.txt").string(), true)) << sift.Error();
  sift.SetReadBlock(100);
  std::string out = "old";
  termsift::SetReadFaultForTesting(FailEveryRead);
  // The detail scan runs only because the plain one fails, so `ok` is false just when both have
  // failed.
  const bool ok = sift.ScanFile(file, out) || sift.ScanFileDetail(file, out);
  termsift::SetReadFaultForTesting(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ("cannot read " + file + " (Input/output error)", sift.Error());
  EXPECT_EQ(0, sift.ScanStat((root_ / "stat.txt").string()));
  // A missing file fails at opening, before any read, and must report its own errno rather than
  // the earlier error.
  EXPECT_FALSE(sift.ScanFile((root_ / "missing.txt").string(), out));
  EXPECT_EQ("cannot read " + (root_ / "missing.txt").string() + " (No such file or directory)", sift.Error());
}

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Encodings, ScanFileTest, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
