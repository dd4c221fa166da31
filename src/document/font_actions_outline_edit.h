#pragma once
// Converting curves between quadratic and cubic, transforming the selected
// elements (with the glyph's selected anchors), deleting the selected
// elements and deleting the selected points.
//
// Curve conversion records, at glyph level, every layer's outline (the
// stack's outline records) and, at layer level, the layer's outline and the
// action's element selection; a replay swaps them.
//
// Transform step data (after the two left edges): an invertible byte, the
// layer's element selection, the selection boxes' control point, the
// glyph's anchor selection; then, when invertible, the undoing and the
// redoing matrix, else per selected element an exists byte and, when set,
// the element's record length (int32) and record (type byte, project
// form); then per selected anchor a moved byte (the anchor exists and was
// not auto-attached when the step was made) and, when not invertible and
// moved, the anchor's project form. The replays move exactly the anchors
// the step moved.
//
// Element deletion step data: the sorted element selection, then (perform
// and redo) each listed element's record; the undo record holds the
// selection only.
//
// Point deletion step data: the action's point selection, then the contour
// record of TOutlineElements::DoDeletePoints (an undo record's removed
// contours carry no contour).

#include <vector>

#include "document/font_actions_outline_bases.h"

namespace vc {

class TActionOutlineConvertCurves : public TActionBase {
public:
  using TActionBase::TActionBase;

  TBezierCurve fConvertTo = TBezierCurve::bcQuadraticTTF;
  TBezierCurve ConvertTo() const { return fConvertTo; }
  void SetConvertTo(TBezierCurve aValue) { fConvertTo = aValue; }

  // "Curves to Quadratic", "Curves to Cubic" or "Curves"; a set name is
  // not used.
  std::string GetName() const override;
  bool GetAutoSelectAll() const override { return true; }
  void PrepareGlyph(TGlyphContainer& aGlyph) override;
  void PrepareLayer(TGlyphLayerNew& aLayer) override;
  // The layer's outline has a path.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  // Records every layer's outline; at stAllLayers converts the selected
  // elements of every layer (keeping the layers compatible), at other
  // targets every curve of the glyph within 0.5 units; empties the default
  // master layer's point selection.
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  // Records the outline and the element selection, converts each selected
  // element within 0.5 units and empties the layer's point selection.
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

class TActionOutlineTransformElements : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

  TCM fMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
  const TCM& Matrix() const { return fMatrix; }
  void SetMatrix(const TCM& aValue) { fMatrix = aValue; }

  // Works on the layer's own selection as it is.
  bool GetAutoSelectAll() const override { return false; }

protected:
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // Also the redo. A recorded element or anchor that no longer exists is
  // copied to the out record unchanged.
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;

private:
  // Applies aMatrix to the selected elements and to the selected anchors
  // whose aMoved entry is set (and that exist).
  void Apply(TGlyphLayerNew& aLayer, const TCM& aMatrix, const std::vector<bool>& aMoved);
};

class TActionOutlineDeleteElements : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

  bool GetAutoSelectAll() const override { return false; }
  // The layer has elements.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;

protected:
  // Selected indexes that name no element are left out.
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // Puts the recorded elements back at their indexes and selects them; an
  // index the list cannot take raises the misfit FontException.
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
  void DoRedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

class TActionOutlineDeletePoints : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

  bool fSmart = false;
  bool Smart() const { return fSmart; }
  void SetSmart(bool aValue) { fSmart = aValue; }

  // The layer's outline has a path.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;

protected:
  // Deletes the selected points within a margin of a quarter em.
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // A recorded element that does not fit the outline (a changed contour
  // that is no path, a removed one beyond the list) raises the misfit
  // FontException.
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
  void DoRedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
