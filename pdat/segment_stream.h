// Segmentation of a text read from a stream, in windows of bounded size and
// on several threads, with the output of one walk over the whole text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "pdat.h"
#include "text_encoding.h"

// What a segmentation result holds.
enum class SegmentFormat {
  kLexforge6,  // the text up to its first zero byte, a tab after every token, then a line feed
  kLines       // each line's tokens joined by the separator, line endings kept
};

// A cut of each line other than forward maximum matching (the most probable
// path, say) for the kLines format. Each thread cuts with a worker of its
// own.
class LineCut {
 public:
  class Worker {
   public:
    virtual ~Worker() = default;
    // Appends the tokens of text[0..n), joined by the separator, to
    // `joined`; returns their number.
    virtual size_t Cut(const char* text, size_t n, const std::string& separator, std::string& joined) = 0;
  };
  virtual ~LineCut() = default;
  virtual std::unique_ptr<Worker> NewWorker() const = 0;
};

struct SegmentStreamOptions {
  size_t window = size_t{8} << 20;      // input bytes read per round
  unsigned threads = 0;                 // 0: one per core
  size_t minPiece = size_t{1} << 20;    // a window is cut into pieces no smaller
  size_t outputBlock = size_t{1} << 20; // output bytes gathered per write
  TextEncoding encoding = TextEncoding::kBytes;  // characters as char_walks.h reads them
  SegmentFormat format = SegmentFormat::kLexforge6;
  std::string separator = " ";          // between the tokens of a line (kLines)
  const LineCut* lineCut = nullptr;     // kLines: cut each line with this instead
  // An empty input writes nothing; it opens the output (an empty result)
  // only when this is set. lexforge 6 makes no result of an empty file.
  bool openWhenEmpty = false;
};

// What was written.
struct SegmentCounts {
  int64_t bytesOut = 0;
  int64_t tokens = 0;
};

// Segments the text read from `in` with `dict` and writes it in the
// options' format. The output stream comes from openOutput, called once the
// first input byte is read (for an empty input only with openWhenEmpty);
// null from it fails. Returns the number of input bytes read (in the
// lexforge6 format a zero byte stops the reading), 0 for an empty input, -1
// when reading, opening the output, or any write or flush to it failed, or
// when the encoding cannot read the dictionary (CanSegmentEncoded; nothing
// is read then). `counts`, when given, receives what was written. The
// output stream stays open (the caller closes it and checks the close).
int64_t SegmentStream(const CPDAT& dict, std::FILE* in, const std::function<std::FILE*()>& openOutput,
                      const SegmentStreamOptions& options = SegmentStreamOptions(), SegmentCounts* counts = nullptr);
