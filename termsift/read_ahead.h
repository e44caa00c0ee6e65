// Reads a file on a second thread into a small ring of reused buffers, so
// that the copy out of the system's cache (and any wait for the disk) is
// done while the caller works on the piece before.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace termsift {

class ReadAhead {
 public:
  // Bytes free in front of each piece, where the caller may put what it
  // kept of the piece before without another copy.
  static constexpr std::size_t kFront = 4096;

  // Starts reading `fp` (left open, owned by the caller) in pieces of up
  // to `block` bytes.
  ReadAhead(std::FILE* fp, std::size_t block);
  // Stops the reader (after its read in progress) and waits for it.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next piece, in file order: kFront free bytes, then `size` read
  // ones. Null at the end of the file or after a read error. A piece stays
  // the caller's until it is released; pieces go back oldest first.
  char* Next(std::size_t& size);
  void Release();

  // After Next gave null: whether the stream reported an error, and the
  // errno value the reader saw then (0 when it saw none).
  bool Failed() const { return failed_; }
  int Error() const { return error_; }

 private:
  static constexpr std::size_t kSlots = 4;
  void Run();

  std::FILE* fp_;
  std::size_t block_;
  std::vector<char> slots_[kSlots];
  std::size_t filled_[kSlots] = {};
  std::mutex lock_;
  std::condition_variable changed_;
  std::size_t read_ = 0;      // pieces read
  std::size_t taken_ = 0;     // pieces given to the caller
  std::size_t released_ = 0;  // pieces given back
  bool ended_ = false, stop_ = false, failed_ = false;
  bool readerWaits_ = false, callerWaits_ = false;
  int error_ = 0;
  std::thread reader_;
};

}  // namespace termsift
