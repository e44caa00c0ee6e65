// Whole-file reader that several threads may share. It keeps the last file
// open and reopens only when another name is asked for.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

class CFileRead {
 public:
  CFileRead();
  virtual ~CFileRead();
  CFileRead(const CFileRead&) = delete;
  CFileRead& operator=(const CFileRead&) = delete;

  // Reads the whole file `name` into a new buffer of count + 1 bytes (the data,
  // then a zero byte), stores it in *ppBuffer (released with delete[]) and
  // returns count. A pipe, a device or a file whose size reads as 0 is read
  // to its end instead of trusting a size. 0 when the file cannot be opened (*ppBuffer untouched, a
  // notice in the day's .log), when allocation fails (*ppBuffer null) or when
  // the file is empty (*ppBuffer holds one zero byte). A read that fails
  // part-way hands out nothing: 0, *ppBuffer null, errno and a notice in the
  // day's .err file tell why.
  int64_t Read(const char* name, char** ppBuffer);

 private:
  bool Exchange(const char* name);
  int64_t ReadStream(char** ppBuffer);
  void ReadFailed();

  std::string m_strFileName;
  std::FILE* m_fpFileRead = nullptr;
  std::mutex m_hMutex;
  std::atomic<int32_t> m_nReaders{0};
  std::atomic<bool> m_bBusy{false};
  int64_t m_nFileSize = 0;
  bool m_bStream = false;  // no size to trust: read to the end
};

// Reads a whole file once through a temporary reader; the caller releases the
// buffer with delete[]. Same result and buffer rules as CFileRead::Read.
int64_t ReadWholeFile(const char* name, char** ppBuffer);
