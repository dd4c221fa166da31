/*
 * Measures a selection for the transform panel and turns an edit of the shown values back into a
 * matrix. The measure comes first: each panel edit compares the typed value with it, returns
 * nothing if they match, and otherwise builds a request relative to it, with the measured working
 * point as pivot. TransformMatrix turns that request into a matrix, and TransformCommandFor
 * separately picks the command and undo title. The functions keep no state between calls, so an
 * edit needs metrics that still match the selection.
 */
#include "editor/controller_glyph_transform.h"

#include <algorithm>
#include <cmath>

#include "geometry/composite_member.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace vc {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSkew = 1.3962634016;  // 80 degrees
constexpr double kDegreesToRadians = 0.017453292519943295;

void TakeDecomposition(const TCM& aMatrix, TSelectionMetrics& aMetrics) {
  double tx, ty, sx, sy, rotation, skew;
  // The translation is dropped, because the shown position comes from the bounding box.
  DecomposeMatrix(aMatrix, tx, ty, sx, sy, rotation, skew);
  // The panel shows a half turn as a mirror of both axes.
  if (SameValueE7(std::fabs(rotation), kPi)) {
    // Turning by 180 degrees equals scaling both axes by -1, so scales 1 and 1 with a half turn
    // become -1 and -1 with angle 0.
    rotation = 0;
    sx = -sx;
    sy = -sy;
  }
  aMetrics.ScaleX = sx;
  aMetrics.ScaleY = sy;
  aMetrics.Angle = rotation;
  aMetrics.SkewX = skew;
}

void TakeBox(const TDoubleRect& aBox, TWorkingPoint aWorkingPoint, TSelectionMetrics& aMetrics) {
  aMetrics.WorkingPoint = WorkingPointOfRect(aBox, aWorkingPoint);
  aMetrics.Width = aBox.Right - aBox.Left;
  aMetrics.Height = aBox.Bottom - aBox.Top;
}

bool Same(double a, double b) { return SameValueE7(a, b); }

}  // namespace

TSelectionMetrics CalcSelectionMetrics(TBaseGlyphLayer* aLayer, TWorkingPoint aWorkingPoint) {
  TSelectionMetrics m;
  m.Init();
  if (!aLayer) return m;
  TGlyphLayerSelection& selection = aLayer->GetSelection();
  switch (aLayer->SelectionMode()) {
    case TElementSelectionMode::smElement: {
      const TElementSelection& elements = selection.ElementSelection();
      // The box is still taken when nothing is selected, so callers must test Valid before using
      // the numbers.
      m.Valid = elements.Count() > 0;
      TakeBox(aLayer->SelectionBoundingBoxes().Elements(), aWorkingPoint, m);
      TOutlineComponent* component = nullptr;
      // The count is tested first, so ElementIndex(0) is read only when exactly one element is
      // selected. Other selections keep the scale, angle and skew that Init set.
      if (elements.Count() == 1 && aLayer->Outline().Elements().ElementAsComponent(elements.ElementIndex(0), component))
        TakeDecomposition(component->Component().GetMatrix(), m);
      break;
    }
    case TElementSelectionMode::smPoint:
      m.Valid = selection.PointSelection().Count() > 0;
      TakeBox(aLayer->SelectionBoundingBoxes().Point(), aWorkingPoint, m);
      break;
    default:
      break;
  }
  return m;
}

TSelectionMetrics CalcArtworkSelectionMetrics(bool aHasImage, const TCM& aMatrix, const TDoubleRect& aArtworkBox,
                                              TWorkingPoint aWorkingPoint) {
  TSelectionMetrics m;
  m.Init();
  if (!aHasImage) return m;
  m.Valid = true;
  TakeBox(aArtworkBox, aWorkingPoint, m);
  TakeDecomposition(aMatrix, m);
  return m;
}

TCM TransformMatrix(const TTransformRequest& aRequest) {
  TCM m;
  IdentityMatrix(m);
  const TCoordinatePoint& p = aRequest.PerformPoint;
  if (aRequest.Action == TTransformAction::taPos) {
    MatrixTranslate(m, aRequest.PosX - p.X, aRequest.PosY - p.Y);
    return m;
  }
  // Moving the pivot to the origin and back leaves it fixed. With a pivot X of 100 and ScaleX 2, X
  // 150 goes to 50, then 100, then 200.
  MatrixTranslate(m, p.X, p.Y);
  MatrixScale(m, aRequest.ScaleX, aRequest.ScaleY);
  MatrixRotate(m, aRequest.Rotate);
  MatrixSkew(m, aRequest.SkewX, aRequest.SkewY);
  MatrixTranslate(m, -p.X, -p.Y);
  return m;
}

TTransformRequest PositionRequest(double aValueX, double aValueY, const TCoordinatePoint& aPerformPoint) {
  // The values are matched to the fields by position. Most are doubles, so reordering
  // TTransformRequest would compile and silently mix them up here and in the builders below.
  return {aValueX, aValueY, 1, 1, 0, 0, 0, aPerformPoint, TTransformAction::taPos};
}
TTransformRequest ScaleRequest(double aScaleX, double aScaleY, const TCoordinatePoint& aPerformPoint) {
  return {0, 0, aScaleX, aScaleY, 0, 0, 0, aPerformPoint, TTransformAction::taScale};
}
TTransformRequest RotationRequest(double aAngle, const TCoordinatePoint& aPerformPoint) {
  return {0, 0, 1, 1, aAngle, 0, 0, aPerformPoint, TTransformAction::taRotate};
}
TTransformRequest Skew2Request(double aAngleX, double aAngleY, const TCoordinatePoint& aPerformPoint) {
  // The limit stays short of 90 degrees, where the tangent of a skew grows without bound.
  const double x = std::clamp(aAngleX, -kMaxSkew, kMaxSkew);
  const double y = std::clamp(aAngleY, -kMaxSkew, kMaxSkew);
  return {0, 0, 1, 1, 0, x, -y, aPerformPoint, TTransformAction::taSkew};
}

TTransformCommand TransformCommandFor(TElementSelectionMode aMode, TTransformAction aAction,
                                      int32_t aNumberOfSelectedElements) {
  TTransformCommand c;
  if (aMode == TElementSelectionMode::smPoint) {
    c.Points = true;
    c.Title = "Transform Points";
    return c;
  }
  // Outside element mode no element counts as selected.
  const int32_t selected = aMode == TElementSelectionMode::smElement ? aNumberOfSelectedElements : 0;
  // Point mode has already returned, so it never asks for everything to be selected.
  c.SelectAllFirst = selected == 0;
  c.Title = aAction == TTransformAction::taRotate ? "Rotate Elements" : "Transform Elements";
  return c;
}

std::optional<TTransformRequest> PanelPositionEdit(const TSelectionMetrics& aShown, double aNewX, double aNewY) {
  if (Same(aNewX, aShown.WorkingPoint.X) && Same(aNewY, aShown.WorkingPoint.Y)) return std::nullopt;
  // An unchanged coordinate adds no shift: from (100, 50) to (120, 50) the translation is (20, 0).
  return PositionRequest(aNewX, aNewY, aShown.WorkingPoint);
}

std::optional<TTransformRequest> PanelSizeEdit(const TSelectionMetrics& aShown, double aNewWidth, double aNewHeight) {
  if (Same(aNewWidth, aShown.Width) && Same(aNewHeight, aShown.Height)) return std::nullopt;
  // A vertical line has width 0 and cannot be stretched, so its X factor is 1 while the height
  // still scales. A width going from 500 to 250 gives 0.5.
  auto factor = [](double aNew, double aOld) { return aOld < 0.001 ? 1.0 : aNew / aOld; };
  return ScaleRequest(factor(aNewWidth, aShown.Width), factor(aNewHeight, aShown.Height), aShown.WorkingPoint);
}

std::optional<TTransformRequest> PanelScaleEdit(const TSelectionMetrics& aShown, double aNewPercentX,
                                                double aNewPercentY) {
  if (Same(aNewPercentX, aShown.ScaleX * 100) && Same(aNewPercentY, aShown.ScaleY * 100)) return std::nullopt;
  // The factor is relative because it multiplies the scale already present: shown 200% and typed
  // 150% gives 0.75. For a mirrored axis at -100%, typing 100 gives -1 and flips it back.
  auto factor = [](double aPercent, double aOld) { return aOld == 0 ? aPercent / 100 : (aPercent / 100) / aOld; };
  return ScaleRequest(factor(aNewPercentX, aShown.ScaleX), factor(aNewPercentY, aShown.ScaleY), aShown.WorkingPoint);
}

std::optional<TTransformRequest> PanelRotationEdit(const TSelectionMetrics& aShown, double aNewDegrees) {
  const double shown = aShown.Angle / kDegreesToRadians;
  if (Same(aNewDegrees, shown)) return std::nullopt;
  // Shown 30 and typed 45 turns the selection by a further 15 degrees, about 0.262 radians.
  return RotationRequest((aNewDegrees - shown) * kDegreesToRadians, aShown.WorkingPoint);
}

std::optional<TTransformRequest> PanelSkewEdit(const TSelectionMetrics& aShown, double aNewDegrees) {
  const double shown = aShown.SkewX / kDegreesToRadians;
  if (Same(aNewDegrees, shown)) return std::nullopt;
  // The clamp in Skew2Request applies to this difference, not to the typed angle.
  return Skew2Request((aNewDegrees - shown) * kDegreesToRadians, 0, aShown.WorkingPoint);
}

}  // namespace vc
