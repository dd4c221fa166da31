#pragma once
// A wrapper that refuses every read, write or seek that would leave the
// wrapped stream's current extent, so that a parser of untrusted input fails
// with a clear message instead of reading short. Refusals raise before the
// wrapped stream is touched.

#include "runtime/streams_stream.h"

namespace vc {

VC_DECLARE_EXCEPTION(EStreamGuardException, Exception)

class TStreamGuard : public TStream {
public:
  explicit TStreamGuard(TStream& aStream) : fStream(&aStream) {}

  // Reading exactly up to the end is allowed.
  int64_t Read(void* aBuffer, int64_t aCount) override;
  // Only overwrites bytes strictly inside the current extent; never extends.
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  int64_t GetSize() override { return fStream->GetSize(); }

private:
  TStream* fStream;
};

}  // namespace vc
