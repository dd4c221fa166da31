/*
 * Holds the grid's values and moves them to and from a little-endian record. The setters and
 * Assign end in Changed, which hands the object to the handler, while LoadFromStream writes the
 * fields directly. Loading and saving share one fixed field order, which differs from the order of
 * the members.
 */
#include "model/grid_settings.h"

#include <algorithm>

#include "model/project_stream_io.h"

namespace vc {

using namespace project_io;

void TGridSettings::Changed() {
  if (fOnChange) fOnChange(*this);
}

// The equality test also ends feedback: a handler that sets the same value again returns here
// without a second notification.
#define VC_GRID_SETTER(Name, Type, Field) \
  void TGridSettings::Set##Name(Type aValue) { \
    if (Field == aValue) return;              \
    Field = aValue;                           \
    Changed();                                \
  }
VC_GRID_SETTER(LineColor, int32_t, fLineColor)
VC_GRID_SETTER(LineStyle, int32_t, fLineStyle)
VC_GRID_SETTER(Slanted, bool, fSlanted)
VC_GRID_SETTER(MinGridPixel, int32_t, fMinGridPixel)
VC_GRID_SETTER(MinGridUnits, int32_t, fMinGridUnits)
VC_GRID_SETTER(SnapToGrid, bool, fSnapToGrid)
VC_GRID_SETTER(Visible, bool, fVisible)
#undef VC_GRID_SETTER

void TGridSettings::Assign(const TGridSettings& aSource) {
  fLineColor = aSource.fLineColor;
  fLineStyle = aSource.fLineStyle;
  fSlanted = aSource.fSlanted;
  fMinGridPixel = aSource.fMinGridPixel;
  fMinGridUnits = aSource.fMinGridUnits;
  fSnapToGrid = aSource.fSnapToGrid;
  fVisible = aSource.fVisible;
  Changed();
}

void TGridSettings::LoadFromStream(TStream& aStream) {
  const int32_t version = ReadLE<int32_t>(aStream);
  if (version < 1 || version > 3) {
    LogNotice("Unsupported version \"%d\" for GridSettings detected", {version});
    return;
  }
  // The reads go into locals before a field is assigned, so an exception part way leaves the old
  // settings whole.
  const bool visible = ReadLE<uint8_t>(aStream) != 0;
  const int32_t style = ReadLE<int32_t>(aStream);
  const int32_t color = ReadLE<int32_t>(aStream);
  const int32_t units = ReadLE<int32_t>(aStream);
  const int32_t pixel = ReadLE<int32_t>(aStream);
  // Older records are shorter: 17 bytes follow the version number in version 1, 18 in version 2,
  // 19 in version 3. Reading an absent flag would eat into whatever follows the record.
  const bool snap = version >= 2 ? ReadLE<uint8_t>(aStream) != 0 : fSnapToGrid;
  const bool slanted = version == 3 ? ReadLE<uint8_t>(aStream) != 0 : fSlanted;
  fVisible = visible;
  fLineStyle = style;
  fLineColor = color;
  fMinGridUnits = std::max(units, 1);
  fMinGridPixel = std::max(pixel, 1);
  fSnapToGrid = snap;
  fSlanted = slanted;
}

void TGridSettings::SaveToStream(TStream& aStream) const {
  WriteLE<int32_t>(aStream, 3);
  WriteLE<uint8_t>(aStream, fVisible ? 1 : 0);
  WriteLE<int32_t>(aStream, fLineStyle);
  WriteLE<int32_t>(aStream, fLineColor);
  WriteLE<int32_t>(aStream, fMinGridUnits);
  WriteLE<int32_t>(aStream, fMinGridPixel);
  WriteLE<uint8_t>(aStream, fSnapToGrid ? 1 : 0);
  WriteLE<uint8_t>(aStream, fSlanted ? 1 : 0);
}

}  // namespace vc
