// What one text import did, for the summary line a command prints after it:
// lines read, entries stored, words the dictionary did not know, and the
// lines that were left out or read in a special way, by reason.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct ImportSummary {
  // Lines of one reason: how many, and the number of the first.
  struct Remark {
    std::string reason;
    int64_t count = 0;
    int64_t firstLine = 0;
  };

  int64_t lines = 0;    // lines read (pairs of lines for two aligned files)
  int64_t stored = 0;   // entries stored
  int64_t unknown = 0;  // words the dictionary did not know
  std::vector<Remark> remarks;  // in order of first occurrence
  // Why the file could not be read to its end (a read error, no text);
  // empty when it was. An import that sets it stores nothing.
  std::string readError;

  // Counts line `lineNo` under `reason` (a fixed text).
  void Note(const char* reason, int64_t lineNo) {
    for (Remark& r : remarks) {
      if (r.reason == reason) {
        ++r.count;
        return;
      }
    }
    remarks.push_back(Remark{reason, 1, lineNo});
  }

  // Counts one piece that fgets read and returns the number of the line it
  // belongs to. A line longer than the buffer comes in several pieces; it
  // is noted once, as "longer than N bytes: read as several lines".
  int64_t Piece(const char* piece, int bufferSize) {
    const size_t n = std::strlen(piece);
    return Piece(n > 0 && piece[n - 1] == '\n', bufferSize);
  }

  // Piece, told whether the piece ended its line (see InputFile::Gets: a
  // zero byte may hide the line feed from strlen).
  int64_t Piece(bool endsLine, int bufferSize) {
    if (!inLine_) {
      ++lines;
      longNoted_ = false;
    } else if (!longNoted_) {
      longReason_ = "longer than " + std::to_string(bufferSize - 1) + " bytes: read as several lines";
      Note(longReason_.c_str(), lines);
      longNoted_ = true;
    }
    inLine_ = !endsLine;
    return lines;
  }

  // The remark of `reason`, or null.
  const Remark* Find(const char* reason) const {
    for (const Remark& r : remarks)
      if (r.reason == reason) return &r;
    return nullptr;
  }

 private:
  bool inLine_ = false;
  bool longNoted_ = false;
  std::string longReason_;
};
