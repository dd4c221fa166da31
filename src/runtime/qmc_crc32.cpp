#include "runtime/qmc_crc32.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VC_CRC_FOLDING 1
#else
#define VC_CRC_FOLDING 0
#endif

namespace vc {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    t[i] = c;
  }
  return t;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

uint32_t ZlibCrc(uint32_t aCrc, const unsigned char* aData, size_t aCount) {
  return static_cast<uint32_t>(crc32_z(aCrc, aData, aCount));
}

#if VC_CRC_FOLDING
// Below this many bytes zlib's own loop is as quick.
constexpr size_t kFoldMin = 128;

#define VC_CRC_TARGET __attribute__((target("pclmul,sse4.1")))

// A 128-bit remainder moved forward past the next 128 bits (aFactors:
// x^(d+32) and x^(d-32) modulo the polynomial, bit-reflected, for the
// distance d it moves) and combined with them.
VC_CRC_TARGET inline __m128i Fold(__m128i aValue, __m128i aFactors, __m128i aNext) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(aValue, aFactors, 0x00),
                                     _mm_clmulepi64_si128(aValue, aFactors, 0x11)),
                       aNext);
}

VC_CRC_TARGET inline __m128i Load(const unsigned char* aData) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(aData));
}

// Four lanes of 16 bytes are folded over 64 bytes at a time, then into one
// lane; those 16 bytes stand for everything before them, so zlib finishes
// from them with the tail (started at 0xFFFFFFFF, which undoes its own
// inversion of the start value: the lanes already carry it).
VC_CRC_TARGET uint32_t FoldedCrc(uint32_t aCrc, const unsigned char* aData, size_t aCount) {
  const __m128i by64 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
  const __m128i by16 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
  __m128i x0 = _mm_xor_si128(Load(aData), _mm_cvtsi32_si128(static_cast<int>(~aCrc)));
  __m128i x1 = Load(aData + 16);
  __m128i x2 = Load(aData + 32);
  __m128i x3 = Load(aData + 48);
  aData += 64;
  aCount -= 64;
  for (; aCount >= 64; aData += 64, aCount -= 64) {
    x0 = Fold(x0, by64, Load(aData));
    x1 = Fold(x1, by64, Load(aData + 16));
    x2 = Fold(x2, by64, Load(aData + 32));
    x3 = Fold(x3, by64, Load(aData + 48));
  }
  __m128i x = Fold(Fold(Fold(x0, by16, x1), by16, x2), by16, x3);
  for (; aCount >= 16; aData += 16, aCount -= 16) x = Fold(x, by16, Load(aData));
  unsigned char lane[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lane), x);
  return ZlibCrc(ZlibCrc(0xFFFFFFFFu, lane, sizeof lane), aData, aCount);
}

#define VC_ADLER_TARGET __attribute__((target("avx2")))

constexpr uint32_t kAdlerModulus = 65521;
// 32-byte blocks summed before the sums are reduced: 5536 bytes, within
// the 5552 after which zlib reduces, so no vector lane overflows.
constexpr size_t kAdlerRoundBlocks = 173;

VC_ADLER_TARGET inline uint64_t Sum64(__m256i aLanes) {
  const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(aLanes), _mm256_extracti128_si256(aLanes, 1));
  return uint64_t(_mm_cvtsi128_si64(s)) + uint64_t(_mm_extract_epi64(s, 1));
}

VC_ADLER_TARGET inline uint64_t Sum32(__m256i aLanes) {
  return Sum64(_mm256_add_epi64(_mm256_cvtepu32_epi64(_mm256_castsi256_si128(aLanes)),
                                _mm256_cvtepu32_epi64(_mm256_extracti128_si256(aLanes, 1))));
}

// Per block of 32 bytes the byte sum grows by their sum, the weighted sum
// by 32 times the byte sum before the block and the bytes weighted 32 down
// to 1; zlib finishes the tail.
VC_ADLER_TARGET uint32_t SummedAdler(uint32_t aAdler, const unsigned char* aData, size_t aCount) {
  uint64_t a = aAdler & 0xFFFF, b = aAdler >> 16;
  const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                                           13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i zero = _mm256_setzero_si256();
  while (aCount >= 32) {
    const size_t blocks = std::min(aCount / 32, kAdlerRoundBlocks);
    __m256i sums = zero, before = zero, weighted = zero;
    for (size_t k = 0; k < blocks; ++k, aData += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(aData));
      before = _mm256_add_epi64(before, sums);
      sums = _mm256_add_epi64(sums, _mm256_sad_epu8(bytes, zero));
      weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
    }
    aCount -= 32 * blocks;
    b = (b + 32 * blocks * a + 32 * Sum64(before) + Sum32(weighted)) % kAdlerModulus;
    a = (a + Sum64(sums)) % kAdlerModulus;
  }
  return static_cast<uint32_t>(adler32_z(static_cast<uint32_t>(b << 16 | a), aData, aCount));
}

bool CanSum() {
  static const bool can = __builtin_cpu_supports("avx2");
  return can;
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return can;
}
#endif

}  // namespace

uint32_t ZlibCrc32(uint32_t aCrc, const void* aData, size_t aCount) {
  const auto* p = static_cast<const unsigned char*>(aData);
#if VC_CRC_FOLDING
  if (aCount >= kFoldMin && CanFold()) return FoldedCrc(aCrc, p, aCount);
#endif
  return ZlibCrc(aCrc, p, aCount);
}

uint32_t ZlibAdler32(uint32_t aAdler, const void* aData, size_t aCount) {
  const auto* p = static_cast<const unsigned char*>(aData);
#if VC_CRC_FOLDING
  if (aCount >= kFoldMin && CanSum()) return SummedAdler(aAdler, p, aCount);
#endif
  return static_cast<uint32_t>(adler32_z(aAdler, p, aCount));
}

uint32_t UpdateCrc32(uint32_t aCrc, const void* aData, size_t aCount) {
  const auto* p = static_cast<const unsigned char*>(aData);
  for (size_t i = 0; i < aCount; ++i) aCrc = kTable[(aCrc ^ p[i]) & 0xFF] ^ (aCrc >> 8);
  return aCrc;
}

}  // namespace vc
