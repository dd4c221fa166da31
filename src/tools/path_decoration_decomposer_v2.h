#pragma once
// The path-decoration decomposer: places the artwork of corner, cap and
// segment decorations (the first contour of the decoration's glyph, read at
// the host layer's location) on the nodes they sit on, and either writes
// the placed pieces into the host's contours or hands them out as separate
// contours for drawing and hit testing. Brush decorations are never placed.
//
// Placement by anchors of the piece glyph: a corner by "origin", "left" and
// "right" (by the piece's shape when all three are at (0, 0), see
// TPathDecorationDecomposerV3), a cap by "node1" and "node2", a segment by
// "origin" and "width".
//
// Every decomposing call reads all pieces first and writes afterwards, so an
// exception (a piece that cannot be read at the host's location) leaves the
// elements and decorations as they were. A decoration leaves its list
// exactly when its artwork was written; brush, unresolved and degenerate
// placements stay. On an open path neighbours do not wrap round: a corner
// on either end node and a segment on the last node are not placed.

#include <cstdint>
#include <vector>

#include "fontdata/font_data_types.h"
#include "outline/path_decorations.h"

namespace vc {

class TBaseGlyphLayer;
class TGlyphLayerNew;
class TOutlineElements;

struct TDecomposedPointV2 {
  TCoordinatePoint Coordinate{};
  bool OnCurve = true;
};

// A cap decoration on a stroked path end, remembered before the strokes are
// expanded: the decoration by its list position and node identity, the
// host path, its end node, the unit tangent from the end towards its
// neighbour and the stroke width.
struct TCapReindexInfo {
  int32_t DecorationIndex = -1;
  int64_t NodeId = 0;
  int32_t HostElementIndex = -1;
  TCoordinatePoint HostEndpoint{};
  double HostTangentX = 0;
  double HostTangentY = 0;
  double StrokeWidth = 0;
};

class TPathDecorationDecomposerV2 {
public:
  // Places every placeable decoration of the layer into its contours and
  // removes the placed ones; reports the outline's change when anything
  // was written.
  static void DecomposeLayer(TGlyphLayerNew& aLayer);
  // The same on aElements and aDecorations (the host's own or copies), the
  // pieces read in aHost's font at aHost's location.
  static void DecomposeInto(const TBaseGlyphLayer& aHost, TOutlineElements& aElements,
                            TPathDecorations& aDecorations);
  // Empties aResults and adds one open contour per placeable decoration,
  // corners first, then caps, then segments; nothing changes.
  static void ComputeHitContours(TGlyphLayerNew& aLayer, TDecorationHitContoursV2& aResults);
  static void ComputeHitContoursIn(const TBaseGlyphLayer& aHost, TOutlineElements& aElements,
                                   const TPathDecorations& aDecorations, TDecorationHitContoursV2& aResults);
  // Writes the corner decoration at the node and removes it; false (nothing
  // changed) when there is no corner decoration there or it could not be
  // placed.
  static bool DecomposeCornerAt(TGlyphLayerNew& aLayer, int32_t aContourIndex, int32_t aNodeIndex);
  // The cap decorations that sit on a stroked path end with a neighbour at
  // least 1e-9 away.
  static std::vector<TCapReindexInfo> CaptureCapsForReindex(TGlyphLayerNew& aLayer);
  // Moves each captured cap onto the expanded outline's corner at the end:
  // the first point of the host path (still a path of more than 2 points)
  // within 0.5 units of H + (-tangent.y, tangent.x) * width / 2 gives the
  // decoration its node identity. A cap without such a point stays.
  static void UpdateCapIndicesAfterExpansion(TGlyphLayerNew& aLayer, const std::vector<TCapReindexInfo>& aInfo);
};

}  // namespace vc
