// The text is read in windows; each window is cut into one piece per thread.
// The first piece continues the true walk; every other piece is walked from
// a guessed start and records where its tokens end. The true walk then goes
// on behind the first piece until it restarts at a point where the next
// piece's walk also restarted: from a restart point the walk depends only on
// the bytes behind it, so from there the piece's output is the true one. A
// piece that never meets the true walk is replaced by the true walk's own
// output. A walk that would need bytes behind the window stops at the start
// of its pending token (or inside an ASCII run) and the next window begins
// there. Memory stays at about three windows whatever the input size.
#include "segment_stream.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "daily_log.h"
#include "file_problem.h"
#include "output_file.h"
#include "platform.h"
#include "char_walks.h"
#include "line_reader.h"
#include "segment_walk.h"
#include "uninit_allocator.h"

namespace {

using segwalk::SegEnd;
using segwalk::SegPoint;

// Writes a stream's output on a thread of its own, chunk after chunk in the
// order they were queued, so that no walk waits on the system's write. A
// chunk's bytes stay with the caller until WaitFor says they are written.
// Every few megabytes it has the system start writing them to the disk, so
// that the sync at the end finds little left to do.
class OutputWriter {
 public:
  explicit OutputWriter(std::FILE* fp) : fp_(fp), thread_([this] { Run(); }) {}
  ~OutputWriter() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    more_.notify_all();
    thread_.join();
  }
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  // Queues src[0..len); returns the number of chunks queued so far.
  uint64_t Queue(const char* src, size_t len) {
    std::lock_guard<std::mutex> lock(mutex_);
    chunks_.push_back({src, len});
    more_.notify_all();
    return ++queued_;
  }
  uint64_t Queued() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queued_;
  }
  // Waits until the first `count` chunks are written (or dropped after a
  // failed write); false once any write failed.
  bool WaitFor(uint64_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return written_ >= count; });
    return !failed_;
  }

 private:
  struct Chunk {
    const char* src;
    size_t len;
  };
  static constexpr int64_t kWriteBackBytes = int64_t{8} << 20;

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      more_.wait(lock, [&] { return stop_ || !chunks_.empty(); });
      if (chunks_.empty()) return;
      const Chunk c = chunks_.front();
      chunks_.pop_front();
      const bool failed = failed_;
      lock.unlock();
      bool ok = failed || std::fwrite(c.src, 1, c.len, fp_) == c.len;
      if (ok && !failed) {
        pending_ += static_cast<int64_t>(c.len);
        if (pending_ >= kWriteBackBytes) {
          ok = std::fflush(fp_) == 0;
          platform::StartWriteBack(fp_, synced_, pending_);
          synced_ += pending_;
          pending_ = 0;
        }
      }
      lock.lock();
      failed_ = failed_ || !ok;
      ++written_;
      done_.notify_all();
    }
  }

  std::FILE* fp_;
  mutable std::mutex mutex_;
  std::condition_variable more_, done_;
  std::deque<Chunk> chunks_;
  uint64_t queued_ = 0, written_ = 0;
  bool failed_ = false, stop_ = false;
  int64_t synced_ = 0, pending_ = 0;  // writer thread only: bytes handed to StartWriteBack, and since
  std::thread thread_;                // last: started once the rest is set
};

// Gathers the walk's output in blocks that an OutputWriter writes; remembers
// a failed write. What fits the block goes in by segwalk::CopyToken: each
// block keeps kSlack spare bytes behind its capacity for its fixed-size
// copy of a short token.
class FileSink {
 public:
  FileSink(std::FILE* fp, size_t capacity) : cap_(capacity), fp_(fp), writer_(fp) {
    for (Block& b : blocks_) b.bytes.resize(capacity + segwalk::kSlack);
    buf_ = blocks_[0].bytes.data();
  }

  // Sources of Put (the walk's tokens) end before this (no byte at or behind it is read).
  void SetTextEnd(const char* end) { textEnd_ = end; }

  SEGWALK_INLINE void Put(const char* src, size_t len) {
    if (w_ + len <= cap_) {
      segwalk::CopyToken(buf_ + w_, src, len, src + segwalk::kSlack <= textEnd_);
      w_ += len;
      return;
    }
    Write(src, len);
  }
  SEGWALK_INLINE void Byte(char c) {
    if (w_ == cap_) Flush();
    buf_[w_++] = c;
  }
  SEGWALK_INLINE void Tab() { Byte('\t'); }
  void Id(int32_t) {}
  // The writer of segwalk::SegmentTokens.
  SEGWALK_INLINE void Token(const char* text, size_t s, size_t len, bool mayReadSlack) {
    // The token and its tab fit the block; a short token's fixed-size copy
    // may run into the block's spare bytes.
    if (w_ + len < cap_) {
      segwalk::CopyToken(buf_ + w_, text + s, len, mayReadSlack);
      buf_[w_ + len] = '\t';
      w_ += len + 1;
      return;
    }
    Write(text + s, len);
    Tab();
  }
  SEGWALK_INLINE void Part(const char* src, size_t len) { Put(src, len); }

  // Queues the block for writing and goes on in the next one; false once
  // any write has failed. Kept out of the walk's loop, as is Write.
  [[gnu::noinline]] bool Flush() {
    if (w_ > 0) {
      Block& full = blocks_[current_];
      full.queuedAs = writer_.Queue(buf_, w_);
      written_ += static_cast<int64_t>(w_);
      w_ = 0;
      current_ = (current_ + 1) % kBlocks;
      if (!writer_.WaitFor(blocks_[current_].queuedAs)) failed_ = true;
      buf_ = blocks_[current_].bytes.data();
    }
    return !failed_;
  }
  // Output from anywhere but the text of the window, copied.
  [[gnu::noinline]] void Write(const char* src, size_t len) {
    while (len > cap_ - w_) {
      const size_t part = cap_ - w_;
      std::memcpy(buf_ + w_, src, part);
      w_ += part;
      src += part;
      len -= part;
      Flush();
    }
    std::memcpy(buf_ + w_, src, len);
    w_ += len;
  }
  // Output the caller keeps unchanged until WaitFor(the number returned).
  uint64_t WriteLater(const char* src, size_t len) {
    Flush();
    written_ += static_cast<int64_t>(len);
    return writer_.Queue(src, len);
  }
  uint64_t Queued() const { return writer_.Queued(); }
  bool WaitFor(uint64_t count) {
    if (!writer_.WaitFor(count)) failed_ = true;
    return !failed_;
  }
  bool FlushStream() {
    Flush();
    WaitFor(writer_.Queued());
    return !failed_ && std::fflush(fp_) == 0 && !(failed_ = std::ferror(fp_) != 0);
  }
  int64_t Written() const { return written_; }

 private:
  static constexpr size_t kBlocks = 2;  // a block is filled while the other is written
  struct Block {
    std::vector<char, UninitAllocator<char>> bytes;
    uint64_t queuedAs = 0;  // free once the writer has written this many chunks
  };
  Block blocks_[kBlocks];
  size_t current_ = 0;
  char* buf_;
  size_t w_ = 0;
  size_t cap_;
  const char* textEnd_ = nullptr;
  std::FILE* fp_;
  int64_t written_ = 0;
  bool failed_ = false;
  OutputWriter writer_;  // last: stopped first
};

// Tokens a piece remembers for meeting the true walk; a walk that has not met
// a piece within them goes on through the piece on its own.
constexpr size_t kResyncTokens = size_t{1} << 16;

// The output of a piece walked from a guessed start, and where its first
// tokens end (text offsets from the start).
class PieceSink : public segwalk::SlackOut {
 public:
  // Room for the walk of text[start..n).
  void Prepare(const char* text, size_t start, size_t n) {
    const size_t need = 2 * (n - start) + 1 + segwalk::kSlack;
    if (out_.size() < need) out_.resize(need);
    o = out_.data();
    textEnd = text + n;
    start_ = start;
    w = 0;
    tabs_ = 0;
    ends_.clear();
  }
  void Tab() {
    if (ends_.size() < kResyncTokens && w - tabs_ <= UINT32_MAX) ends_.push_back(static_cast<uint32_t>(w - tabs_));
    ++tabs_;
    o[w++] = '\t';
  }
  void Id(int32_t) {}
  // The writer of segwalk::SegmentTokens.
  SEGWALK_INLINE void Token(const char* text, size_t s, size_t len, bool mayReadSlack) {
    segwalk::CopyToken(o + w, text + s, len, mayReadSlack);
    w += len;
    Tab();
  }
  void Part(const char* src, size_t len) { Put(src, len); }

  // Offset in the output where the walk restarted at text position x, or
  // SIZE_MAX when it is not known to have restarted there.
  size_t OutputAt(size_t x) const {
    if (x < start_) return SIZE_MAX;
    if (x == start_) return 0;
    const size_t rel = x - start_;
    if (ends_.empty() || rel > ends_.back()) return SIZE_MAX;
    const auto it = std::lower_bound(ends_.begin(), ends_.end(), static_cast<uint32_t>(rel));
    if (*it != rel) return SIZE_MAX;
    return rel + static_cast<size_t>(it - ends_.begin()) + 1;
  }

 private:
  std::vector<char, UninitAllocator<char>> out_;
  std::vector<uint32_t> ends_;
  size_t start_ = 0;
  size_t tabs_ = 0;
};

// Segments text[from.at..n) into out, on up to `threads` threads; returns
// where the true walk stopped (at n when final, else the point the next
// window starts from).
template <class Reader, class Cursor>
SegPoint SegmentWindow(const Reader& reader, Cursor cursor, const char* text, size_t n, bool final, SegPoint from,
                       FileSink& out, unsigned threads, size_t minPiece, std::vector<PieceSink>& pieces) {
  const size_t span = n - from.at;
  size_t k = threads;
  if (minPiece > 0) k = std::min<size_t>(k, std::max<size_t>(1, span / minPiece));
  if (k <= 1) return segwalk::SegmentTokens<true>(reader, cursor, text, n, final, from, segwalk::NeverStop{}, out).point;

  // Piece i covers [cut[i], cut[i + 1]); its walk stops at its first restart
  // at or behind cut[i + 1] (the last one runs to the window's end).
  std::vector<size_t> cut(k + 1);
  for (size_t i = 0; i <= k; ++i) cut[i] = from.at + span / k * i;
  cut[k] = n;
  auto stopOf = [&](size_t i) { return i + 1 < k ? cut[i + 1] : SIZE_MAX; };
  if (pieces.size() < k) pieces.resize(k);
  std::vector<SegEnd> ends(k);
  std::vector<std::thread> workers;
  for (size_t i = 1; i < k; ++i) {
    pieces[i].Prepare(text, cut[i], n);
    workers.emplace_back([&, i] {
      ends[i] = segwalk::SegmentTokens<true>(reader, cursor, text, n, final, SegPoint{cut[i], false},
                                      segwalk::StopAt{stopOf(i)}, pieces[i]);
    });
  }
  SegEnd x = segwalk::SegmentTokens<true>(reader, cursor, text, n, final, from, segwalk::StopAt{stopOf(0)}, out);
  for (std::thread& t : workers) t.join();

  // x is the true walk at its first restart at or behind cut[i].
  for (size_t i = 1; i < k && !x.suspended; ++i) {
    const PieceSink& piece = pieces[i];
    auto splice = [&](const SegEnd& at) {
      if (at.suspended || at.point.inRun) return false;
      const size_t o = piece.OutputAt(at.point.at);
      if (o == SIZE_MAX) return false;
      out.WriteLater(piece.o + o, piece.w - o);
      x = ends[i];
      return true;
    };
    if (splice(x)) continue;
    const size_t stop = stopOf(i);
    x = segwalk::SegmentTokens<true>(reader, cursor, text, n, final, x.point,
                              [&](size_t y) { return y >= stop || piece.OutputAt(y) != SIZE_MAX; }, out);
    splice(x);
  }
  return x.point;
}

// Reads up to `want` bytes; fewer only at the end of the input or on an error.
size_t ReadSome(std::FILE* in, char* to, size_t want, bool& error) {
  const size_t got = std::fread(to, 1, want, in);
  if (got < want && std::ferror(in)) error = true;
  return got;
}

// The lexforge6 format: the text up to its first zero byte as one walk, in
// windows. While a window is walked, the next one is read into the other of
// two buffers (behind room for the bytes the walk will leave unfinished),
// and the writer writes the output of the one before.
int64_t SegmentWhole(const CPDAT& dict, std::FILE* in, const std::function<std::FILE*()>& openOutput,
                     const SegmentStreamOptions& options, unsigned threads, SegmentCounts& counts) {
  const size_t window = std::max<size_t>(options.window, 1);
  constexpr size_t kHead = size_t{64} << 10;  // room for the unfinished bytes: most need a few
  constexpr size_t kReadAheadBytes = size_t{256} << 10;
  std::vector<char, UninitAllocator<char>> bufs[2];
  // Two sets of pieces: one walks while the writer may still write the other's output.
  std::vector<PieceSink> pieces[2];
  uint64_t piecesWritten[2] = {0, 0};
  std::unique_ptr<FileSink> sink;
  struct Read {
    size_t got = 0;
    bool error = false;
  };
  auto readInto = [&](std::vector<char, UninitAllocator<char>>& b, Read& r) {
    if (b.size() < kHead + window + 1) b.resize(kHead + window + 1);
    r.got = ReadSome(in, b.data() + kHead, window, r.error);
  };
  int cur = 0;
  Read next;
  {
    // The walk's links are made on its first use: made while the first
    // window is read.
    std::thread links([&dict] { dict.Links().Ready(); });
    readInto(bufs[cur], next);
    links.join();
  }
  size_t carry = 0, textAt = kHead;  // the window: carry unfinished bytes at textAt, then the bytes read
  std::thread reader;
  SegPoint resume;
  int64_t total = 0, segmented = 0;
  bool end = false;
  for (size_t round = 0; !end; ++round) {
    std::vector<char, UninitAllocator<char>>& buf = bufs[cur];
    if (next.error) return -1;
    size_t got = next.got;
    if (got < window) end = true;
    total += static_cast<int64_t>(got);
    char* text = buf.data() + textAt;
    if (const void* zero = std::memchr(text + carry, 0, got)) {
      got = static_cast<size_t>(static_cast<const char*>(zero) - (text + carry));
      end = true;
    }
    segmented += static_cast<int64_t>(got);
    if (total == 0) break;
    const size_t have = carry + got;
    text[have] = '\0';
    // A thread for the read pays only when the window takes a while to walk.
    const bool readAhead = !end && window >= kReadAheadBytes;
    if (readAhead) reader = std::thread([&, other = 1 - cur] { readInto(bufs[other], next); });
    struct JoinReader {
      std::thread& t;
      ~JoinReader() {
        if (t.joinable()) t.join();
      }
    } joinReader{reader};
    if (!sink) {
      std::FILE* fp = openOutput();
      if (!fp) return -1;
      sink = std::make_unique<FileSink>(fp, std::max<size_t>(options.outputBlock, 1));
    }
    sink->SetTextEnd(text + have);
    std::vector<PieceSink>& set = pieces[round % 2];
    if (!sink->WaitFor(piecesWritten[round % 2])) return -1;
    resume = PDATWalkAccess::WithEncodedWalk(dict, options.encoding, [&](const auto& r, auto cursor) {
      return SegmentWindow(r, cursor, text, have, end, resume, *sink, threads, options.minPiece, set);
    });
    if (!sink->Flush()) return -1;
    piecesWritten[round % 2] = sink->Queued();
    if (reader.joinable()) reader.join();
    if (!end && !readAhead) readInto(bufs[1 - cur], next);
    if (!end) {
      // The next window starts with the bytes the walk has not finished,
      // put in front of the bytes read meanwhile.
      std::vector<char, UninitAllocator<char>>& to = bufs[1 - cur];
      carry = have - resume.at;
      if (carry <= kHead) {
        textAt = kHead - carry;
      } else {  // a long run: the bytes read move behind it
        if (to.size() < carry + window + 1) to.resize(carry + window + 1);
        std::memmove(to.data() + carry, to.data() + kHead, next.got);
        textAt = 0;
      }
      std::memcpy(to.data() + textAt, text + resume.at, carry);
      resume.at = 0;
      cur = 1 - cur;
    }
  }
  if (total == 0) return options.openWhenEmpty && !openOutput() ? -1 : 0;
  sink->Byte('\n');
  if (!sink->FlushStream()) return -1;
  counts.bytesOut = sink->Written();
  counts.tokens = counts.bytesOut - segmented - 1;  // the text, a tab per token, a line feed
  return total;
}

// The lines format: lines read in batches of about kBatchBytes, each batch
// cut into one slice per thread, slices written in order.
int64_t SegmentLineByLine(const CPDAT& dict, std::FILE* in, const std::function<std::FILE*()>& openOutput,
                          const SegmentStreamOptions& options, unsigned threads, SegmentCounts& counts) {
  constexpr size_t kBatchBytes = size_t{4} << 20;
  struct Line {
    std::string text, ending;
  };
  struct Slice {
    std::string joined;
    int64_t tokens = 0;
    std::vector<char> out;
    std::vector<size_t> ends;
    std::unique_ptr<LineCut::Worker> worker;  // with options.lineCut
  };
  auto cut = [&](const std::vector<Line>& lines, size_t from, size_t to, Slice& slice) {
    slice.joined.clear();
    slice.tokens = 0;
    for (size_t i = from; i < to; ++i) {
      const std::string& text = lines[i].text;
      if (slice.worker) {
        slice.tokens += static_cast<int64_t>(slice.worker->Cut(text.data(), text.size(), options.separator, slice.joined));
        slice.joined += lines[i].ending;
        continue;
      }
      MaxMatchSegmentEncoded(dict, options.encoding, text.data(), text.size(), slice.out, &slice.ends);
      size_t prev = 0;
      for (size_t k = 0; k < slice.ends.size(); ++k) {
        if (k > 0) slice.joined += options.separator;
        slice.joined.append(text, prev, slice.ends[k] - prev);
        prev = slice.ends[k];
      }
      slice.joined += lines[i].ending;
      slice.tokens += static_cast<int64_t>(slice.ends.size());
    }
  };
  LineReader reader(in);
  std::vector<Line> lines;
  std::vector<Slice> slices(threads);
  if (options.lineCut)
    for (Slice& s : slices) s.worker = options.lineCut->NewWorker();
  std::unique_ptr<FileSink> sink;
  int64_t total = 0;
  bool more = true;
  while (more) {
    size_t count = 0, bytes = 0;
    while (bytes < kBatchBytes) {
      if (lines.size() <= count) lines.emplace_back();
      if (!reader.Next(lines[count].text, lines[count].ending)) {
        more = false;
        break;
      }
      bytes += lines[count].text.size() + lines[count].ending.size();
      ++count;
    }
    if (std::ferror(in)) return -1;
    if (count == 0) break;
    total += static_cast<int64_t>(bytes);
    if (!sink) {
      std::FILE* fp = openOutput();
      if (!fp) return -1;
      sink = std::make_unique<FileSink>(fp, std::max<size_t>(options.outputBlock, 1));
    }
    const size_t k = bytes < (size_t{64} << 10) ? 1 : std::min<size_t>(threads, count);
    std::vector<std::thread> workers;
    for (size_t i = 1; i < k; ++i)
      workers.emplace_back([&, i] { cut(lines, count * i / k, count * (i + 1) / k, slices[i]); });
    cut(lines, 0, count / k, slices[0]);
    for (std::thread& t : workers) t.join();
    for (size_t i = 0; i < k; ++i) {
      sink->Write(slices[i].joined.data(), slices[i].joined.size());
      counts.tokens += slices[i].tokens;
    }
    if (!sink->Flush()) return -1;
  }
  if (total == 0) return options.openWhenEmpty && !openOutput() ? -1 : 0;
  if (!sink->FlushStream()) return -1;
  counts.bytesOut = sink->Written();
  return total;
}

}  // namespace

int64_t SegmentStream(const CPDAT& dict, std::FILE* in, const std::function<std::FILE*()>& openOutput,
                      const SegmentStreamOptions& options, SegmentCounts* counts) {
  if (!PDATWalkAccess::CanReadEncoded(dict, options.encoding)) return -1;
  const unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  SegmentCounts c;
  const int64_t n = options.format == SegmentFormat::kLines
                        ? SegmentLineByLine(dict, in, openOutput, options, threads, c)
                        : SegmentWhole(dict, in, openOutput, options, threads, c);
  if (counts) *counts = n < 0 ? SegmentCounts() : c;
  return n;
}

float CPDAT::SegmentFile(const char* input, const char* output) {
  std::FILE* in = file_problem::OpenInput(input);
  if (!in) {
    WriteLog(std::string("Failed open file  ") + input);
    return 0;
  }
  // The result goes to a temporary file that replaces the previous result
  // only once it is complete.
  OutputFile out;
  bool openFailed = false;
  const double begin = platform::MonotonicMillis();
  int64_t n = SegmentStream(*this, in, [&]() -> std::FILE* {
    if (out.Open(output, true)) return out.Stream();
    openFailed = true;
    return nullptr;
  });
  // The reason of a failure: creating the output notes its own.
  if (!openFailed && n < 0) {
    const int error = errno ? errno : EIO;
    if (std::ferror(in)) file_problem::ReadFailed(input, error);
    else file_problem::WriteFailed(output, error);
  }
  const double end = platform::MonotonicMillis();
  const bool readFailed = std::ferror(in) != 0;
  std::fclose(in);
  // The input's fault, not the result's: the previous result stays.
  if (readFailed) return 0;
  if (openFailed || n < 0) return -1;
  if (out.Stream() && !out.Commit()) return -1;
  if (n == 0) file_problem::Unusable(input, "is empty");
  if (n <= 0) return 0;
  return static_cast<float>(n) / (static_cast<float>(end - begin) / 1000.0f) / 1000.0f;
}
