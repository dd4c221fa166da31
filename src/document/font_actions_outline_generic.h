#pragma once
// The outline clean-ups and contour restructurings of the glyph editor that
// record the whole outline of each layer they change: joining, splitting
// and breaking contours, splitting self-intersecting contours, optimising,
// decomposing components or masks, the validation fixes and adding
// overlap. One class serves them all and switches on its action type.
//
// Step data (after the two left edges of TActionOutlineBaseEx): the layer's
// outline before the operation, in precise project form. Undo and redo
// swap it with the current outline and empty the layer's selection.
//
// Preconditions that are not met (join or split points on other kinds of
// element, no on-curve neighbour pair, an off-curve break point, ...) leave
// the outline unchanged; the step is still recorded. Selection items that
// name no element or point are skipped.

#include "document/font_actions_outline_bases.h"

namespace vc {

class TAppSettings;

class TActionOutlineGeneric : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

  // The settings the validation fixes read (extreme detection, redundant
  // point limits); null gives the defaults. Not owned.
  const TAppSettings* fSettings = nullptr;

  // False for a layer without elements; for "Decompose with Mask" true only
  // with a masked element; for join and split true only with exactly two
  // selected points.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;

protected:
  // Records the outline, runs the operation of the action type (another
  // type changes nothing) and reports the outline change.
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // Swaps the recorded outline in and clears the layer's selection.
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;

private:
  void JoinContours(TGlyphLayerNew& aLayer);
  void SplitContours(TGlyphLayerNew& aLayer);
  void BreakContour(TGlyphLayerNew& aLayer);
  void SplitSelfIntersecting(TGlyphLayerNew& aLayer);
  void CorrectDirections(TGlyphLayerNew& aLayer);
  void AddOverlap(TGlyphLayerNew& aLayer);
  void DecomposeMask(TGlyphLayerNew& aLayer);
};

}  // namespace vc
