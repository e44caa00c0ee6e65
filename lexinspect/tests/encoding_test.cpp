// --encoding and --terminal-encoding: segment, prefix and lookup by whole
// characters, words typed and printed in the terminal's encoding, and a
// clear message when a word does not convert.
#include <gtest/gtest.h>

#include "fixtures.h"

using namespace inspect_test;
using testutil::Quote;
using testutil::TempDir;

namespace {

// GBK: 《 行 为 准 则 》 and the two words a byte walk finds across them
// (缎 = B6 D0, 形 = D0 CE).
const std::string kGbkWords = "\xD0\xD0\xCE\xAA\n\xD7\xBC\xD4\xF2\n\xB6\xD0\n\xD0\xCE\n";
const std::string kGbkText = "\xA1\xB6\xD0\xD0\xCE\xAA\xD7\xBC\xD4\xF2\xA1\xB7";

TEST(EncodingTest, SegmentPrefixAndLookupByCharacters) {
  TempDir dir;
  // GBK bytes typed as they are, whatever the locale says.
  const std::string gbk = "--terminal-encoding bytes " + Quote(BuildDict(dir, "gbk", kGbkWords));
  const std::string utf8 = Quote(BuildDict(dir, "u8", Lines({"中国", "中国人", "人民"})));
  struct Case {
    std::string args, input, out;
    int status;
  } cases[] = {
      // bytes (the default) is command 6: half characters and words across them
      {"segment " + gbk + " -s \"|\"", kGbkText + "\n", "\xA1|\xB6\xD0|\xD0\xCE|\xAA|\xD7\xBC\xD4\xF2|\xA1|\xB7\n", 0},
      {"segment --encoding gbk " + gbk + " -s \"|\"", kGbkText + "\n",
       "\xA1\xB6|\xD0\xD0\xCE\xAA|\xD7\xBC\xD4\xF2|\xA1\xB7\n", 0},
      {"segment --encoding=GBK " + gbk + " -s \"|\"", "\xD0\xD0\xCE\xAA\xD0", "\xD0\xD0\xCE\xAA|\xD0", 0},
      // UTF-8: an unknown character stays whole; an ill-formed byte is one
      {"segment --encoding utf-8 " + utf8, "我们中国人\xE4\n", "我 们 中国人 \xE4\n", 0},
      {"segment " + utf8, "我中国\n", "\xE6 \x88 \x91 中国\n", 0},
      // 缎 begins the text only when it is read from its first byte
      {"prefix --encoding gbk " + gbk, "\xB6\xD0\xCE\n", "\xB6\xD0\xCE\t\xB6\xD0 2\tlongest: \xB6\xD0 2\n", 0},
      {"prefix --encoding gbk " + gbk, "\xA1\xB6\xD0\n", "\xA1\xB6\xD0\tnot found\n", 1},
      {"prefix --encoding utf-8 " + utf8 + " 中国人民", "", "中国人民\t中国 0\t中国人 1\tlongest: 中国人 1\n", 0},
      {"lookup --encoding gbk " + gbk + " " + Quote("\xD0\xD0\xCE\xAA"), "", "\xD0\xD0\xCE\xAA\t0\n", 0},
  };
  for (const Case& c : cases) {
    auto r = Inspect(dir, c.args, c.input);
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
  }
}

TEST(EncodingTest, TerminalWordsAreConvertedBothWays) {
#ifdef _WIN32
  GTEST_SKIP() << "no iconv on Windows: terminal words are not converted there";
#endif
  TempDir dir;
  const std::string gbk = Quote(BuildDict(dir, "gbk", kGbkWords));
  const std::string term = " --terminal-encoding UTF-8 --encoding gbk ";
  struct Case {
    std::string args, input, out;
    int status;
    std::string err;  // a text the message must hold
  } cases[] = {
      {"lookup" + term + gbk + " 行为 准则 规则", "", "行为\t0\n准则\t1\n规则\tnot found\n", 1, ""},
      // Not GBK: said so, not "not found"
      {"lookup" + term + gbk + " 😀", "", "😀\tcannot be converted to gbk\n", 1, "cannot be converted from UTF-8 to gbk"},
      {"lookup" + term + gbk + " " + Quote("\xFF"), "", "\xFF\tcannot be converted to gbk\n", 1, "cannot be converted"},
      {"segment" + term + gbk + " -s \"|\"", "《行为准则》\n", "《|行为|准则|》\n", 0, ""},
      {"prefix" + term + gbk + " 行为准则", "", "行为准则\t行为 0\tlongest: 行为 0\n", 0, ""},
      {"list" + term + gbk, "", "0\t行为\n1\t准则\n2\t缎\n3\t形\n", 0, ""},
      // A line that does not convert (GBK text on a UTF-8 terminal) is cut
      // as it is, and said so.
      {"segment" + term + gbk + " -s \"|\"", kGbkText + "\n", "\xA1\xB6|\xD0\xD0\xCE\xAA|\xD7\xBC\xD4\xF2|\xA1\xB7\n", 0,
       "1 lines could not be converted"},
      // Without --encoding nothing is converted: today's bytes.
      {"lookup --terminal-encoding UTF-8 " + gbk + " 行为", "", "行为\tnot found\n", 1, ""},
      {"lookup --terminal-encoding bytes --encoding gbk " + gbk + " " + Quote("\xD0\xD0\xCE\xAA"), "",
       "\xD0\xD0\xCE\xAA\t0\n", 0, ""},
  };
  for (const Case& c : cases) {
    auto r = Inspect(dir, c.args, c.input);
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
  }
}

TEST(EncodingTest, LocaleGivesTheDefaultTerminalEncoding) {
#ifdef _WIN32
  GTEST_SKIP() << "no locales and no iconv on Windows";
#endif
  TempDir dir;
  const std::string gbk = Quote(BuildDict(dir, "gbk", kGbkWords));
  // A UTF-8 locale converts; the C locale names no encoding and converts nothing.
  const std::string utf8Locale = "env LC_ALL=C.UTF-8 ";
  auto u = testutil::RunSplit(utf8Locale + testutil::BinPath("lexinspect") + " lookup --encoding gbk " + gbk + " 行为");
  auto c = testutil::RunSplit("env LC_ALL=C " + testutil::BinPath("lexinspect") + " lookup --encoding gbk " + gbk +
                                " " + Quote("\xD0\xD0\xCE\xAA"));
  EXPECT_EQ(u.output, "行为\t0\n");
  EXPECT_EQ(c.output, "\xD0\xD0\xCE\xAA\t0\n");
}

// Without --encoding a person at a terminal gets the dictionary's encoding,
// detected from its words; pipes keep the bytes and are told what the words
// look like when one is not found.
TEST(EncodingTest, ATerminalGetsTheDetectedEncoding) {
  if (testutil::kWindows) GTEST_SKIP() << "needs script(1) for a pseudo-terminal and iconv";
  if (testutil::RunSplit("command -v script").status != 0) GTEST_SKIP() << "script(1) not installed";
  TempDir dir;
  const std::string gbk = Quote(BuildDict(dir, "gbk", kGbkWords));
  const std::string utf8 = Quote(BuildDict(dir, "u8", Lines({"中国", "中国人"})));
  testutil::WriteFile(dir / "text.txt", "《行为准则》\n");
  testutil::WriteFile(dir / "utf8.txt", "我中国\n");
  const std::string lexinspect = testutil::BinPath("lexinspect");
  // script(1) runs the command with standard output on a pseudo-terminal
  // (which ends lines in CR LF); standard error lands there too.
  auto onTerminal = [&](const std::string& args) {
    auto r = testutil::RunSplit("cd " + Quote(dir.path()) + " && env LC_ALL=C.UTF-8 script -qec " +
                                Quote(lexinspect + " " + args) + " /dev/null </dev/null");
    std::string out;
    for (char c : r.output)
      if (c != '\r') out += c;
    return out;
  };
  struct Case {
    std::string args, out;
  } cases[] = {
      {"lookup " + gbk + " 行为 规则",
       "行为\t0\n规则\tnot found\nlexinspect: words were looked up as gbk, detected from the dictionary's words "
       "(--encoding chooses another)\n"},
      {"segment " + gbk + " -s '|' < text.txt", "《|行为|准则|》\n"},
      {"segment " + utf8 + " < utf8.txt", "我 中国\n"},
      {"prefix " + utf8 + " 中国人民", "中国人民\t中国 0\t中国人 1\tlongest: 中国人 1\n"},
      // --encoding still chooses.
      {"segment --encoding bytes " + utf8 + " < utf8.txt", "\xE6 \x88 \x91 中国\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(onTerminal(c.args), c.out) << c.args;

  // The same commands into a pipe: bytes, as before.
  auto piped = testutil::RunSplit("env LC_ALL=C.UTF-8 " + lexinspect + " lookup " + gbk + " 行为");
  EXPECT_EQ(piped.output, "行为\tnot found\n");
  EXPECT_NE(piped.err.find("the dictionary's words look gbk (--encoding gbk"), std::string::npos) << piped.err;
  auto segmented = Inspect(dir, "segment " + utf8, "我中国\n");
  EXPECT_EQ(segmented.out, "\xE6 \x88 \x91 中国\n");
}

TEST(EncodingTest, StatsShowTheDetectedEncoding) {
  TempDir dir;
  const std::string gbk = Quote(BuildDict(dir, "gbk", kGbkWords));
  const std::string utf8 = Quote(BuildDict(dir, "u8", Lines({"中国", "中国人", "abc"})));
  EXPECT_NE(Inspect(dir, "stats " + gbk).out.find("\ntext encoding: gbk (detected: 0 of 4 non-ASCII words"),
            std::string::npos);
  EXPECT_NE(Inspect(dir, "stats " + utf8).out.find("\ntext encoding: utf-8 (detected: 2 of 2 non-ASCII words"),
            std::string::npos);
}

TEST(EncodingTest, MapTargetsInTheirOwnEncoding) {
#ifdef _WIN32
  GTEST_SKIP() << "no iconv on Windows: terminal words are not converted there";
#endif
  TempDir dir;
  // GBK words mapped to their UTF-8 twins, as GBK2UTF.map does.
  const std::string gbkWords = "\xD0\xD0\xCE\xAA\n\xD7\xBC\xD4\xF2\n";
  const std::string utf8Words = Lines({"行为", "准则"});
  const std::string gbk = BuildDict(dir, "gbk", gbkWords), utf8 = BuildDict(dir, "u8", utf8Words);
  const std::string map = Quote(BuildMap(dir, "g2u", gbk, gbkWords, utf8, utf8Words));
  const std::string list = Quote(dir / "g2u.dst.wordlist");
  const std::string term = " --terminal-encoding UTF-8 --encoding gbk ";
  struct Case {
    std::string args, out;
  } cases[] = {
      {"map" + term + "--target-encoding utf-8 " + map + " " + Quote(gbk) + " " + list + " 行为 准则",
       "行为\t行为\n准则\t准则\n"},
      {"map" + term + "--target-encoding bytes " + map + " " + Quote(gbk) + " " + list + " 准则", "准则\t准则\n"},
      {"map --terminal-encoding bytes --target-encoding utf-8 " + map + " " + Quote(gbk) + " " + list + " " +
           Quote("\xD0\xD0\xCE\xAA"),
       "\xD0\xD0\xCE\xAA\t行为\n"},
  };
  for (const Case& c : cases) {
    auto r = Inspect(dir, c.args);
    EXPECT_EQ(r.out, c.out) << c.args << "\n" << r.err;
    EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err;
  }
  auto wrong = Inspect(dir, "map --target-encoding big5 " + map + " " + Quote(gbk) + " " + list + " a");
  EXPECT_EQ(wrong.status, 2);
}

TEST(EncodingTest, BadEncodingsAreUsageErrors) {
  TempDir dir;
  const std::string gbk = Quote(BuildDict(dir, "gbk", kGbkWords));
  for (const std::string& args : {"segment --encoding big5 " + gbk, "lookup --encoding " + gbk,
                                  "lookup --terminal-encoding NO-SUCH-CODE --encoding gbk " + gbk + " a"}) {
    auto r = Inspect(dir, args, "a\n");
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_FALSE(r.err.empty()) << args;
  }
}

}  // namespace
