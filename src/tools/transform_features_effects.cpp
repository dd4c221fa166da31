/*
 * Carries out the effect steps of a transform script on the current glyph layer, and gives each
 * step its caption text and XML form. Italic, bold, thin and hollow share one pattern: note the
 * side bearings, reshape the outline, then put the bearings back if asked. Inverse and random
 * movement instead edit the contours themselves and must report the change to the outline. When
 * settings are read, a property name that no level of the class recognises raises an error.
 */
#include "tools/transform_features_effects.h"

#include <numbers>

#include "fontdata/font_data_types_geometry.h"
#include "geometry/contour.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "runtime/utils_format.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Both flags together get a wording of their own rather than the two single texts joined; with
// neither set the result is empty, so callers can append it unconditionally.
std::string UpdateSuffix(bool aUpdate, bool aPreserve) {
  if (aUpdate && aPreserve) return " update and preserve";
  return std::string(aUpdate ? " update" : "") + (aPreserve ? " preserve bearings" : "");
}

}  // namespace

// ---------------------------------------------------------------- thickness

std::string TTransformFeatureEffectsThickness::ToFullString() const {
  return Format("%s (%d, %d)", {Caption(), Horizontal, Vertical}) + (PreserveBearings ? " preserve bearings" : "");
}

// Kept apart from AppendXML so that bold can write these three properties and then add its own.
void TTransformFeatureEffectsThickness::AppendThicknessXML(std::string& aText) const {
  AppendInteger(aText, "Horizontal", Horizontal);
  AppendInteger(aText, "Vertical", Vertical);
  AppendBoolean(aText, "PreserveBearings", PreserveBearings);
}

void TTransformFeatureEffectsThickness::AppendXML(std::string& aText) const { AppendThicknessXML(aText); }

// Answers false for a foreign name instead of raising, which lets a derived class try its own
// properties before it gives up.
bool TTransformFeatureEffectsThickness::ReadThicknessProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "Horizontal")) Horizontal = ReadInteger(aNode);
  else if (NameIs(aNode, "Vertical")) Vertical = ReadInteger(aNode);
  else if (NameIs(aNode, "PreserveBearings")) PreserveBearings = ReadBoolean(aNode);
  else return false;
  return true;
}

// Thin and hollow use this version as it stands, so for them any name beyond the three shared ones
// raises.
void TTransformFeatureEffectsThickness::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (!ReadThicknessProperty(aNode)) RaiseUnknownProperty(aNode);
}

// Puts back only what it is given. Callers therefore have to read the bearings before they reshape
// the outline, even when PreserveBearings is off and the values go unused.
void TTransformFeatureEffectsThickness::RestoreBearings(int32_t aLSB, int32_t aRSB) {
  if (PreserveBearings) fGlyphLayer->Metrics().InitSB(aLSB, aRSB);
}

// ---------------------------------------------------------------- italic

std::string TTransformFeatureEffectsItalic::ToFullString() const {
  return Format("%s %.2f deg.", {Caption(), Angle}) + UpdateSuffix(UpdateMetrics, PreserveBearings);
}

// The names written here must match those tested in ReadXMLProperty, or a saved script would raise
// when it is loaded again.
void TTransformFeatureEffectsItalic::AppendXML(std::string& aText) const {
  AppendReal(aText, "Angle", Angle);
  AppendBoolean(aText, "UpdateMetrics", UpdateMetrics);
  AppendBoolean(aText, "PreserveBearings", PreserveBearings);
}

void TTransformFeatureEffectsItalic::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "Angle")) Angle = ReadReal(aNode);
  else if (NameIs(aNode, "UpdateMetrics")) UpdateMetrics = ReadBoolean(aNode);
  else if (NameIs(aNode, "PreserveBearings")) PreserveBearings = ReadBoolean(aNode);
  else RaiseUnknownProperty(aNode);
}

// Skews horizontally around half the cap height, so points at that height stay put while those
// above and below move in opposite directions. With a cap height of 700 the fixed line is at 350.
void TTransformFeatureEffectsItalic::DoPerform() {
  TOutlineMetrics& metrics = fGlyphLayer->Metrics();
  const int32_t lsb = metrics.IntValueLSB(), rsb = metrics.IntValueRSB();
  TSkewRecord skew;
  skew.PerformPoint = {0, static_cast<double>(fMetricsInstance->Metrics().f_cpht / 2)};
  // The setting is in degrees and the skew takes radians: 12 becomes about 0.209.
  skew.AngleX = Angle * std::numbers::pi / 180.0;
  skew.AngleY = 0;
  fGlyphLayer->Outline().TransMatrix(skew.Matrix());
  if (PreserveBearings) metrics.InitSB(lsb, rsb);
}

// ---------------------------------------------------------------- bold, thin, hollow

std::string TTransformFeatureEffectsBold::ToFullString() const {
  return Format("%s (%d, %d)", {Caption(), Horizontal, Vertical}) + UpdateSuffix(UpdateMetrics, PreserveBearings);
}

void TTransformFeatureEffectsBold::AppendXML(std::string& aText) const {
  AppendThicknessXML(aText);
  AppendBoolean(aText, "UpdateMetrics", UpdateMetrics);
}

// The shared thickness names are tried first; only a name they refuse is tested here.
void TTransformFeatureEffectsBold::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (ReadThicknessProperty(aNode)) return;
  if (NameIs(aNode, "UpdateMetrics")) UpdateMetrics = ReadBoolean(aNode);
  else RaiseUnknownProperty(aNode);
}

// Passes the amounts with their sign unchanged, so the default step asks for a change of 25 across
// and 20 up. Thin differs only in negating them.
void TTransformFeatureEffectsBold::DoPerform() {
  TOutlineMetrics& metrics = fGlyphLayer->Metrics();
  const int32_t lsb = metrics.IntValueLSB(), rsb = metrics.IntValueRSB();
  fGlyphLayer->Outline().ChangeThickness(Horizontal, Vertical);
  RestoreBearings(lsb, rsb);
}

void TTransformFeatureEffectsThin::DoPerform() {
  TOutlineMetrics& metrics = fGlyphLayer->Metrics();
  const int32_t lsb = metrics.IntValueLSB(), rsb = metrics.IntValueRSB();
  // The settings hold the amount to remove as a positive number, so the defaults of 10 and 10 are
  // passed as -10 and -10.
  fGlyphLayer->Outline().ChangeThickness(-Horizontal, -Vertical);
  RestoreBearings(lsb, rsb);
}

// Follows the same bearing steps as bold and thin, but the two amounts go to MakeHollow, with
// their sign unchanged.
void TTransformFeatureEffectsHollow::DoPerform() {
  TOutlineMetrics& metrics = fGlyphLayer->Metrics();
  const int32_t lsb = metrics.IntValueLSB(), rsb = metrics.IntValueRSB();
  fGlyphLayer->Outline().MakeHollow(Horizontal, Vertical);
  RestoreBearings(lsb, rsb);
}

// ---------------------------------------------------------------- inverse

void TTransformFeatureEffectsInverse::DoPerform() {
  TOutlineMetrics& metrics = fGlyphLayer->Metrics();
  const double offset = static_cast<double>(RoundToInt(metrics.HorizontalOffset()));
  // The box edges are taken before any contour is touched. With an offset of 0 and an advance
  // width of 600 they lie at -2 and 602.
  const double x0 = offset - 2, x1 = offset + metrics.IntValueAW() + 2;
  const TVariationMetrics& m = fMetricsInstance->Metrics();
  const double top = m.f_hcla, bottom = m.f_hcld;
  TOutlineBase& outline = fGlyphLayer->Outline();
  // The existing contours must be turned before the box is added, or the box would turn with them.
  // Its corners run clockwise, with top above bottom, like a filled TrueType contour; a shape that
  // ran clockwise now runs the other way, so under non-zero winding the two cancel to 0 inside it
  // and leave a hole.
  outline.Elements().ChangeContourDirections();
  auto box = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  box->AddNewPointDouble(x0, top, true);
  box->AddNewPointDouble(x1, top, true);
  box->AddNewPointDouble(x1, bottom, true);
  box->AddNewPointDouble(x0, bottom, true);
  box->SetClosed(true);
  outline.Elements().AddPath(std::move(box));
  // Called last, once both the turned contours and the box are in place.
  outline.Changed();
}

// ---------------------------------------------------------------- random

std::string TTransformFeatureEffectsRandomMovePoints::ToFullString() const {
  // A MoveType outside 0 to 2 gives an empty text, in line with DoPerform, which does nothing for
  // it.
  switch (MoveType) {
    case 0: return Format("%s all (%d, %d)", {Caption(), MaxHorizontal, MaxVertical});
    case 1: return Format("%s on curve (%d, %d)", {Caption(), MaxHorizontal, MaxVertical});
    case 2: return Format("%s off curve (%d, %d)", {Caption(), MaxHorizontal, MaxVertical});
    default: return {};
  }
}

void TTransformFeatureEffectsRandomMovePoints::AppendXML(std::string& aText) const {
  AppendInteger(aText, "MoveType", MoveType);
  AppendInteger(aText, "MaxHorizontal", MaxHorizontal);
  AppendInteger(aText, "MaxVertical", MaxVertical);
}

void TTransformFeatureEffectsRandomMovePoints::ReadXMLProperty(const pugi::xml_node& aNode) {
  if (NameIs(aNode, "MoveType")) MoveType = ReadInteger(aNode);
  else if (NameIs(aNode, "MaxHorizontal")) MaxHorizontal = ReadInteger(aNode);
  else if (NameIs(aNode, "MaxVertical")) MaxVertical = ReadInteger(aNode);
  else RaiseUnknownProperty(aNode);
}

// Shifts the selected points of each path in place. The type is tested again here because
// ReadXMLProperty stores whatever integer the script holds.
void TTransformFeatureEffectsRandomMovePoints::DoPerform() {
  if (MoveType < 0 || MoveType > 2) return;
  // A negative maximum (only a script file can hold one) moves nothing.
  const int32_t maxX = std::max(MaxHorizontal, 0), maxY = std::max(MaxVertical, 0);
  TOutlineBase& outline = fGlyphLayer->Outline();
  TOutlineElements& elements = outline.Elements();
  bool changed = false;
  for (int32_t i = 0; i < elements.Count(); ++i) {
    // Elements that are not paths have no contour to move and are passed over.
    TOutlinePath* path = elements[i]->AsPath();
    if (!path) continue;
    TContour& contour = path->Contour();
    for (int32_t p = 0; p < contour.Count(); ++p) {
      TTrueTypePoint& point = *contour[p];
      if (MoveType == 1 && !point.OnCurve) continue;
      if (MoveType == 2 && point.OnCurve) continue;
      // Each moved point gets its own draw per axis, so neighbours shift independently and the
      // shape is distorted, not displaced as a whole. Subtracting half the maximum, 50 for 100,
      // lets the shift go either way.
      const int32_t dx = Random(maxX) - maxX / 2;
      const int32_t dy = Random(maxY) - maxY / 2;
      point.Coordinate.X += dx;
      point.Coordinate.Y += dy;
    }
    // The coordinates were written straight into the points, so the path has to be told, and after
    // the loop the outline as well.
    path->Changed();
    changed = true;
  }
  // A glyph without any path reports no change.
  if (changed) outline.Changed();
}

}  // namespace vc
