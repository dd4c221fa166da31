/*
 * Compares transfers and seeks with the wrapped stream's present size and raises before passing
 * them on. It keeps no position of its own but asks the wrapped stream, so direct moves of that
 * stream count as well. As it leaves fView null, the inherited checked reads also arrive at its
 * Read.
 */
#include "runtime/streams_streamguard.h"

namespace vc {

namespace {
[[noreturn]] void OutOfBounds() { throw EStreamGuardException("Stream index out of bounds"); }

// An overflowing sum counts as exceeding. With size 10 and position 6, reading 4 bytes passes (10
// > 10 is false), while writing 4 is refused (10 >= 10) and writing 3 passes.
bool Exceeds(int64_t p, int64_t count, int64_t limit, bool orEqual) {
  int64_t end = 0;
  if (__builtin_add_overflow(p, count, &end)) return true;
  return orEqual ? end >= limit : end > limit;
}
}  // namespace

int64_t TStreamGuard::Read(void* aBuffer, int64_t aCount) {
  const int64_t p = fStream->GetPosition();
  if (aCount < 0 || p < 0 || Exceeds(p, aCount, fStream->GetSize(), false)) OutOfBounds();
  return fStream->Read(aBuffer, aCount);
}

int64_t TStreamGuard::Write(const void* aBuffer, int64_t aCount) {
  const int64_t p = fStream->GetPosition();
  if (aCount < 0 || p < 0 || Exceeds(p, aCount, fStream->GetSize(), true)) OutOfBounds();
  return fStream->Write(aBuffer, aCount);
}

int64_t TStreamGuard::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  const int64_t s = fStream->GetSize();
  switch (aOrigin) {
    case TSeekOrigin::soBeginning:
      // A position before the start is refused as well.
      if (s < aOffset || aOffset < 0) OutOfBounds();
      break;
    case TSeekOrigin::soEnd:
      if (s < aOffset || aOffset < -s) OutOfBounds();
      break;
    case TSeekOrigin::soCurrent:
      // GetPosition seeks by 0 from the current position. That must succeed at the end too, where
      // the test below would refuse it.
      if (aOffset != 0) {
        const int64_t p = fStream->GetPosition();
        int64_t target = 0;
        if (__builtin_add_overflow(p, aOffset, &target) || target >= s || target < 0)
          throw EStreamGuardException(
              Format("Stream index out of bounds \"%u\"", {static_cast<uint32_t>(aOffset)}));
      }
      break;
  }
  return fStream->Seek(aOffset, aOrigin);
}

}  // namespace vc
