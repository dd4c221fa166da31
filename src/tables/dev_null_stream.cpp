/*
 * Tracks a position and a size without storing bytes: writes and seeks move the position, while
 * the size changes only through writes and SetSize.
 */
#include "tables/dev_null_stream.h"

#include <algorithm>

namespace vc {

int64_t TDevNullStream::Read(void*, int64_t) { return 0; }

int64_t TDevNullStream::Write(const void*, int64_t aCount) {
  if (aCount <= 0) return 0;
  int64_t end = 0;
  // Checked before any member changes, so a refused write leaves position and size as they were.
  if (__builtin_add_overflow(fPosition, aCount, &end)) throw EStreamError("Stream seek out of range");
  fPosition = end;
  fSize = std::max(fSize, fPosition);
  return aCount;
}

int64_t TDevNullStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  int64_t base = 0;
  switch (aOrigin) {
    case TSeekOrigin::soBeginning: base = 0; break;
    case TSeekOrigin::soCurrent: base = fPosition; break;
    case TSeekOrigin::soEnd: base = fSize; break;
  }
  int64_t pos = 0;
  // A position past the size is allowed: with size 10, Seek(5, soEnd) gives 15 and the size stays
  // 10.
  if (__builtin_add_overflow(base, aOffset, &pos) || pos < 0) throw EStreamError("Stream seek out of range");
  fPosition = pos;
  return fPosition;
}

void TDevNullStream::SetSize(int64_t aSize) {
  if (aSize < 0) throw EStreamError("Invalid stream size");
  fSize = aSize;
  fPosition = std::min(fPosition, fSize);
}

}  // namespace vc
