/*
 * Opening closes any earlier file, then records the new one's length, or -1, against which later
 * reads are checked.
 */
#include "binary_reader.h"

#include "file_problem.h"
#include "platform.h"

bool BinaryReader::Open(const char* path, bool noteFailure) {
  Close();
  fp_ = noteFailure ? file_problem::OpenInput(path) : std::fopen(path, "rb");
  if (!fp_) return false;
  if (!platform::FileSize(fp_, length_)) length_ = -1;
  return true;
}

void BinaryReader::Close() {
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  length_ = -1;
  pos_ = 0;
}
