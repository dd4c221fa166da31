#pragma once
// The flags a glyf component record carries beside its placement
// (ROUND_XY_TO_GRID, USE_MY_METRICS, OVERLAP_COMPOUND and the two
// offset-scaling flags). The layer records of projects and copies do not
// hold them: the font's copy and its project section carry them apart,
// component by component, so that an unedited imported font writes the
// records it was read from.

#include <cstdint>
#include <vector>

#include "runtime/streams_stream.h"

namespace vc {

class TCompositeMember;
class TFontContainer;
class TGlyphContainer;

// The components of aGlyph's master layers: layer by layer in stack order,
// each layer's in element order.
std::vector<TCompositeMember*> MasterLayerComponents(const TGlyphContainer& aGlyph);

// The five flags as the bits 0..4 of a byte, and back.
uint8_t PackComponentRecordFlags(const TCompositeMember& aMember);
void UnpackComponentRecordFlags(TCompositeMember& aMember, uint8_t aFlags);

// aTarget's components take aSource's flags where both glyphs have the same
// components (count and placed glyph indexes); otherwise nothing changes.
void CopyComponentRecordFlags(const TGlyphContainer& aSource, TGlyphContainer& aTarget);

// The font's flags as a project sub-stream: the number of glyphs listed,
// then for each glyph with a flag set its index, its component count and
// one flags byte per component (little-endian counts).
void SaveComponentRecordFlags(const TFontContainer& aFont, TStream& aStream);
// Reads that sub-stream; a glyph whose components no longer match the
// count read keeps its flags. Raises EReadException for a count that does
// not fit the stream.
void LoadComponentRecordFlags(TFontContainer& aFont, TStream& aStream);

}  // namespace vc
