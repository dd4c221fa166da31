#pragma once
// Check values, computed by libdeflate. The CRC-32 of the undo history's
// item streams: the ISO-HDLC polynomial (reflected 0xEDB88320), started at
// 0xFFFFFFFF and kept without the final inversion, so a finished value is
// the bitwise complement of the usual CRC-32 (zlib's crc32) of the same
// bytes; and zlib's own CRC-32 and Adler-32 values for the project file.
// A range of no bytes leaves a running value as it is (aData may then be
// null).

#include <cstddef>
#include <cstdint>

namespace vc {

constexpr uint32_t kCrc32Start = 0xFFFFFFFFu;

// Continues a running value over aCount bytes.
uint32_t UpdateCrc32(uint32_t aCrc, const void* aData, size_t aCount);

// UpdateCrc32 from kCrc32Start over one byte range.
inline uint32_t CalcCrc32(const void* aData, size_t aCount) { return UpdateCrc32(kCrc32Start, aData, aCount); }

// zlib's crc32_z(aCrc, aData, aCount): the usual CRC-32 continued from the
// value aCrc of the bytes before (0 for none).
uint32_t ZlibCrc32(uint32_t aCrc, const void* aData, size_t aCount);

// zlib's adler32_z(aAdler, aData, aCount), the check value of its streams
// (1 for no bytes before).
uint32_t ZlibAdler32(uint32_t aAdler, const void* aData, size_t aCount);

}  // namespace vc
