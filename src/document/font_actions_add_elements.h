#pragma once
// Adding elements to layers: the base every action shares that appends new
// elements to each target layer, makes them the layer's selection and
// removes exactly them again on undo (together with the path decorations
// that came with them), and the paste of a given element list.
//
// Step data of a layer (after the two left edges of TActionOutlineBaseEx),
// little-endian:
// - perform and redo: a Boolean, true when elements were added; then the
//   element selection of the added elements and the int32 number of path
//   decorations added;
// - undo: the Boolean; when true the element selection, each listed
//   element's project record (in selection order), the int32 number of
//   decorations and their list stream (the last ones of the layer).

#include "document/font_actions_outline_bases.h"
#include "fontdata/font_data_types.h"

namespace vc {

class TAppSettings;
class TOutlineContours;
class TOutlineElements;
class TPathDecorations;

class TActionOutlineAddElementsBase : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

  // The project's preferred outline format, set by the caller.
  TPreferredBezierCurve PreferredOutlineFormat() const { return fPreferredOutlineFormat; }
  void SetPreferredOutlineFormat(TPreferredBezierCurve aValue) { fPreferredOutlineFormat = aValue; }
  // Correct the direction of the added paths.
  bool FixContourDirection() const { return fFixContourDirection; }
  void SetFixContourDirection(bool aValue) { fFixContourDirection = aValue; }
  // Path decorations appended to each layer with the elements (not owned;
  // may be null).
  TPathDecorations* Decorations() const { return fDecorations; }
  void SetDecorations(TPathDecorations* aValue) { fDecorations = aValue; }

  // Every layer takes part.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;

protected:
  // The shared perform step. An empty aElements clears the layer's
  // selection and records false. Otherwise copies of the elements are
  // appended (a component whose glyph is missing in this font or would
  // contain the layer's glyph is left out), their paths' directions are
  // corrected when FixContourDirection is set, the added elements become
  // the layer's whole selection, and copies of Decorations are appended to
  // the layer's decorations; true, the selection and the decoration count
  // are recorded.
  void AddElementsToLayer(TGlyphLayerNew& aLayer, const TOutlineElements& aElements, TStream& aStream);

  // Removes the recorded elements and the recorded number of decorations
  // from the end of the layer's list. An element index outside the layer
  // or a decoration count above the layer's raises the misfit
  // FontException before anything changes.
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
  // Reads the elements back at their indexes and selects them, then
  // appends the recorded decorations. An index beyond the layer's list
  // raises the misfit FontException.
  void DoRedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;

  TPreferredBezierCurve fPreferredOutlineFormat = TPreferredBezierCurve::pbcAsIsQuadratic;
  bool fFixContourDirection = false;
  TPathDecorations* fDecorations = nullptr;
};

// Pastes an element list into every target layer.
class TActionOutlineAddElements : public TActionOutlineAddElementsBase {
public:
  using TActionOutlineAddElementsBase::TActionOutlineAddElementsBase;

  // The elements to paste (owned by the caller; null pastes nothing).
  TOutlineElements* Elements() const { return fOutlineElements; }
  void SetElements(TOutlineElements* aValue) { fOutlineElements = aValue; }
  // Fit the elements' paths to the font first (ExchangeTransform).
  bool PerformExchangeTransform() const { return fPerformExchangeTransform; }
  void SetPerformExchangeTransform(bool aValue) { fPerformExchangeTransform = aValue; }

  // Converts the elements' curves to the preferred format (quadratic for
  // pbcQuadraticTTF, cubic for pbcCubicCFF, tolerance 0.5; the as-is formats
  // leave them), then fits their paths when PerformExchangeTransform is set.
  void Prepare() override;

protected:
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;

  TOutlineElements* fOutlineElements = nullptr;
  bool fPerformExchangeTransform = false;
};

}  // namespace vc
