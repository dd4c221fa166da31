/*
 * Copies and compares font tables through the bytes they write, and keeps one kind of table as raw
 * bytes. Assign and Equals need nothing from a derived class but SaveToStream and LoadFromStream,
 * so both are only as exact as that pair.
 */
#include "fontdata/table_base.h"

#include <algorithm>
#include <vector>

namespace vc {

void TFontTable::Assign(const TFontTable& aSource) {
  if (&aSource == this) return;
  TMemoryStream copy;
  aSource.SaveToStream(copy);
  // Writing leaves the position behind the last byte, but a table is read from position 0.
  copy.SetPosition(0);
  LoadFromStream(copy);
}

void TFontTable::CheckTableTag(const TTag& aOwnTag, const char* aClassName) const {
  if (fTableTag != aOwnTag)
    RaiseFontExceptionFmt("Creating Fonttable %s with tag %s", {std::string(aClassName), fTableTag.Raw()});
}

bool TFontTable::Equals(const TObjectEx* aOther) const {
  const auto* other = dynamic_cast<const TFontTable*>(aOther);
  if (!other) return aOther == this;
  TMemoryStream otherBytes;
  TMemoryStream ownBytes;
  other->SaveToStream(otherBytes);
  SaveToStream(ownBytes);
  return SameStreamContent(otherBytes, ownBytes);
}

void TStreamTable::Clear() { fStream.Clear(); }

void TStreamTable::CopyFrom(TStream& aStream, int64_t aCount) {
  Clear();
  if (aCount <= 0) return;
  // Raises before the buffer is allocated; the old content is already cleared by then.
  aStream.CheckRemaining(aCount);
  // Copying in pieces keeps the buffer at 1 MiB at most.
  constexpr int64_t kPiece = 1 << 20;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(aCount, kPiece)));
  for (int64_t left = aCount; left > 0;) {
    const int64_t n = std::min(left, kPiece);
    aStream.ReadBuffer(buffer.data(), n);
    fStream.WriteBuffer(buffer.data(), n);
    left -= n;
  }
  fStream.SetPosition(0);
}

void TStreamTable::LoadFromStream(TStream& aStream) {
  fStream.LoadFromStream(aStream);
  aStream.Seek(0, TSeekOrigin::soEnd);
}

void TStreamTable::SaveToStream(TStream& aStream) const { fStream.SaveToStream(aStream); }

}  // namespace vc
