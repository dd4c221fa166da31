#pragma once
// A stream that throws away everything written to it.
//
// Writers that are run only for their side effects (the CFF writer sizes a
// dictionary this way, giving every string it needs its string ID) write
// into it. It accepts every write and counts the bytes, so the checked
// writes of the stream helpers never raise and the position and size tell
// how much would have been written; it holds no data, so reads deliver
// nothing.

#include <cstdint>

#include "runtime/streams_stream.h"

namespace vc {

class TDevNullStream : public TStream {
 public:
  // Delivers nothing: returns 0 and leaves the buffer and position alone.
  int64_t Read(void* aBuffer, int64_t aCount) override;
  // Discards the bytes and returns aCount (0 for a negative count); the
  // position moves on by that much and the size grows to the position.
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  // Moves the position like a memory stream (the end is the size); raises
  // EStreamError when the new position would be negative.
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  int64_t GetSize() override { return fSize; }
  // Sets the size; a position past the new end moves to it. Raises
  // EStreamError for a negative size.
  void SetSize(int64_t aSize) override;

 private:
  int64_t fPosition = 0;
  int64_t fSize = 0;
};

}  // namespace vc
