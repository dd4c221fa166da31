#include "runtime/qmc_crc32.h"

#include <libdeflate.h>

namespace vc {

uint32_t ZlibCrc32(uint32_t aCrc, const void* aData, size_t aCount) {
  // libdeflate, as zlib, answers its start value for a null buffer.
  return aCount == 0 ? aCrc : libdeflate_crc32(aCrc, aData, aCount);
}

uint32_t ZlibAdler32(uint32_t aAdler, const void* aData, size_t aCount) {
  return aCount == 0 ? aAdler : libdeflate_adler32(aAdler, aData, aCount);
}

uint32_t UpdateCrc32(uint32_t aCrc, const void* aData, size_t aCount) { return ~ZlibCrc32(~aCrc, aData, aCount); }

}  // namespace vc
