/*
 * Serves windows of byte streams straight from memory where the bytes already lie there.
 * StreamMemory finds the start address by unwinding nested windows down to a stream over memory,
 * and TReadWindow asks for it once, on construction, to choose between a view and a TSubStream. A
 * read of a view is then one bounded copy that moves the view's own position.
 */
#include "runtime/streams_memoryview.h"

#include <algorithm>
#include <cstring>

namespace vc {

int64_t TMemoryViewStream::Read(void* aBuffer, int64_t aCount) {
  if (aCount <= 0) return 0;
  const int64_t n = std::min(aCount, fViewSize - fViewPosition);
  if (n <= 0) return 0;
  std::memcpy(aBuffer, fView + fViewPosition, static_cast<size_t>(n));
  fViewPosition += n;
  return n;
}

int64_t TMemoryViewStream::Write(const void*, int64_t) { throw Exception("Substream writing is not supported"); }

int64_t TMemoryViewStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  fViewPosition = WindowSeekPosition(fViewPosition, fViewSize, aOffset, aOrigin);
  return fViewPosition;
}

const uint8_t* StreamMemory(TStream& aStream) {
  if (const uint8_t* view = aStream.ViewMemory()) return view;
  if (auto* view = dynamic_cast<TMemoryViewStream*>(&aStream)) return view->Data();
  if (auto* memory = dynamic_cast<TMemoryStream*>(&aStream)) return memory->Memory();
  if (auto* sub = dynamic_cast<TSubStream*>(&aStream)) {
    const uint8_t* parent = StreamMemory(sub->Parent());
    // Offsets add up level by level: a window at 10 inside a window at 100 of a memory stream
    // starts at byte 110. A null parent must stay null, because adding the offset would make it
    // look like an address.
    return parent ? parent + sub->Offset() : nullptr;
  }
  return nullptr;
}

TReadWindow::TReadWindow(TStream& aParent, int64_t aOffset, int64_t aSize) {
  const uint8_t* memory = StreamMemory(aParent);
  // An empty memory stream may also give null here; the TSubStream then makes the same range
  // check.
  if (!memory) {
    fSub.emplace(aParent, aOffset, aSize);
    return;
  }
  const int64_t parentSize = aParent.Size();
  int64_t end = 0;
  if (aOffset < 0 || aSize < 0 || __builtin_add_overflow(aOffset, aSize, &end) || parentSize < aOffset ||
      parentSize < end)
    throw Exception("Substream offset is out of range");
  fView.emplace(memory + aOffset, aSize);
}

}  // namespace vc
