#include "runtime/qmc_crc32.h"

#include <zlib.h>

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

uint32_t UpdateCrc32(uint32_t aCrc, const void* aData, size_t aCount) {
  const auto* p = static_cast<const unsigned char*>(aData);
  for (size_t i = 0; i < aCount; ++i) aCrc = kTable[(aCrc ^ p[i]) & 0xFF] ^ (aCrc >> 8);
  return aCrc;
}

}  // namespace vc
