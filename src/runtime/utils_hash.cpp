/*
 * Computes non-cryptographic hashes of bytes and of names. Fnv1a32, Fnv1a64 and HashLittle read
 * raw bytes, while TNameEqComp::GetHashCode decodes UTF-8 and feeds UTF-16 units through HashUnit.
 * No function keeps state between calls, and the results do not depend on the machine's byte
 * order.
 */
#include "runtime/utils_hash.h"

namespace vc {
namespace {

constexpr uint32_t kFnvPrime = 16777619u;

// An ASCII letter also feeds its zero high byte: "A" hashes 0x41, then 0x00. The result therefore
// differs from Fnv1a32 over the UTF-8 bytes.
inline uint32_t HashUnit(uint32_t aHash, uint16_t aUnit) {
  aHash = (aHash ^ (aUnit & 0xFF)) * kFnvPrime;
  aHash = (aHash ^ (aUnit >> 8)) * kFnvPrime;
  return aHash;
}

// aBits must lie between 1 and 31; 0 would shift by 32, which is undefined.
inline uint32_t Rot(uint32_t aValue, int aBits) { return (aValue << aBits) | (aValue >> (32 - aBits)); }

// The reversible mixing of three words and the final avalanche of lookup3.
inline void Mix(uint32_t& a, uint32_t& b, uint32_t& c) {
  a -= c; a ^= Rot(c, 4);  c += b;
  b -= a; b ^= Rot(a, 6);  a += c;
  c -= b; c ^= Rot(b, 8);  b += a;
  a -= c; a ^= Rot(c, 16); c += b;
  b -= a; b ^= Rot(a, 19); a += c;
  c -= b; c ^= Rot(b, 4);  b += a;
}

inline void Final(uint32_t& a, uint32_t& b, uint32_t& c) {
  c ^= b; c -= Rot(b, 14);
  a ^= c; a -= Rot(c, 11);
  b ^= a; b -= Rot(a, 25);
  c ^= b; c -= Rot(b, 16);
  a ^= c; a -= Rot(c, 4);
  b ^= a; b -= Rot(a, 14);
  c ^= b; c -= Rot(b, 24);
}

// Up to four bytes from p as a little-endian word, missing bytes zero.
inline uint32_t Word(const unsigned char* p, size_t aCount) {
  uint32_t w = 0;
  // Widening to uint32_t before the shift keeps a byte of 0x80 or more from overflowing a signed
  // int at shift 24.
  for (size_t i = 0; i < aCount && i < 4; ++i) w |= uint32_t{p[i]} << (8 * i);
  return w;
}

}  // namespace

uint32_t HashLittle(const void* aData, size_t aSize, uint32_t aInitVal) {
  const auto* p = static_cast<const unsigned char*>(aData);
  uint32_t a = 0xdeadbeefu + static_cast<uint32_t>(aSize) + aInitVal;
  uint32_t b = a;
  uint32_t c = a;
  size_t length = aSize;
  // Strictly greater, so a full last block of 12 bytes is left for Final: 24 bytes pass through
  // Mix once, 12 bytes not at all.
  while (length > 12) {
    a += Word(p, 4);
    b += Word(p + 4, 4);
    c += Word(p + 8, 4);
    Mix(a, b, c);
    p += 12;
    length -= 12;
  }
  // The last block of 1 to 12 bytes; an empty input skips the final mix.
  if (length == 0) return c;
  // With 7 bytes left, a takes four, b takes three and c stays as it is.
  a += Word(p, length);
  if (length > 4) b += Word(p + 4, length - 4);
  if (length > 8) c += Word(p + 8, length - 8);
  Final(a, b, c);
  return c;
}

uint32_t Fnv1a32(const void* aData, size_t aSize, uint32_t aHash) {
  const auto* p = static_cast<const unsigned char*>(aData);
  // Passing an earlier result as aHash continues it, so hashing two pieces in turn equals hashing
  // them joined.
  for (size_t i = 0; i < aSize; ++i) aHash = (aHash ^ p[i]) * kFnvPrime;
  return aHash;
}

uint64_t Fnv1a64(const void* aData, size_t aSize, uint64_t aHash) {
  const auto* p = static_cast<const unsigned char*>(aData);
  for (size_t i = 0; i < aSize; ++i) aHash = (aHash ^ p[i]) * 1099511628211ull;
  return aHash;
}

uint32_t TNameEqComp::GetHashCode(std::string_view aValue) const {
  // Decodes UTF-8 on the fly; a malformed sequence counts as U+FFFD.
  uint32_t h = 2166136261u;
  const auto* s = reinterpret_cast<const unsigned char*>(aValue.data());
  const size_t n = aValue.size();
  size_t i = 0;
  while (i < n) {
    uint32_t cp = 0xFFFD;
    const unsigned char c = s[i];
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else {
      uint32_t min = 0;
      if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
      else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
      else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
      else len = 0;
      // The length is checked before any continuation byte is read, so a sequence cut off at the
      // end is not read past.
      bool ok = len > 0 && i + len <= n;
      for (size_t k = 1; ok && k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) ok = false;
        else cp = (cp << 6) | (s[i + k] & 0x3F);
      }
      // Overlong forms, surrogates and values above U+10FFFF are malformed too. Only one byte is
      // skipped then, so a trailing E2 82 counts as two U+FFFD.
      if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
        len = 1;
      }
    }
    i += len;
    // Split into a surrogate pair: U+1F600 becomes 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      h = HashUnit(h, static_cast<uint16_t>(0xD800 + (cp >> 10)));
      h = HashUnit(h, static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      h = HashUnit(h, static_cast<uint16_t>(cp));
    }
  }
  return h;
}

}  // namespace vc
