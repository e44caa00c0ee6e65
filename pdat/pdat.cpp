// Object lifetime and the .pdat file.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "binary_reader.h"
#include "build_state.h"
#include "cell_array.h"
#include "daily_log.h"
#include "file_problem.h"
#include "links.h"
#include "output_file.h"
#include "pdat.h"
#include "platform.h"

CPDAT::CPDAT(int32_t mode)
    : m_pBuild(new PDATBuildState), m_pLinks(new PDATLinks), m_pCells(new PDATCellArray), m_CodeIndex(65536, -1), m_nMode(mode) {}

CPDAT::~CPDAT() = default;

const PDATCell* CPDAT::Cells() const { return m_pCells->empty() ? nullptr : m_pCells->data(); }

void CPDAT::CellsChanged() { m_pLinks->Assign(m_pCells->data(), m_nSize, m_CodeIndex.data(), m_nMode); }

bool CPDAT::Save(const char* path) const {
  OutputFile out;
  if (!out.Open(path)) return false;
  std::FILE* fp = out.Stream();
  int32_t count = GetWordCount();
  std::fwrite(m_CodeIndex.data(), 4, 65536, fp);
  std::fwrite(&m_nSize, 4, 1, fp);
  std::fwrite(&count, 4, 1, fp);
  if (!m_pCells->empty()) std::fwrite(m_pCells->data(), sizeof(PDATCell), static_cast<size_t>(m_nSize) + 1, fp);
  std::fwrite(&m_nMode, 4, 1, fp);
  return out.Commit();
}

bool CPDAT::Load(const char* path) {
  BinaryReader in;
  if (!in.Open(path, true)) return false;
  // The file is untrusted: its length must be exactly what its N says, and
  // everything is read aside first so that a refused file changes nothing.
  // Each refusal notes what does not hold together.
  bool ok = false;
  const long long length = in.Length();
  std::vector<int32_t> codeIndex(65536);
  int32_t header[2] = {0, 0};
  int32_t mode = -1;
  PDATCellArray cells;
  auto damaged = [path](const std::string& why) { file_problem::Damaged(path, why); };
  if (length < 0) {
    file_problem::Unusable(path, "no regular file: its size cannot be told");
  } else if (length < ExpectedFileBytes(0)) {
    damaged("its " + std::to_string(length) + " bytes are fewer than the " + std::to_string(ExpectedFileBytes(0)) +
            " of an empty dictionary");
  } else if (!in.Read(codeIndex.data(), 65536) || !in.Read(header, 2)) {
    file_problem::ReadFailed(path, errno);
  } else {
    long long n = header[0];
    // Every word ends in a cell of its own, so a word count beyond the
    // cells is a lie; readers size their tables from the ids.
    const long long count = header[1];
    if (n < 0 || n >= INT32_MAX || length != ExpectedFileBytes(n)) {
      damaged("its size (" + std::to_string(length) + " bytes) does not hold the " + std::to_string(n) +
              " cells its header declares" +
              (n >= 0 && n < INT32_MAX ? " (" + std::to_string(ExpectedFileBytes(n)) + " bytes)" : std::string()));
    } else if (count < 0 || count > n + 1) {
      damaged("its header declares " + std::to_string(count) + " words for " + std::to_string(n) + " cells");
    } else {
      try {
        ok = in.ReadInto(cells, static_cast<size_t>(n) + 1) && in.Read(&mode, 1);
        if (!ok) file_problem::ReadFailed(path, errno);
        if (ok && !IsMode(mode)) {
          damaged("its character mode " + std::to_string(mode) + " is none of 0, 1 and 2");
          ok = false;
        }
      } catch (const std::bad_alloc&) {
        // Memory, not the file, is at fault: the caller must not blame it.
        WriteErrorLog(std::string("Out of memory: ") + path + " cannot be loaded!");
        throw;
      }
      // Word ids are -1 (no word) or 0 .. count - 1.
      for (size_t i = 0; ok && i < cells.size(); ++i) {
        ok = cells[i].value >= -1 && cells[i].value < count;
        if (!ok)
          damaged("cell " + std::to_string(i) + " holds word id " + std::to_string(cells[i].value) + " of " +
                  std::to_string(count) + " words");
      }
    }
  }
  in.Close();
  if (!ok) return false;
  m_CodeIndex.swap(codeIndex);
  m_nSize = header[0];
  m_nWordCount = (m_nWordCount & 0xFFFFFFFF00000000ull) | static_cast<uint32_t>(header[1]);
  m_pCells->swap(cells);
  m_nMode = mode;
  CellsChanged();
  return true;
}
