/*
 * Prints problems as they arrive instead of storing them: Add writes a line until the limit is
 * reached and then only counts, and Finish, called after the last Add, writes the remainder and
 * the total.
 */
#include "problem_list.h"

#include <cstdio>

#include "output.h"
#include "pdat.h"

namespace inspect {

void ProblemList::Add(const std::string& position, const std::string& message) {
  // Hidden problems count too: with a limit of 200, 203 calls make Finish report 3 more.
  if (count_++ < shown_) WriteLine(file_ + ": " + position + ": " + message);
}

void ProblemList::AddNote(const std::string& message) { WriteLine(file_ + ": note: " + message); }

int64_t ProblemList::Finish() const {
  if (count_ > shown_) WriteLine(file_ + ": ... and " + std::to_string(count_ - shown_) + " more problems");
  if (count_ == 0) WriteLine(file_ + ": ok");
  else WriteLine(file_ + ": " + std::to_string(count_) + (count_ == 1 ? " problem" : " problems"));
  return count_;
}

std::string CellPosition(int64_t cell) {
  return "cell " + std::to_string(cell) + " (byte " + std::to_string(CPDAT::FileCellAt(cell)) + ")";
}

std::string BytePosition(const char* what, int64_t offset) {
  return std::string(what) + " (byte " + std::to_string(offset) + ")";
}

std::string Hex(int64_t value, int width) {
  char buf[32];
  // The width is a minimum: 65 gives 0x0041, while -1, converted to unsigned, gives sixteen F
  // digits.
  std::snprintf(buf, sizeof buf, "0x%0*llX", width, static_cast<unsigned long long>(value));
  return buf;
}

}  // namespace inspect
