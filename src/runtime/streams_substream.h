#pragma once
// A read-only window of a parent stream (a table inside a font file, a block
// inside a project file), with positions relative to the window.

#include "runtime/streams_stream.h"

namespace vc {

// The new position of a window of aSize bytes at aPosition after seeking
// aOffset from aOrigin: clamped to 0 .. aSize, also when the sum overflows.
int64_t WindowSeekPosition(int64_t aPosition, int64_t aSize, int64_t aOffset, TSeekOrigin aOrigin);

class TSubStream : public TStream {
public:
  // Raises Exception "Substream offset is out of range" when the window
  // [aOffset, aOffset + aSize) does not lie inside the parent.
  TSubStream(TStream& aParentStream, int64_t aOffset, int64_t aSize);

  // Reads past the window's end are shortened. The parent is left where the
  // read ended.
  int64_t Read(void* aBuffer, int64_t aCount) override;
  // Always raises Exception "Substream writing is not supported".
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  // The result is clamped to 0 .. size; seeking from the end is size + offset.
  // The parent is not moved.
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  int64_t GetSize() override { return fSize; }

  TStream& Parent() const { return *fParent; }
  int64_t Offset() const { return fOffset; }

private:
  TStream* fParent;
  int64_t fOffset;
  int64_t fSize;
  int64_t fPosition = 0;
};

}  // namespace vc
