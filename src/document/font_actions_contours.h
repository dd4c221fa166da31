#pragma once
// Contour edits of a layer: setting the first point, toggling contours
// open or closed, reversing contours, adding points and extending corners;
// and the structural edits whose record is the whole outline: splitting and
// moving a segment, slicing contours with a knife line and the boolean
// operations.
//
// Step data:
// - first point: the layer's point selection, each point index replaced by
//   the index that undoes the rotation;
// - toggle: the toggled element selection; direction: the reversed element
//   selection (both are their own inverse);
// - add points, extend corner (after the two left edges): the changed
//   elements' selection, each one's element record, the point selection
//   before and the layer's point selection after the edit;
// - split segment (after the two left edges): the outline, the point
//   selection before and after; move segment, knife and boolean
//   operations: the outline before.
// Selection items that name no element or point are skipped.

#include "document/font_actions_outline_bases.h"

namespace vc {

class TActionOutlineChangeFirstPoint : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;

  // The layer's outline has a path.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  // Keeps one selected point per element (the lowest) and makes each the
  // first point of its contour; the chosen points stay selected as point 0.
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // Rotates back; the points selected before the edit are selected again.
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
  // Rotates again; the chosen points are selected as point 0.
  void RedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;

private:
  void Rotate(TGlyphLayerNew& aLayer, TStream& aOut, bool aSelectFirst);
};

class TActionOutlineToggleOpenContours : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;

  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  // In point mode the elements of the selected points (every contour when
  // no point is selected), in element mode the selected elements (every
  // contour when none is) switch between open and closed.
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

class TActionOutlineContoursDirection : public TActionOutlineBase {
public:
  using TActionOutlineBase::TActionOutlineBase;

  // The layer has an element.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  // Reverses the action's selected elements (all when none was selected).
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

// "Add Points" (atOutlineAddPoints) and "Extend Corner"
// (atOutlineExtendCorner).
class TActionOutlineAddPointsGeneric : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

  bool IncludeLayer(TGlyphLayerNew& aLayer) override;

protected:
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // Also the redo: swaps the recorded elements in and restores the point
  // selection of the state it returns to.
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;

private:
  // After each selected point a new on-curve point halfway to the next
  // point; a cubic control point left alone beside on-curve points gets a
  // twin. The new points become the layer's point selection.
  void AddMidPoints(TGlyphLayerNew& aLayer, const TElementSelection& aChanged);
  // Extends the selected on-curve corners; no point stays selected.
  void ExtendCorners(TGlyphLayerNew& aLayer);
};

class TActionOutlineContourSplitSegment : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

  TCoordinatePoint fPos{0, 0};
  double fMargin = 0;

  bool IncludeLayer(TGlyphLayerNew& aLayer) override;

protected:
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

class TActionOutlineContourMoveSegment : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

  TCoordinatePoint fPosStart{0, 0};
  TCoordinatePoint fPosEnd{0, 0};
  double fMargin = 0;

  bool IncludeLayer(TGlyphLayerNew& aLayer) override;

protected:
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

// The text shown when the knife meets overlapping contours.
extern const char* const kKnifeOverlappingContoursMessage;

class TActionOutlineContourKnifeOperation : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

  // The two ends of the cutting line.
  TCoordinatePoint fPosStart{0, 0};
  TCoordinatePoint fPosEnd{0, 0};
  // Not used by the cut.
  double fMargin = 0;

  bool IncludeLayer(TGlyphLayerNew& aLayer) override;

protected:
  // Cuts all path contours together (as quadratic copies unless all are
  // cubic); when that finds no crossing or fails, each contour alone. A
  // cut replaces every element of the outline by the pieces and the
  // uncut contours. Overlapping contours show kKnifeOverlappingContours-
  // Message (an error dialog) and change nothing. The outline is recorded
  // in every case.
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

class TActionOutlineContoursOperation : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

  TMSIOperation fOperation = TMSIOperation::opUnion;

  bool GetAutoSelectAll() const override { return false; }
  // The layer's outline is not empty.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;
  // After the perform: some layer's outline differs (contours that do not
  // overlap leave a union as it was, and the document keeps no step).
  bool ChangedSomething() const { return fChanged; }

protected:
  // Without a selection a union takes every element, the other operations
  // the first contour; the selected components are decomposed, then merged.
  // Raises EBooleanOperationsNotAvailable, with nothing changed, while the
  // program has no merge.
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;

private:
  bool fChanged = false;
};

}  // namespace vc
