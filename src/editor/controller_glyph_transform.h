#pragma once
// The transform panel's side of the glyph editor: the measure of the
// selection the panel shows (position of a working point, size, and the
// scale, rotation and skew of a single component or of reference
// artwork), the affine matrix of one panel edit, and which document
// command carries it out. The controller hands the matrix to the font
// document as one undoable command.
//
// Matrices multiply on the right (font_data_types_geometry.h): the
// operation appended last acts first on a point.

#include <optional>
#include <string>

#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_geometry.h"

namespace vc {

class TBaseGlyphLayer;

// The measure of the active layer's selection at aWorkingPoint: the element
// box in element mode (with the decomposed matrix of a single selected
// component), the point box in point mode; Init for colour modes and
// without a layer. A half-turn comes out as rotation 0 with both scales
// negated.
TSelectionMetrics CalcSelectionMetrics(TBaseGlyphLayer* aLayer, TWorkingPoint aWorkingPoint);
// The measure of selected reference artwork: Init without an image, else
// its box (aArtworkBox, font units) and the decomposition of its matrix.
TSelectionMetrics CalcArtworkSelectionMetrics(bool aHasImage, const TCM& aMatrix, const TDoubleRect& aArtworkBox,
                                              TWorkingPoint aWorkingPoint);

// The arguments of one transform of the selection.
struct TTransformRequest {
  double PosX = 0;
  double PosY = 0;
  double ScaleX = 1;
  double ScaleY = 1;
  double Rotate = 0;  // radians, counter-clockwise
  double SkewX = 0;   // radians
  double SkewY = 0;
  TCoordinatePoint PerformPoint;
  TTransformAction Action = TTransformAction::taMove;
};

// taPos: the translation that puts PerformPoint on (PosX, PosY). Any other
// action: about PerformPoint, skew first, then rotation, then scale.
TCM TransformMatrix(const TTransformRequest& aRequest);

// The requests of the panel's entry points.
TTransformRequest PositionRequest(double aValueX, double aValueY, const TCoordinatePoint& aPerformPoint);
TTransformRequest ScaleRequest(double aScaleX, double aScaleY, const TCoordinatePoint& aPerformPoint);
TTransformRequest RotationRequest(double aAngle, const TCoordinatePoint& aPerformPoint);
// Both angles clamped to +-80 degrees; the y angle applied negated.
TTransformRequest Skew2Request(double aAngleX, double aAngleY, const TCoordinatePoint& aPerformPoint);

// How a transform reaches the document.
struct TTransformCommand {
  bool Points = false;           // the point command, else the element command
  bool SelectAllFirst = false;   // nothing selected: the whole outline
  std::string Title;             // the undo step's name
};
TTransformCommand TransformCommandFor(TElementSelectionMode aMode, TTransformAction aAction,
                                      int32_t aNumberOfSelectedElements);

// The panel's edits against the metrics it shows (aShown, computed at its
// chosen working point, which is the pivot of every edit). Each gives the
// request to make, or none when the value equals the shown one.
std::optional<TTransformRequest> PanelPositionEdit(const TSelectionMetrics& aShown, double aNewX, double aNewY);
// Factors new / old; 1 for an old size below 0.001.
std::optional<TTransformRequest> PanelSizeEdit(const TSelectionMetrics& aShown, double aNewWidth, double aNewHeight);
// Percent values; the factor is (new / 100) / old scale, or new / 100 for
// an old scale of 0.
std::optional<TTransformRequest> PanelScaleEdit(const TSelectionMetrics& aShown, double aNewPercentX,
                                                double aNewPercentY);
// Degrees; the difference to the shown value.
std::optional<TTransformRequest> PanelRotationEdit(const TSelectionMetrics& aShown, double aNewDegrees);
std::optional<TTransformRequest> PanelSkewEdit(const TSelectionMetrics& aShown, double aNewDegrees);

}  // namespace vc
