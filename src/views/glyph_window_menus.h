#pragma once
// Which items of a glyph window's element menu are enabled: the flags
// derived from the shown layer's selection. Qt-free.

#include <cstdint>
#include <vector>

#include "fontdata/font_data_types.h"

namespace vc {

// The selection the element menu looks at.
struct TElementMenuInput {
  bool Master = false;  // the shown layer is a master layer
  TElementSelectionMode Mode = TElementSelectionMode::smElement;
  int32_t ElementCount = 0;               // elements of the outline
  std::vector<int32_t> SelectedElements;  // their indexes, ascending
  bool SingleIsComponent = false;         // exactly one selected and it is a component
  int32_t SelectedPoints = 0;
  bool PointsOnOneContour = false;  // every selected point lies on the same contour
  // The mask and stroke items.
  bool FirstSelectedIsMask = false;
  bool FirstSelectedIsStroked = false;
  bool SelectedHasContour = false;        // some selected element is a contour
  bool OutlineHasMask = false;            // some contour or component of the outline is a mask
  bool OutlineHasStroke = false;          // some contour of the outline is stroked
  // The path decoration items: exactly one point selected and on curve; a
  // decoration sits there; it is a corner.
  bool SingleOnCurvePoint = false;
  bool DecorationAtPoint = false;
  bool CornerAtPoint = false;
};

struct TElementMenuFlags {
  // Element flags: only for a master in element mode.
  bool Any = false;
  bool OneComponent = false;
  bool ToFront = false;  // also Forward
  bool ToBack = false;   // also Backward
  bool ElementAlign = false;
  bool ElementDistribute = false;
  // Point flags: only for a master in point mode.
  bool Points = false;
  bool PointAlign = false;
  bool PointDistribute = false;
  bool Join = false;
  bool Split = false;
  bool Overlap = false;
  bool PointOps = false;
  // Mask, stroke and their decompose items (element mode).
  bool Mask = false;
  bool Stroke = false;
  bool DecomposeMask = false;
  bool DecomposeStroke = false;
  // Add Bounding Guidelines: an element is selected (any mode).
  bool BoundingGuidelines = false;
  // Path decorations (master layers for adding, removing and decomposing).
  bool AddDecoration = false;
  bool RemoveDecoration = false;
  bool DecomposeCorner = false;
  bool DecorationSource = false;
  // The align and distribute items: the element or the point flag.
  bool Align() const { return ElementAlign || PointAlign; }
  bool Distribute() const { return ElementDistribute || PointDistribute; }
};

TElementMenuFlags ElementMenuFlags(const TElementMenuInput& aInput);

// The order items of the colour-member menu: one member selected at
// aSelected of aCount moves towards the end it is not at; any other
// selection moves nowhere.
struct TColorMenuOrder {
  bool ToFront = false;  // also Forward
  bool ToBack = false;   // also Backward
};
TColorMenuOrder ColorMenuOrder(int32_t aSelectedCount, int32_t aSelected, int32_t aCount);

// The guidelines Add Bounding Guidelines makes, in font units rounded half
// to even.
struct TBoundingGuideline {
  TGuideType Type = TGuideType::gtVertical;
  double X = 0, Y = 0;    // the position (vertical: X, horizontal: Y), or the first point
  double X2 = 0, Y2 = 0;  // the second point of a diagonal
};
// aPoints: the selected points (point mode, one or two used); else the
// selection's bounding box (element mode).
std::vector<TBoundingGuideline> BoundingGuidelines(TElementSelectionMode aMode,
                                                   const std::vector<TCoordinatePoint>& aPoints,
                                                   const TDoubleRect& aBounds);

}  // namespace vc
