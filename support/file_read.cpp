#include "file_read.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "daily_log.h"
#include "platform.h"

namespace {

bool SameNameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

CFileRead::CFileRead() = default;

CFileRead::~CFileRead() {
  if (m_fpFileRead) std::fclose(m_fpFileRead);
}

// Opens `name` and makes it the current file; called with m_hMutex held and
// no read in progress. On failure the previous file stays current.
bool CFileRead::Exchange(const char* name) {
  std::FILE* fp = std::fopen(name, "rb");
  if (!fp) {
    WriteLog(std::string("Failed open file  ") + name);
    return false;
  }
  m_bBusy = true;
  if (m_fpFileRead) std::fclose(m_fpFileRead);
  m_fpFileRead = fp;
  long long size = 0;
  if (!platform::FileSize(fp, size)) {
    WriteErrorLog("_fstat( _fileno(m_fpFileRead) failed");
    WriteErrorLog(name);
    // Fall back to the stream's own idea of the size.
    size = 0;
    if (std::fseek(fp, 0, SEEK_END) == 0) {
      long end = std::ftell(fp);
      if (end > 0) size = end;
    }
  }
  m_nFileSize = size;
  m_bStream = size == 0 || platform::KindOfStream(fp) != platform::FileKind::kRegular;
  m_strFileName = name;
  m_bBusy = false;
  return true;
}

// Notes a failed read of the open file in the day's .err file and clears
// the stream's error for the next read.
void CFileRead::ReadFailed() {
  const int error = errno != 0 ? errno : EIO;
  WriteErrorLog("Failed read file  " + m_strFileName + ": " + std::strerror(error));
  std::clearerr(m_fpFileRead);
  errno = error;
}

// Reads the open file from where it stands to its end, growing the buffer.
int64_t CFileRead::ReadStream(char** ppBuffer) {
  std::string data;
  try {
    char chunk[1 << 16];
    size_t n;
    errno = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, m_fpFileRead)) > 0) data.append(chunk, n);
  } catch (const std::bad_alloc&) {
    *ppBuffer = nullptr;
    return 0;
  }
  if (std::ferror(m_fpFileRead)) {
    ReadFailed();
    *ppBuffer = nullptr;
    return 0;
  }
  char* buf = new (std::nothrow) char[data.size() + 1];
  *ppBuffer = buf;
  if (!buf) return 0;
  if (!data.empty()) std::memcpy(buf, data.data(), data.size());
  buf[data.size()] = '\0';
  return static_cast<int64_t>(data.size());
}

int64_t CFileRead::Read(const char* name, char** ppBuffer) {
  // The polls keep the published protocol for callers that watch the flags;
  // the mutex below is what makes exchange, sizing and reading one step, so a
  // caller always gets the whole of the file it named, sized when it was read.
  while (m_bBusy) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::lock_guard<std::mutex> lock(m_hMutex);
  if (!SameNameIgnoringCase(m_strFileName, name)) {
    if (!Exchange(name)) return 0;
  }
  if (m_fpFileRead && m_bStream) {
    // A file that may be seekable (size 0 in its status) is read from its
    // start; a pipe simply goes on where it stands.
    std::fseek(m_fpFileRead, 0, SEEK_SET);
    std::clearerr(m_fpFileRead);
    ++m_nReaders;
    int64_t got = ReadStream(ppBuffer);
    --m_nReaders;
    return got;
  }
  int64_t size = m_fpFileRead ? m_nFileSize : 0;
  char* buf = new (std::nothrow) char[static_cast<size_t>(size) + 1];
  *ppBuffer = buf;
  if (!buf) return 0;
  buf[0] = '\0';
  if (!m_fpFileRead) return 0;
  ++m_nReaders;
  size_t got = 0;
  errno = 0;
  if (std::fseek(m_fpFileRead, 0, SEEK_SET) == 0 && size > 0)
    got = std::fread(buf, 1, static_cast<size_t>(size), m_fpFileRead);
  --m_nReaders;
  if (std::ferror(m_fpFileRead)) {
    // A failed read is no shorter file: nothing is handed out.
    ReadFailed();
    delete[] buf;
    *ppBuffer = nullptr;
    return 0;
  }
  // A file that shrank since it was opened yields what is there now.
  buf[got] = '\0';
  return static_cast<int64_t>(got);
}

int64_t ReadWholeFile(const char* name, char** ppBuffer) {
  CFileRead reader;
  return reader.Read(name, ppBuffer);
}
