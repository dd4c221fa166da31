#pragma once
// The stream the importer hands the GSUB and GPOS readers: a copy of the
// table that the readers read in place.

#include <cstdint>

#include "layout/otlf_featureset_objects.h"

namespace vc {

// A copy of a layout table's bytes. While the position lies within the
// bytes, the checked reads and positioning of TStream take them straight
// from memory, without a virtual call. Everything else behaves as in any
// memory stream: the virtual reading, seeking, writing and resizing, and a
// position before the start or past the end, which the stream keeps (its
// reads then give nothing). The non-virtual loaders and Clear of
// TMemoryStream are not for it.
class TLayoutTableStream final : public TOpenTypeFeatureFontStream {
public:
  // A copy of aTable's bytes, at position 0; aTable is not moved.
  explicit TLayoutTableStream(const TMemoryStream& aTable);

  int64_t Read(void* aBuffer, int64_t aCount) override;
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  void SetSize(int64_t aSize) override;

private:
  int64_t Current() const { return fView ? fViewPosition : fPosition; }
  // The memory stream's position becomes aPosition; the bytes are read in
  // place while it lies within them.
  void MoveTo(int64_t aPosition);
};

}  // namespace vc
