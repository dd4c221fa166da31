#pragma once
// Read-only windows over bytes that lie in memory. A TSubStream reads
// through its parent, so a window of a window of a window costs a chain of
// positioning and reading calls per field; a view reads the bytes in one
// step. Readers of large nested records (the font section of a project
// file) take their windows with TReadWindow, which makes a view wherever
// the bytes lie in memory and a TSubStream elsewhere.

#include <cstdint>
#include <optional>

#include "runtime/streams_stream.h"
#include "runtime/streams_substream.h"

namespace vc {

// A stream over aSize bytes at aData that it does not own; they must stay
// unchanged while the view is read. Positions behave as in a TSubStream:
// seeking is clamped to 0 .. size, reads past the end are shortened.
class TMemoryViewStream : public TStream {
public:
  TMemoryViewStream(const uint8_t* aData, int64_t aSize) {
    fView = aData;
    fViewSize = aSize;
  }

  int64_t Read(void* aBuffer, int64_t aCount) override;
  // Always raises Exception "Substream writing is not supported".
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  int64_t GetSize() override { return fViewSize; }

  const uint8_t* Data() const { return fView; }
};

// The bytes of aStream from its position 0 when they lie in memory: a
// memory stream, a view, or a TSubStream of one of them (at any depth);
// nullptr for any other stream.
const uint8_t* StreamMemory(TStream& aStream);

// The window [aOffset, aOffset + aSize) of aParent, checked as TSubStream
// checks it (Exception "Substream offset is out of range"). Unlike a
// TSubStream's, a view's reads leave the parent's position alone.
class TReadWindow {
public:
  TReadWindow(TStream& aParent, int64_t aOffset, int64_t aSize);
  TReadWindow(const TReadWindow&) = delete;
  TReadWindow& operator=(const TReadWindow&) = delete;

  TStream& Stream() { return fView ? static_cast<TStream&>(*fView) : static_cast<TStream&>(*fSub); }
  operator TStream&() { return Stream(); }

private:
  std::optional<TMemoryViewStream> fView;
  std::optional<TSubStream> fSub;
};

}  // namespace vc
