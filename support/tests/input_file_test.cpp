/*
 * Checks that InputFile tells apart the end of a line, the end of the file, a failed read and
 * content that is no text. Gets hands out pieces no longer than the caller's buffer, and
 * PieceEndsLine describes the latest piece, so it has to be asked before the next Gets. Gets
 * returns null at the end and after an error alike; Failed, NoText and Reason then say which it
 * was.
 */
#include "input_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "file_read.h"
#include "import_summary.h"
#include "test_util.h"
#include "text_fields.h"

using testutil::TempDir;
using testutil::WriteFile;

namespace {

// Every line piece as Gets hands it out, with whether it ended its line.
std::string Pieces(InputFile& in, int size) {
  // A piece closes with "]" when it ended its line and with ">" when the line goes on. The text is
  // cut at its first zero byte, so a line of "\0\n" shows as "[]".
  std::string out;
  std::vector<char> buf(static_cast<size_t>(size));
  while (in.Gets(buf.data(), size)) {
    out += "[" + std::string(buf.data()) + (in.PieceEndsLine() ? "]" : ">");
  }
  return out;
}

TEST(InputFileTest, PiecesTellWhereLinesEndAlsoBehindAZeroByte) {
  TempDir dir;
  // A size of 4 leaves room for 3 bytes and the terminator, so "abcdefgh\n" comes as "abc", "def",
  // "gh\n". In "a\0b\nc" with size 3 the first piece is "a\0", which shows as "a" and does not end
  // the line. A last line without a line feed still counts as ended.
  struct Case {
    std::string bytes;
    int size;
    std::string pieces;
  } cases[] = {
      {"ab\ncd", 8, "[ab\n][cd]"},
      {"abcdefgh\n", 4, "[abc>[def>[gh\n]"},
      {"abc\n", 4, "[abc>[\n]"},
      {std::string("\0\n", 2) + "x\n", 8, "[][x\n]"},
      {std::string("a\0b\nc", 5), 3, "[a>[b\n][c]"},
      {"", 8, ""},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "f", c.bytes);
    InputFile in;
    ASSERT_TRUE(in.Open((dir / "f").c_str()));
    EXPECT_EQ(Pieces(in, c.size), c.pieces) << c.bytes;
    EXPECT_FALSE(in.Failed());
  }
}

TEST(InputFileTest, AZeroByteLineIsOneShortLine) {
  TempDir dir;
  WriteFile(dir / "f", std::string("\0\n", 2) + "word\n");
  InputFile in;
  ASSERT_TRUE(in.Open((dir / "f").c_str()));
  ImportSummary summary;
  char line[3072];
  while (in.Gets(line, sizeof line)) summary.Piece(in.PieceEndsLine(), sizeof line);
  EXPECT_EQ(summary.lines, 2);
  EXPECT_TRUE(summary.remarks.empty()) << summary.remarks[0].reason;
}

TEST(InputFileTest, AFailedReadIsNoEndOfFile) {
  if (testutil::kWindows) GTEST_SKIP() << "needs /proc/self/mem";
  // Reading /proc/self/mem at offset 0 (unmapped) fails with EIO, as a
  // failing disk would.
  const char* eio = "/proc/self/mem";
  InputFile in;
  ASSERT_TRUE(in.Open(eio));
  char line[64];
  EXPECT_EQ(in.Gets(line, sizeof line), nullptr);
  EXPECT_TRUE(in.Failed());
  EXPECT_FALSE(in.NoText());
  EXPECT_EQ(in.Reason(), std::strerror(EIO));
  std::string whole;
  // A second InputFile meets the same error from the start, this time through ReadLine, whose
  // false result needs Failed to be told from the end of the file.
  InputFile again;
  ASSERT_TRUE(again.Open(eio));
  EXPECT_FALSE(text_fields::ReadLine(again, whole));
  EXPECT_TRUE(again.Failed());

  // A non-null marker that is never dereferenced: finding null afterwards proves that the failed
  // read reset the pointer. A file that cannot be opened leaves it alone instead.
  char* buf = reinterpret_cast<char*>(1);
  EXPECT_EQ(ReadWholeFile(eio, &buf), 0);
  EXPECT_EQ(buf, nullptr) << "a failed read handed out a buffer";
}

TEST(InputFileTest, APipeIsLookedIntoWithoutLosingItsBytes) {
  if (testutil::kWindows) GTEST_SKIP() << "needs sh and /dev/stdin";
  TempDir dir;
  // The first line is longer than ReadLine's 4096-byte buffer, so it takes two pieces, 4095 bytes
  // and then 905 with the line feed.
  const std::string text = std::string(5000, 'a') + "\nb\n";
  WriteFile(dir / "text", text);
  WriteFile(dir / "bin", std::string("x\0y\n", 4));
  for (const char* name : {"text", "bin"}) {
    const std::string command = "cat " + testutil::Quote(dir / name);
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    InputFile in;
    // Opened by descriptor number, the source is still a pipe and cannot be rewound, so bytes
    // examined for the text check must be kept for Gets. A lost byte would show in `got`.
    ASSERT_TRUE(in.Open(("/dev/fd/" + std::to_string(fileno(pipe))).c_str()));
    std::string got, line;
    while (text_fields::ReadLine(in, line)) got += line;
    pclose(pipe);
    if (std::string(name) == "text") {
      EXPECT_FALSE(in.Failed());
      EXPECT_EQ(got, text);
    } else {
      EXPECT_TRUE(in.NoText());
      EXPECT_EQ(in.Reason(), "no text (a zero byte in its first 4 bytes)");
    }
  }
}

}  // namespace
