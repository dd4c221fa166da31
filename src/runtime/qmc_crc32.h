#pragma once
// The CRC-32 of the undo history's item streams: the ISO-HDLC polynomial
// (reflected 0xEDB88320), table-driven, byte by byte, started at 0xFFFFFFFF
// and kept without the final inversion, so a finished value is the bitwise
// complement of the usual CRC-32 (zlib's crc32) of the same bytes.

#include <cstddef>
#include <cstdint>

namespace vc {

constexpr uint32_t kCrc32Start = 0xFFFFFFFFu;

// Continues a running value over aCount bytes.
uint32_t UpdateCrc32(uint32_t aCrc, const void* aData, size_t aCount);

// UpdateCrc32 from kCrc32Start over one byte range.
inline uint32_t CalcCrc32(const void* aData, size_t aCount) { return UpdateCrc32(kCrc32Start, aData, aCount); }

}  // namespace vc
