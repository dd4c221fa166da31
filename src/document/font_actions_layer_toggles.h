#pragma once
// The layer commands that change what a layer shows beside its points:
// its background (clear, add to, set as, swap with) and the mask flag and
// stroke of the selected elements. Each records only the piece of the
// layer it changes and swaps it back on a replay (redo is the same swap).
// An empty element selection means every element; selected indexes a
// layer lacks are skipped (at glyph level every master layer gets the
// default master's selection).
//
// Layer data: the background record (TGlyphLayerNew::SaveBackgroundToStream);
// for a swap only the two left edges; the mask-flag stream; the
// stroke-attribute stream followed by an int32 count and each element's
// complete stroke record (WriteStrokeAttrsRecord): the stroke stream holds
// neither the miter limit nor the attributes of an unstroked element, and
// the replay restores them from the record.

#include "document/font_actions_outline_bases.h"
#include "outline/outline_element.h"

namespace vc {

// Stroke width that setting or toggling a stroke gives.
inline constexpr double kDefaultStrokeWidth = 50.0;

// The stroke record of the undo records: Width, Height (doubles), Pos
// (int32), CapStart, CapEnd (bytes), Fill (Boolean), MiterLimit (double).
inline constexpr int64_t kStrokeAttrsRecordSize = 8 + 8 + 4 + 1 + 1 + 1 + 8;
void WriteStrokeAttrsRecord(TStream& aStream, const TStrokeAttrs& aAttrs);
// A number that is not finite, a cap kind or Boolean out of range raises
// the misfit FontException; a short record EReadException.
TStrokeAttrs ReadStrokeAttrsRecord(TStream& aStream);

// atOutlineClearBackground, atOutlineAddToBackground, atOutlineSetAsBackground.
class TActionOutlineBackgroundGeneric : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

// atOutlineSwapWithBackground: the undo first puts the outline back at the
// recorded left edge, then swaps again.
class TActionOutlineSwapWithBackground : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

protected:
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

// atOutlineSetMask, atOutlineClearMask, atOutlineToggleMask.
class TActionOutlineMaskGeneric : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

// atOutlineSetStroke (width kDefaultStrokeWidth for an unstroked element),
// atOutlineClearStroke (width 0), atOutlineToggleStroke; the other
// attributes of an element stay.
class TActionOutlineStrokeGeneric : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // A record count other than the layer's element count or a damaged
  // stroke record raises the misfit FontException before anything changes.
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
