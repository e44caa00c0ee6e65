#include "read_ahead.h"

#include <cerrno>

namespace termsift {

ReadAhead::ReadAhead(std::FILE* fp, std::size_t block) : fp_(fp), block_(block) {
  for (std::vector<char>& s : slots_) s.resize(kFront + block_);
  reader_ = std::thread([this] { Run(); });
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

void ReadAhead::Run() {
  errno = 0;  // errno is this thread's own
  for (;;) {
    std::size_t slot;
    {
      std::unique_lock<std::mutex> hold(lock_);
      if (read_ - released_ == kSlots) {
        // Full: wait until half of the ring is free, so that the caller
        // wakes the reader once per half ring, not once per piece.
        readerWaits_ = true;
        changed_.wait(hold, [&] { return stop_ || read_ - released_ <= kSlots / 2; });
        readerWaits_ = false;
      }
      if (stop_) return;
      slot = read_ % kSlots;
    }
    // The slot is free until read_ moves past it: no lock while reading.
    std::size_t n = std::fread(slots_[slot].data() + kFront, 1, block_, fp_);
    bool wake;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (n == 0) {
        ended_ = true;
        failed_ = std::ferror(fp_) != 0;
        error_ = failed_ ? errno : 0;
      } else {
        filled_[slot] = n;
        ++read_;
      }
      wake = callerWaits_;
    }
    if (wake) changed_.notify_all();
    if (n == 0) return;
  }
}

char* ReadAhead::Next(std::size_t& size) {
  std::unique_lock<std::mutex> hold(lock_);
  callerWaits_ = true;
  changed_.wait(hold, [&] { return read_ > taken_ || ended_; });
  callerWaits_ = false;
  if (read_ == taken_) return nullptr;
  std::size_t slot = taken_++ % kSlots;
  size = filled_[slot];
  return slots_[slot].data();
}

void ReadAhead::Release() {
  bool wake;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++released_;
    wake = readerWaits_ && read_ - released_ <= kSlots / 2;
  }
  if (wake) changed_.notify_all();
}

}  // namespace termsift
