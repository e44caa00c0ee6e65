// Collects the problems that verify finds in one file and prints them as
// "FILE: POSITION: message", up to a limit, then a count of the rest.
#pragma once

#include <cstdint>
#include <string>

namespace inspect {

class ProblemList {
 public:
  explicit ProblemList(std::string file, int64_t shown = 200) : file_(std::move(file)), shown_(shown) {}

  void Add(const std::string& position, const std::string& message);
  // A finding that does not count as a problem.
  void AddNote(const std::string& message);

  int64_t Count() const { return count_; }
  // Prints "... and K more problems" when some were not shown, then
  // "FILE: ok" or "FILE: K problems". Returns the count.
  int64_t Finish() const;

 private:
  std::string file_;
  int64_t shown_;
  int64_t count_ = 0;
};

// "cell 17 (byte 262356)" and the like.
std::string CellPosition(int64_t cell);
std::string BytePosition(const char* what, int64_t offset);
std::string Hex(int64_t value, int width = 4);

}  // namespace inspect
