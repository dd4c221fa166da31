/*
 * Moves, turns, scales, mirrors, skews and cleans up the outline of a glyph layer, and saves,
 * loads and describes the settings for it. Rotate, scale and skew share the reference point of
 * TTransformFeatureAround: their readers try ReadAroundProperty first and their DoPerform asks
 * ReferencePoint for the fixed point of the transformation. Scale and mirror also set the side
 * bearings, which they read before they touch the outline. All the work goes through fGlyphLayer,
 * and the centre reference point needs fMetricsInstance as well, so these must be set before
 * DoPerform runs.
 */
#include "tools/transform_features_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/contour.h"
#include "geometry/contour_msi_manager.h"
#include "geometry/outline_contours.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "runtime/utils_format.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

double SlopeToDegrees(double aSlope) { return std::atan(aSlope) * kDegreesPerRadian; }

double Radians(double aDegrees) { return aDegrees * std::numbers::pi / 180.0; }

// Subtract 360 above 180, then clamp to +-aLimit.
double NormalizeSkewAngle(double aValue, double aLimit) {
  // With a limit of 75, 350 becomes -10, while 200 becomes -160 and is then clamped to -75.
  if (aValue > 180) aValue -= 360;
  return std::clamp(aValue, -aLimit, aLimit);
}

}  // namespace

std::string CornerAbbreviation(int32_t aCorner) {
  static const char* const kNames[] = {"LT", "T", "RT", "L", "M", "R", "LB", "B", "RB"};
  // The range test keeps a number read from a script from indexing past the table. The same number
  // is cast to TCornerKind when the corner point is computed, so the order of the names has to
  // follow that enumeration.
  return aCorner >= 0 && aCorner <= 8 ? kNames[aCorner] : "";
}

// ---------------------------------------------------------------- around

std::string TTransformFeatureAround::AroundString() const {
  switch (AroundType) {
    case 0: return "Center";
    case 1: return CornerAbbreviation(AroundCorner);
    case 2: return Format("(%d, %d)", {AroundXPos, AroundYPos});
    default: return {};
  }
}

void TTransformFeatureAround::AppendAroundXML(std::string& aText) const {
  AppendInteger(aText, "AroundType", AroundType);
  AppendInteger(aText, "AroundCorner", AroundCorner);
  AppendInteger(aText, "AroundXPos", AroundXPos);
  AppendInteger(aText, "AroundYPos", AroundYPos);
}

// Returns false for a name it does not know and raises nothing, so that the derived class can go
// on to test its own names and report the ones that are left.
bool TTransformFeatureAround::ReadAroundProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "AroundType")) AroundType = ReadInteger(aNode);
  else if (NameIs(aNode, "AroundCorner")) AroundCorner = ReadInteger(aNode);
  else if (NameIs(aNode, "AroundXPos")) AroundXPos = ReadInteger(aNode);
  else if (NameIs(aNode, "AroundYPos")) AroundYPos = ReadInteger(aNode);
  else return false;
  return true;
}

// The point is computed from the layer as it is at the call, so it has to be taken before the
// outline is transformed.
TCoordinatePoint TTransformFeatureAround::ReferencePoint() const {
  switch (AroundType) {
    case 0: {
      TOutlineMetrics& metrics = fGlyphLayer->Metrics();
      const int64_t sum = static_cast<int64_t>(metrics.IntValueLSB()) + metrics.IntValueRSB();
      const TVariationMetrics& m = fMetricsInstance->Metrics();
      // The halves are taken as doubles, so an odd sum keeps its .5 and is not cut to a whole
      // unit.
      return {static_cast<double>(sum) / 2.0, (static_cast<double>(m.f_hcla) + m.f_hcld) / 2.0};
    }
    case 1:
      return CornerPointOfRect(fGlyphLayer->Outline().BoundingBoxInk(), static_cast<TCornerKind>(AroundCorner));
    case 2: return {static_cast<double>(AroundXPos), static_cast<double>(AroundYPos)};
    default: return {0, 0};
  }
}

// ---------------------------------------------------------------- position

std::string TTransformFeatureOutlinePosition::ToFullString() const {
  switch (Coverage) {
    case 0: return Format("%s (%d, %d) %s", {Caption(), Horizontal, Vertical, AroundString()});
    case 1: return Format("%s (%d, -) %s", {Caption(), Horizontal, AroundString()});
    case 2: return Format("%s (-, %d) %s", {Caption(), Vertical, AroundString()});
    default: return {};
  }
}

void TTransformFeatureOutlinePosition::AppendXML(std::string& aText) const {
  AppendInteger(aText, "Coverage", Coverage);
  AppendInteger(aText, "Horizontal", Horizontal);
  AppendInteger(aText, "Vertical", Vertical);
  AppendInteger(aText, "AroundCorner", AroundCorner);
}

void TTransformFeatureOutlinePosition::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "Coverage")) Coverage = ReadInteger(aNode);
  else if (NameIs(aNode, "Horizontal")) Horizontal = ReadInteger(aNode);
  else if (NameIs(aNode, "Vertical")) Vertical = ReadInteger(aNode);
  else if (NameIs(aNode, "AroundCorner")) AroundCorner = ReadInteger(aNode);
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureOutlinePosition::DoPerform() {
  TOutlineBase& outline = fGlyphLayer->Outline();
  const TCoordinatePoint p = CornerPointOfRect(outline.BoundingBoxInk(), static_cast<TCornerKind>(AroundCorner));
  // An axis that Coverage leaves out gets a distance of 0 below, so one MoveOutline call serves
  // all cases.
  const bool horizontal = Coverage == 0 || Coverage == 1;
  const bool vertical = Coverage == 0 || Coverage == 2;
  // The corner is rounded before the distance is taken, so the shift is a whole number and whole
  // coordinates stay whole. With a target of 100 and a corner at 37.4 the shift is 100 - 37 = 63,
  // and the corner lands on 100.4.
  const double dx = horizontal ? static_cast<double>(Horizontal - RoundToInt(p.X)) : 0.0;
  const double dy = vertical ? static_cast<double>(Vertical - RoundToInt(p.Y)) : 0.0;
  if (dx != 0 || dy != 0) outline.MoveOutline(dx, dy);
}

// ---------------------------------------------------------------- move

std::string TTransformFeatureOutlineMove::ToFullString() const {
  return Format("%s (%d, %d)", {Caption(), Horizontal, Vertical});
}

void TTransformFeatureOutlineMove::AppendXML(std::string& aText) const {
  AppendInteger(aText, "Horizontal", Horizontal);
  AppendInteger(aText, "Vertical", Vertical);
}

void TTransformFeatureOutlineMove::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "Horizontal")) Horizontal = ReadInteger(aNode);
  else if (NameIs(aNode, "Vertical")) Vertical = ReadInteger(aNode);
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureOutlineMove::DoPerform() {
  // A move by nothing is skipped, so the outline is not touched without need.
  if (Horizontal != 0 || Vertical != 0) fGlyphLayer->Outline().MoveOutline(Horizontal, Vertical);
}

// ---------------------------------------------------------------- rotate

std::string TTransformFeatureOutlineRotate::ToFullString() const {
  // The sign is turned for display, because the stored angle is clockwise: a stored 10 shows as
  // -10.00.
  return Format("%s %.2f deg. ", {Caption(), -Angle}) + AroundString();
}

void TTransformFeatureOutlineRotate::AppendXML(std::string& aText) const {
  AppendAroundXML(aText);
  AppendReal(aText, "Angle2", Angle);
}

void TTransformFeatureOutlineRotate::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (ReadAroundProperty(aNode)) return;
  // Two forms are accepted: Angle2 holds degrees as a real number, Angle a whole number of
  // hundredths, so 1000 there means 10 degrees. AppendXML writes only Angle2.
  if (NameIs(aNode, "Angle2")) Angle = ReadReal(aNode);
  else if (NameIs(aNode, "Angle")) Angle = ReadInteger(aNode) / 100.0;
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureOutlineRotate::DoPerform() {
  TRotateRecord rotate;
  rotate.PerformPoint = ReferencePoint();
  // Converts degrees to radians and turns the sign: an Angle of 90 gives -pi / 2.
  rotate.TheAngle = Angle * 2 * std::numbers::pi / -360.0;
  fGlyphLayer->Outline().TransMatrixPathsAndAnchors(rotate.Matrix());
}

// ---------------------------------------------------------------- scale

std::string TTransformFeatureOutlineScale::ToFullString() const {
  return Format("%s (%.2f, %.2f) ", {Caption(), Horizontal, Vertical}) + AroundString() +
         (PreserveBearings ? " preserve bearings" : "");
}

void TTransformFeatureOutlineScale::AppendXML(std::string& aText) const {
  AppendAroundXML(aText);
  AppendReal(aText, "Horizontal", Horizontal);
  AppendReal(aText, "Vertical", Vertical);
  AppendBoolean(aText, "PreserveBearings", PreserveBearings);
}

void TTransformFeatureOutlineScale::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (ReadAroundProperty(aNode)) return;
  if (NameIs(aNode, "Horizontal")) Horizontal = ReadReal(aNode);
  else if (NameIs(aNode, "Vertical")) Vertical = ReadReal(aNode);
  else if (NameIs(aNode, "PreserveBearings")) PreserveBearings = ReadBoolean(aNode);
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureOutlineScale::DoPerform() {
  TOutlineMetrics& metrics = fGlyphLayer->Metrics();
  // Read before scaling, because both branches at the end set the bearings from the values the
  // glyph had at the start.
  const int32_t lsb = metrics.IntValueLSB(), rsb = metrics.IntValueRSB();
  // The settings are percentages, so 150 becomes the factor 1.5 and 100 leaves an axis unchanged.
  const double sx = Horizontal / 100.0, sy = Vertical / 100.0;
  TOutlineBase& outline = fGlyphLayer->Outline();
  // Types 0 to 2 scale the whole outline around one point. Type 3 has no single point: the corner
  // kind is handed on and applied per contour, so ReferencePoint is not asked.
  if (AroundType >= 0 && AroundType <= 2) outline.DoTransformScale(sx, sy, ReferencePoint());
  else if (AroundType == 3) outline.DoTransformScalePerContour(sx, sy, static_cast<TCornerKind>(AroundCorner));
  // The bearings are horizontal distances, so only the horizontal factor applies to them: at 150
  // percent a left bearing of 50 becomes 75. This comes after the scaling, as setting a bearing
  // moves the finished outline.
  if (PreserveBearings)
    metrics.InitSB(lsb, rsb);
  else
    metrics.InitSB(CheckedMetric(RoundToInt(lsb * sx)), CheckedMetric(RoundToInt(rsb * sx)));
}

// ---------------------------------------------------------------- mirror

std::string TTransformFeatureOutlineMirror::ToFullString() const {
  return Caption() + (Horizontal ? " Horizontal" : "") + (Vertical ? " Vertical" : "") +
         (PreserveBearings ? " preserve bearings" : "");
}

void TTransformFeatureOutlineMirror::AppendXML(std::string& aText) const {
  AppendBoolean(aText, "Horizontal", Horizontal);
  AppendBoolean(aText, "Vertical", Vertical);
  AppendBoolean(aText, "PreserveBearings", PreserveBearings);
}

void TTransformFeatureOutlineMirror::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "Horizontal")) Horizontal = ReadBoolean(aNode);
  else if (NameIs(aNode, "Vertical")) Vertical = ReadBoolean(aNode);
  else if (NameIs(aNode, "PreserveBearings")) PreserveBearings = ReadBoolean(aNode);
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureOutlineMirror::DoPerform() {
  TOutlineMetrics& metrics = fGlyphLayer->Metrics();
  const int32_t lsb = metrics.IntValueLSB(), rsb = metrics.IntValueRSB();
  TOutlineBase& outline = fGlyphLayer->Outline();
  // Mirroring around the middle of the ink box keeps the box where it is; only the shape inside it
  // is turned over.
  const TCoordinatePoint centre = CornerPointOfRect(outline.BoundingBoxInk(), TCornerKind::ckMiddle);
  // Both directions are done in one step with the factors -1 and -1. The second branch is
  // therefore reached only for a vertical mirror alone.
  if (Horizontal) outline.DoTransformScale(-1, Vertical ? -1 : 1, centre);
  else if (Vertical) outline.DoTransformScale(1, -1, centre);
  // A horizontal mirror swaps the sides, so the bearings are swapped with them: 40 and 70 become
  // 70 and 40. Preserving puts the old values back on their own sides instead. A vertical mirror
  // alone sets no bearings unless they are to be preserved.
  if (PreserveBearings) metrics.InitSB(lsb, rsb);
  else if (Horizontal) metrics.InitSB(rsb, lsb);
}

// ---------------------------------------------------------------- skew

double TTransformFeatureOutlineSkew::ClampSetter(double aValue) { return NormalizeSkewAngle(aValue, 75); }

std::string TTransformFeatureOutlineSkew::ToFullString() const {
  return Format("%s (%.2f, %.2f) ", {Caption(), fHorizontal, fVertical}) + AroundString();
}

void TTransformFeatureOutlineSkew::AppendXML(std::string& aText) const {
  AppendAroundXML(aText);
  AppendReal(aText, "Horizontal3", fHorizontal);
  AppendReal(aText, "Vertical3", fVertical);
}

void TTransformFeatureOutlineSkew::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (ReadAroundProperty(aNode)) return;
  // Each axis is accepted in three forms: the names ending in 3 hold degrees, those ending in 2 a
  // slope as a real number, and the plain names a slope in whole hundredths. A plain Horizontal of
  // 100 is thus slope 1.0, or 45 degrees. AppendXML writes only the degrees.
  if (NameIs(aNode, "Horizontal3")) fHorizontal = ReadReal(aNode);
  else if (NameIs(aNode, "Vertical3")) fVertical = ReadReal(aNode);
  else if (NameIs(aNode, "Horizontal")) fHorizontal = SlopeToDegrees(ReadInteger(aNode) / 100.0);
  else if (NameIs(aNode, "Vertical")) fVertical = SlopeToDegrees(ReadInteger(aNode) / 100.0);
  else if (NameIs(aNode, "Horizontal2")) fHorizontal = SlopeToDegrees(ReadReal(aNode));
  else if (NameIs(aNode, "Vertical2")) fVertical = SlopeToDegrees(ReadReal(aNode));
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureOutlineSkew::DoPerform() {
  TSkewRecord skew;
  skew.PerformPoint = ReferencePoint();
  // The angles are limited again here because values read from a script do not pass through the
  // setters: 85 is applied as 80. The limit stays below 90 degrees, where the tangent of a skew
  // grows without bound.
  skew.AngleX = Radians(NormalizeSkewAngle(fHorizontal, 80));
  // The vertical angle is applied with its sign turned, the horizontal one as it is.
  skew.AngleY = -Radians(NormalizeSkewAngle(fVertical, 80));
  fGlyphLayer->Outline().TransMatrixPathsAndAnchors(skew.Matrix());
}

// ---------------------------------------------------------------- on/off curve

std::string TTransformFeatureOutlineOnOffCurve::ToFullString() const {
  return Caption() + (OnCurve ? " (On)" : " (Off)");
}

void TTransformFeatureOutlineOnOffCurve::AppendXML(std::string& aText) const {
  AppendBoolean(aText, "OnCurve", OnCurve);
}

void TTransformFeatureOutlineOnOffCurve::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "OnCurve")) OnCurve = ReadBoolean(aNode);
  else RaiseUnknownProperty(aNode);
}

void TTransformFeatureOutlineOnOffCurve::DoPerform() {
  TOutlineElements& elements = fGlyphLayer->Outline().Elements();
  bool changed = false;
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlinePath* path = elements[i]->AsPath();
    // Elements that are no paths, such as components, have no points of their own to change.
    if (!path) continue;
    TContour& contour = path->Contour();
    // A cubic contour needs on-curve points as the ends of its segments, so it is not turned all
    // off. A quadratic one can do without them, since TrueType implies a point midway between two
    // neighbouring off-curve points.
    if (contour.BezierCurve() == TBezierCurve::bcCubicCFF && !OnCurve) continue;
    for (int32_t p = 0; p < contour.Count(); ++p) contour[p]->OnCurve = OnCurve;
    path->Changed();
    changed = true;
  }
  // Each altered path is notified inside the loop; the outline is told once at the end, and not at
  // all if no contour was altered.
  if (changed) fGlyphLayer->Outline().Changed();
}

// ---------------------------------------------------------------- no settings

void TTransformFeatureOutlineOptimize::DoPerform() { fGlyphLayer->Outline().OptimizeContours(1.0); }

void TTransformFeatureOutlineFixContourDirection::DoPerform() {
  fGlyphLayer->Outline().Elements().CorrectContourDirections(0);
}

void TTransformFeatureOutlineRound::DoPerform() { fGlyphLayer->Outline().Elements().RoundCoordinates(); }

void TTransformFeatureOutlineJoinContours::DoPerform() {
  TOutlineBase& outline = fGlyphLayer->Outline();
  TOutlineElements& elements = outline.Elements();
  // Masks and stroked paths are no ink of their own: united as ink they
  // would give a wrong shape, so they stay as they are.
  std::vector<int32_t> joined;
  // The union works on copies, so the layer's own paths stay intact until a result is there to
  // replace them.
  TOutlineContours copy;
  bool allCubic = true;
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlinePath* path = elements[i]->AsPath();
    // An open contour is left out too, as it encloses no area that could be united.
    if (!path || path->Mask() || path->IsStroked() || !path->Contour().Closed()) continue;
    // The indices are collected in ascending order, which the deletion below relies on.
    joined.push_back(i);
    if (copy.AddDuplicateFrom(path->Contour())->BezierCurve() != TBezierCurve::bcCubicCFF) allCubic = false;
  }
  // Only an empty list stops here; a single path still goes through the union.
  if (joined.empty()) return;
  // The union runs on one curve kind. Cubic is kept only if every collected contour is cubic; a
  // single quadratic one among them makes the whole result quadratic.
  const TBezierCurve kind = allCubic ? TBezierCurve::bcCubicCFF : TBezierCurve::bcQuadraticTTF;
  try {
    if (!allCubic) copy.SetAllBezierCurves(kind, 1.0);
    TContourMSIManager manager(kind, 0);
    // The layer has not been changed up to this point, so leaving here or through an exception
    // above keeps it as it was.
    if (!manager.OverlapAdd(copy, TMSIOperation::opUnion)) return;
    // Deletes from the highest index down, because a deletion shifts the elements after it. With 1
    // and 3 collected, removing 3 first leaves 1 valid; removing 1 first would move the other path
    // to 2.
    for (auto it = joined.rbegin(); it != joined.rend(); ++it) elements.Delete(*it);
    elements.AddContours(manager.OutlineContours());
    outline.Changed();
  } catch (const std::exception&) {
    // A union that fails leaves the layer as it was.
  }
}

}  // namespace vc
