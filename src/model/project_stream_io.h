/*
 * Moves numbers between a stream and memory with shifts, so the stored form is the same whatever
 * byte order the machine has. The templates take the width from the type and put the low byte
 * first; the BE functions put the high byte first. Readers and writers mirror each other, so a
 * change to one side needs the same change to the other.
 */
#pragma once
// Fixed-size numbers of the project blocks: little-endian unless named BE,
// doubles as IEEE little-endian. Reads raise EReadException ("Stream read
// error") on a short stream; nothing is read partially into a value.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "runtime/streams_stream.h"

namespace vc::project_io {

template <size_t N>
using TUnsignedOf = std::conditional_t<N == 8, uint64_t,
                                       std::conditional_t<N == 4, uint32_t, std::conditional_t<N == 2, uint16_t, uint8_t>>>;

template <typename T>
T ReadLE(TStream& aStream) {
  static_assert(std::is_arithmetic_v<T>);
  uint8_t b[sizeof(T)];
  aStream.ReadBuffer(b, sizeof(T));
  TUnsignedOf<sizeof(T)> u = 0;
  // The highest byte comes last in the stream, so the loop starts there: the bytes 34 12 (hex)
  // give 0x12, then 0x1234.
  for (size_t i = sizeof(T); i-- > 0;) u = static_cast<TUnsignedOf<sizeof(T)>>((uint64_t(u) << 8) | b[i]);
  T out;
  // Copies the bit pattern; a cast from u would convert the number and give a wrong double.
  std::memcpy(&out, &u, sizeof(T));
  return out;
}

template <typename T>
void WriteLE(TStream& aStream, T aValue) {
  static_assert(std::is_arithmetic_v<T>);
  TUnsignedOf<sizeof(T)> u;
  std::memcpy(&u, &aValue, sizeof(T));
  uint8_t b[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<uint8_t>(uint64_t(u) >> (8 * i));
  aStream.WriteBuffer(b, sizeof(T));
}

inline uint16_t ReadU16BE(TStream& aStream) {
  uint8_t b[2];
  aStream.ReadBuffer(b, 2);
  return static_cast<uint16_t>(b[0] << 8 | b[1]);
}
inline void WriteU16BE(TStream& aStream, uint16_t aValue) {
  const uint8_t b[2] = {static_cast<uint8_t>(aValue >> 8), static_cast<uint8_t>(aValue)};
  aStream.WriteBuffer(b, 2);
}
inline int32_t ReadI32BE(TStream& aStream) {
  uint8_t b[4];
  aStream.ReadBuffer(b, 4);
  // Widened to uint32_t first, because b[0] << 24 as an int overflows from 0x80 on.
  return static_cast<int32_t>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
}
inline void WriteI32BE(TStream& aStream, int32_t aValue) {
  const uint32_t v = static_cast<uint32_t>(aValue);
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v)};
  aStream.WriteBuffer(b, 4);
}

}  // namespace vc::project_io
