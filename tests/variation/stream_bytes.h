#pragma once
// Byte builders for golden stream records in the variation tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/streams_stream.h"

namespace vc::testing {

class TBytes {
public:
  TBytes& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  TBytes& LE16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  TBytes& LE32(uint32_t v) { return LE16(v & 0xFFFF).LE16(v >> 16); }
  TBytes& BE16(uint16_t v) { return U8(v >> 8).U8(v & 0xFF); }
  TBytes& BE32(uint32_t v) { return BE16(v >> 16).BE16(v & 0xFFFF); }
  TBytes& BE64(uint64_t v) { return BE32(uint32_t(v >> 32)).BE32(uint32_t(v)); }
  TBytes& F2Dot14(double v) { return BE16(uint16_t(int16_t(v * 16384))); }
  TBytes& Dbl(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    return LE32(uint32_t(u)).LE32(uint32_t(u >> 32));
  }
  TBytes& Sgl(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return LE32(u);
  }
  TBytes& Bool(bool v) { return U8(v ? 1 : 0); }
  TBytes& Tag(const char* t) {
    for (int i = 0; i < 4; ++i) U8(uint8_t(t[i]));
    return *this;
  }
  // A 32-bit count of UTF-16 code units, then the units (ASCII text).
  TBytes& Uni(const std::string& s) {
    LE32(uint32_t(s.size()));
    for (char c : s) LE16(uint8_t(c));
    return *this;
  }
  // A TSingleNameList with one default (1033) entry, or none for "".
  TBytes& Names(const std::string& s) {
    if (s.empty()) return LE32(0);
    return LE32(1).LE32(1033).Uni(s);
  }
  TBytes& Zeros(int n) {
    for (int i = 0; i < n; ++i) U8(0);
    return *this;
  }
  TBytes& Add(const TBytes& o) {
    b.insert(b.end(), o.b.begin(), o.b.end());
    return *this;
  }

  std::vector<uint8_t> b;
};

inline std::vector<uint8_t> BytesOf(TMemoryStream& s) { return s.Bytes(); }

// A memory stream holding the bytes, positioned at 0.
inline TBytesStream StreamOf(const TBytes& aBytes) { return TBytesStream(aBytes.b); }

}  // namespace vc::testing
