/*
 * Searches a bitmap for the first position at or after a start bit where the bit itself and the
 * bits at a list of distances behind it are all set, and turns that position into a base. Four
 * kernels do the same search with different register widths: each takes a block of words as
 * candidates, ANDs in the bitmap shifted by each distance, and hands what is left to FirstBase.
 * The kernel in use is chosen on first need, from an environment variable or by what the processor
 * supports, and is kept in one variable that ForceBaseScanKernel can replace.
 */
#include "base_scan.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
// Left undefined on other targets, where the preprocessor reads it as 0 and only the plain kernel
// is built.
#define LEXFORGE_X86 1
#endif

namespace {

// Reports the first acceptable base among the candidate bits of `count`
// words from word w on; -1 when none.
inline int64_t FirstBase(const uint64_t* bits, int count, uint64_t w, const BaseScan& j) {
  // Lanes go up in word order and m &= m - 1 drops the lowest set bit, so positions are tried in
  // rising order.
  for (int lane = 0; lane < count; ++lane) {
    for (uint64_t m = bits[lane]; m; m &= m - 1) {
      // With w = 2, lane 1, bit 5 and leadIndex 7 the position is 3 * 64 + 5 = 197 and the base
      // 190. The kernels read a negative result as no hit, so start must not lie below leadIndex.
      int64_t b = static_cast<int64_t>((w + lane) * 64 + __builtin_ctzll(m)) - j.leadIndex;
      if (b != j.own) return b;
    }
  }
  return -1;
}

// The wide kernels test whether any candidate is left once per group of
// four distances, not after each: in the crowded cells below the end of
// the array a block lives through several distances, and the exit a test
// per distance takes there is mispredicted more often than the extra work
// of a group costs (about a third of the build at ten million words).
inline size_t GroupEnd(size_t k, size_t count) { return k + 4 < count ? k + 4 : count; }

// Four words per step, one at a time.
int64_t ScanPlain(const BaseScan& j) {
  uint64_t w = j.start >> 6;
  // Clears the bits before start, in the first word only: start 130 gives word 2 and drops its
  // bits 0 and 1.
  uint64_t below = ~0ull << (j.start & 63);
  // There is no end test here or in the other kernels. The bitmap must contain a match, and must
  // be readable for a whole block plus one word beyond the largest distance.
  while (true) {
    uint64_t m[4];
    std::memcpy(m, j.words + w, sizeof m);
    m[0] &= below;
    below = ~0ull;
    for (size_t k = 0; k < j.count && (m[0] | m[1] | m[2] | m[3]); ++k) {
      const uint64_t* p = j.words + w + (j.dist[k] >> 6);
      unsigned s = j.dist[k] & 63;
      // Lines up the bit at the distance with the candidate: distance 70 is one word and 6 bits,
      // so bit x stays only if bit x + 70 is set. The left shift is done in two parts because s =
      // 0 would otherwise shift by 64, which C++ leaves undefined.
      for (int i = 0; i < 4; ++i) m[i] &= (p[i] >> s) | ((p[i + 1] << 1) << (63 - s));
    }
    int64_t b = FirstBase(m, 4, w, j);
    if (b >= 0) return b;
    w += 4;
  }
}

#if LEXFORGE_X86

// Four words per step in two SSE2 registers.
__attribute__((target("sse2"))) int64_t ScanSse2(const BaseScan& j) {
  uint64_t w = j.start >> 6;
  uint64_t first[4];
  std::memcpy(first, j.words + w, sizeof first);
  first[0] &= ~0ull << (j.start & 63);
  // Points at the masked copy for the first block and straight into the bitmap afterwards, so the
  // mask is applied once.
  const uint64_t* lead = first;
  while (true) {
    __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lead));
    __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lead + 2));
    for (size_t k = 0; k < j.count; ++k) {
      // SSE2 has no direct test for zero. All 16 mask bits set means that each 32-bit part is
      // zero, so no candidate is left.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(lo, hi), _mm_setzero_si128())) == 0xFFFF) break;
      const uint64_t* p = j.words + w + (j.dist[k] >> 6);
      const __m128i r = _mm_cvtsi32_si128(static_cast<int>(j.dist[k] & 63));
      const __m128i l = _mm_cvtsi32_si128(static_cast<int>(64 - (j.dist[k] & 63)));  // 64 shifts all out
      __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // Loaded one word further on, so each lane holds the upper neighbour whose low bits are
      // shifted in.
      __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
      __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3));
      lo = _mm_and_si128(lo, _mm_or_si128(_mm_srl_epi64(a0, r), _mm_sll_epi64(a1, l)));
      hi = _mm_and_si128(hi, _mm_or_si128(_mm_srl_epi64(b0, r), _mm_sll_epi64(b1, l)));
    }
    uint64_t m[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m + 2), hi);
    int64_t b = FirstBase(m, 4, w, j);
    if (b >= 0) return b;
    w += 4;
    lead = j.words + w;
  }
}

// Eight words per step in one AVX-512 register.
__attribute__((target("avx512f"))) int64_t ScanAvx512(const BaseScan& j) {
  uint64_t w = j.start >> 6;
  uint64_t first[8];
  std::memcpy(first, j.words + w, sizeof first);
  first[0] &= ~0ull << (j.start & 63);
  const uint64_t* lead = first;
  while (true) {
    __m512i m = _mm512_loadu_si512(lead);
    // The inner loop moves k. With 6 distances the test runs before distance 0 and before distance
    // 4.
    for (size_t k = 0; k < j.count && _mm512_test_epi64_mask(m, m);) {
      for (const size_t e = GroupEnd(k, j.count); k < e; ++k) {
        const uint64_t* p = j.words + w + (j.dist[k] >> 6);
        const __m128i r = _mm_cvtsi32_si128(static_cast<int>(j.dist[k] & 63));
        const __m128i l = _mm_cvtsi32_si128(static_cast<int>(64 - (j.dist[k] & 63)));
        // The mask 0xFF keeps all eight lanes, so these are plain shifts of the whole register.
        __m512i x = _mm512_or_si512(_mm512_maskz_srl_epi64(0xFF, _mm512_loadu_si512(p), r),
                                    _mm512_maskz_sll_epi64(0xFF, _mm512_loadu_si512(p + 1), l));
        m = _mm512_and_si512(m, x);
      }
    }
    // The last group is not followed by a test in the loop, so this one spares the store when it
    // removed the remaining candidates.
    if (_mm512_test_epi64_mask(m, m)) {
      uint64_t bits[8];
      _mm512_storeu_si512(bits, m);
      int64_t b = FirstBase(bits, 8, w, j);
      if (b >= 0) return b;
    }
    w += 8;
    lead = j.words + w;
  }
}

// Four words per step in one AVX2 register.
__attribute__((target("avx2"))) int64_t ScanAvx2(const BaseScan& j) {
  uint64_t w = j.start >> 6;
  uint64_t first[4];
  std::memcpy(first, j.words + w, sizeof first);
  first[0] &= ~0ull << (j.start & 63);
  const uint64_t* lead = first;
  while (true) {
    __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lead));
    for (size_t k = 0; k < j.count && !_mm256_testz_si256(m, m);) {
      for (const size_t e = GroupEnd(k, j.count); k < e; ++k) {
        const uint64_t* p = j.words + w + (j.dist[k] >> 6);
        const __m128i r = _mm_cvtsi32_si128(static_cast<int>(j.dist[k] & 63));
        const __m128i l = _mm_cvtsi32_si128(static_cast<int>(64 - (j.dist[k] & 63)));
        // A count of 64, for a distance that is a multiple of 64, gives zero in this instruction,
        // so no special case is needed.
        __m256i x = _mm256_or_si256(_mm256_srl_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), r),
                                    _mm256_sll_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), l));
        m = _mm256_and_si256(m, x);
      }
    }
    if (!_mm256_testz_si256(m, m)) {
      uint64_t bits[4];
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(bits), m);
      int64_t b = FirstBase(bits, 4, w, j);
      if (b >= 0) return b;
    }
    w += 4;
    lead = j.words + w;
  }
}

#endif

using Kernel = int64_t (*)(const BaseScan&);

// Does not ask whether the processor can run the kernel; that is up to the caller. Without x86
// support each value gives the plain kernel.
Kernel KernelOf(BaseScanKernel k) {
#if LEXFORGE_X86
  switch (k) {
    case BaseScanKernel::kSse2: return ScanSse2;
    case BaseScanKernel::kAvx2: return ScanAvx2;
    case BaseScanKernel::kAvx512: return ScanAvx512;
    case BaseScanKernel::kPlain: break;
  }
#else
  (void)k;
#endif
  return ScanPlain;
}

// Needs an exact lower-case name. A null or unknown name returns false and leaves k unset, so
// callers must test the result before reading k.
bool ParseKernel(const char* name, BaseScanKernel& k) {
  static const struct {
    const char* name;
    BaseScanKernel kernel;
  } kNames[] = {{"plain", BaseScanKernel::kPlain},
                {"sse2", BaseScanKernel::kSse2},
                {"avx2", BaseScanKernel::kAvx2},
                {"avx512", BaseScanKernel::kAvx512}};
  for (const auto& n : kNames) {
    if (name && std::strcmp(name, n.name) == 0) {
      k = n.kernel;
      return true;
    }
  }
  return false;
}

// An unset or empty variable means automatic choice. A name that is unknown or not supported here
// is reported on stderr and then treated the same way, so a wrong setting does not stop the
// program.
Kernel PickKernel() {
  BaseScanKernel k;
  const char* forced = std::getenv("LEXFORGE_BASE_SCAN");
  if (forced && *forced) {
    if (ParseKernel(forced, k) && BaseScanKernelAvailable(k)) return KernelOf(k);
    std::fprintf(stderr, "LEXFORGE_BASE_SCAN=%s: not a kernel this processor runs (plain, sse2, avx2, avx512)\n",
                 forced);
  }
  // Widest first, so the first one available is taken.
  for (BaseScanKernel w : {BaseScanKernel::kAvx512, BaseScanKernel::kAvx2, BaseScanKernel::kSse2})
    if (BaseScanKernelAvailable(w)) return KernelOf(w);
  return ScanPlain;
}

// The static is set on the first call, so later changes to the environment variable have no
// effect. It is returned by reference so that it can be replaced.
Kernel& Current() {
  static Kernel kernel = PickKernel();
  return kernel;
}

}  // namespace

bool BaseScanKernelAvailable(BaseScanKernel kernel) {
#if LEXFORGE_X86
  // Fills in the data that __builtin_cpu_supports reads; needed if a static initializer gets here
  // before the runtime has done so.
  __builtin_cpu_init();
  switch (kernel) {
    case BaseScanKernel::kSse2: return __builtin_cpu_supports("sse2");
    case BaseScanKernel::kAvx2: return __builtin_cpu_supports("avx2");
    case BaseScanKernel::kAvx512: return __builtin_cpu_supports("avx512f");
    case BaseScanKernel::kPlain: return true;
  }
  return false;
#else
  return kernel == BaseScanKernel::kPlain;
#endif
}

// The caller must check BaseScanKernelAvailable first: an unsupported kernel would stop on an
// illegal instruction.
int64_t ScanBasesWith(BaseScanKernel kernel, const BaseScan& job) { return KernelOf(kernel)(job); }

bool ForceBaseScanKernel(const char* name) {
  BaseScanKernel k;
  if (!ParseKernel(name, k) || !BaseScanKernelAvailable(k)) return false;
  // A plain write without a lock, so it belongs before other threads start scanning. On failure
  // the kernel in use stays as it was.
  Current() = KernelOf(k);
  return true;
}

int64_t ScanBases(const BaseScan& job) { return Current()(job); }
