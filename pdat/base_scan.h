// The innermost loop of the builder's base search: many candidate bases are
// tested at once against a bitmap of free cells, in the widest vector form
// that the processor offers.
#pragma once

#include <cstddef>
#include <cstdint>

struct BaseScan {
  const uint64_t* words;  // free cells as bits, 1 = free
  uint64_t start;         // first cell of the lead child to consider
  const uint32_t* dist;   // the other children's distances from the lead (> 0)
  size_t count;           // number of distances
  int64_t leadIndex;      // the lead child's dense index
  int64_t own;            // a base that is not allowed, or -1
};

// Words that a scan may read beyond the word of the lead cell it returns,
// plus the longest distance in words: the bitmap must hold them.
constexpr size_t kBaseScanReach = 8 + 1;

// Smallest base b = L - leadIndex with L >= start, cells L and L + dist[k]
// free for every k, and b != own. The caller makes sure that such a base
// exists within the bitmap, less the reach above.
int64_t ScanBases(const BaseScan& job);

// The forms of the scan. Each gives the same answer; ScanBases uses the
// widest one this processor runs unless a setting forces another.
enum class BaseScanKernel { kPlain, kSse2, kAvx2, kAvx512 };

// Whether this build and processor can run `kernel`.
bool BaseScanKernelAvailable(BaseScanKernel kernel);

// ScanBases with the given kernel, which must be available.
int64_t ScanBasesWith(BaseScanKernel kernel, const BaseScan& job);

// Makes ScanBases use the kernel named "plain", "sse2", "avx2" or "avx512"
// from now on; false (and no change) when the name is unknown or the
// kernel is not available. The environment variable LEXFORGE_BASE_SCAN
// gives the same setting to a whole process.
bool ForceBaseScanKernel(const char* name);
