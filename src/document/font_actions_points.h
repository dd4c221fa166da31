#pragma once
// Moving and transforming selected points: the actions a released drag, an
// arrow-key nudge, a typed point position, an on-curve or off-curve switch
// and the smoothing commands end in (TActionOutlineMovePoints), and
// applying a matrix to a point selection (TActionOutlineTransformPoints).
// Both work on the layer's own working selection, not on the action's
// copies, and their redo is their undo: each replay swaps the recorded
// state with the current one.
//
// Step data of a move (after the two left edges of TActionOutlineBaseEx):
// a structural byte; 1 = the layer's outline before the move follows (the
// move joined contours); 0 = the point selection before the move, an int32
// record count and per affected point an int32 element index, an int32
// point index and the point before the move (X, Y doubles, on-curve byte).
//
// Step data of a transform: an invertible byte, the point selection, the
// selection's control point (X, Y); then, when invertible, the inverse
// matrix and the matrix (nine doubles each), else the layer's outline
// before the transform.

#include "document/font_actions_outline_bases.h"
#include "geometry/contour_editing.h"

namespace vc {

class TActionOutlineMovePoints : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

  // How the move behaves.
  TPointActions fActions;
  // The displacement, or the absolute position of the coordinates that
  // paSetPosX / paSetPosY name; both are rounded to whole units (halves to
  // even) when the move runs.
  TCoordinatePoint fOffset{0, 0};
  // With paJoin: open contour ends within this distance are joined.
  double fJoinMargin = 0;

  // Built from fActions (a set name is not used): "Smooth and Align
  // Curves", "Smooth Curves", "Move Points", "On-Curve Points" or
  // "Off-Curve Points".
  std::string GetName() const override;
  // The layer's outline has a contour.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;

protected:
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  // A point record whose point no longer exists is copied to the out
  // record unchanged. A structural byte other than 0 or 1 raises the misfit
  // FontException; a short record raises EReadException.
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

class TActionOutlineTransformPoints : public TActionOutlineBaseEx {
public:
  using TActionOutlineBaseEx::TActionOutlineBaseEx;

  // Applied to every selected point that exists.
  TCM fMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};

  // The layer's outline has a contour.
  bool IncludeLayer(TGlyphLayerNew& aLayer) override;

protected:
  // Records the inverse when InvertMatrixForUndo accepts the matrix, else
  // the whole outline.
  void DoPerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void DoUndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
