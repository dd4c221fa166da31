/*
 * Reads a parent stream through a window whose range is checked once, on construction. The window
 * keeps its own position and sets the parent's before it reads, so several windows can take turns
 * on one parent. The seek arithmetic is a free function because the memory view uses it too.
 */
#include "runtime/streams_substream.h"

#include <algorithm>

namespace vc {

TSubStream::TSubStream(TStream& aParentStream, int64_t aOffset, int64_t aSize)
    : fParent(&aParentStream), fOffset(aOffset), fSize(aSize) {
  const int64_t parentSize = aParentStream.GetSize();
  int64_t end = 0;
  if (aOffset < 0 || aSize < 0 || __builtin_add_overflow(aOffset, aSize, &end) || parentSize < aOffset ||
      parentSize < end)
    throw Exception("Substream offset is out of range");
}

int64_t TSubStream::Read(void* aBuffer, int64_t aCount) {
  if (aCount <= 0) return 0;
  fParent->SetPosition(fOffset + fPosition);
  const int64_t n = std::min(aCount, fSize - fPosition);
  if (n <= 0) return 0;
  const int64_t got = fParent->Read(aBuffer, n);
  // Advances by what the parent delivered, not by what was asked, so a short read continues at the
  // right byte.
  if (got > 0) fPosition += got;
  return got > 0 ? got : 0;
}

int64_t TSubStream::Write(const void*, int64_t) { throw Exception("Substream writing is not supported"); }

int64_t WindowSeekPosition(int64_t aPosition, int64_t aSize, int64_t aOffset, TSeekOrigin aOrigin) {
  int64_t base = 0;
  switch (aOrigin) {
    case TSeekOrigin::soBeginning: base = 0; break;
    case TSeekOrigin::soCurrent: base = aPosition; break;
    case TSeekOrigin::soEnd: base = aSize; break;
  }
  int64_t pos = 0;
  if (__builtin_add_overflow(base, aOffset, &pos)) pos = aOffset < 0 ? 0 : aSize;
  // In a window of 100 bytes at position 90, seeking +20 gives 100 and seeking -200 gives 0.
  return std::clamp<int64_t>(pos, 0, aSize);
}

int64_t TSubStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  fPosition = WindowSeekPosition(fPosition, fSize, aOffset, aOrigin);
  return fPosition;
}

}  // namespace vc
