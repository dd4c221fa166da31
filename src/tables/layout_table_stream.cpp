/*
 * Keeps two positions in step: the cursor of the in-place view and the memory stream's own
 * fPosition. Each override first takes over the current position, lets TMemoryStream do the work
 * and then rebuilds the view through MoveTo.
 */
#include "tables/layout_table_stream.h"

namespace vc {

TLayoutTableStream::TLayoutTableStream(const TMemoryStream& aTable) {
  // Appended to the empty stream: no zero fill before the copy.
  if (!aTable.Bytes().empty()) TMemoryStream::Write(aTable.Memory(), static_cast<int64_t>(aTable.Bytes().size()));
  MoveTo(0);
}

int64_t TLayoutTableStream::Read(void* aBuffer, int64_t aCount) {
  // In-place reads advance only the view's cursor, so the base class would otherwise start from an
  // outdated position.
  fPosition = Current();
  const int64_t read = TMemoryStream::Read(aBuffer, aCount);
  MoveTo(fPosition);
  return read;
}

int64_t TLayoutTableStream::Write(const void* aBuffer, int64_t aCount) {
  fPosition = Current();
  fView = nullptr;  // the bytes may move
  const int64_t written = TMemoryStream::Write(aBuffer, aCount);
  MoveTo(fPosition);
  return written;
}

int64_t TLayoutTableStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  fPosition = Current();
  const int64_t position = TMemoryStream::Seek(aOffset, aOrigin);
  MoveTo(fPosition);
  return position;
}

void TLayoutTableStream::SetSize(int64_t aSize) {
  fPosition = Current();
  fView = nullptr;
  TMemoryStream::SetSize(aSize);
  MoveTo(fPosition);
}

void TLayoutTableStream::MoveTo(int64_t aPosition) {
  fPosition = aPosition;
  const auto size = static_cast<int64_t>(fData.size());
  // The end itself still has a view: of 10 bytes, position 10 has one and 11 has none. Without a
  // view, fPosition alone carries the position.
  if (!fData.empty() && aPosition >= 0 && aPosition <= size) {
    fView = fData.data();
    fViewSize = size;
    fViewPosition = aPosition;
  } else {
    fView = nullptr;
    fViewSize = 0;
    fViewPosition = 0;
  }
}

}  // namespace vc
