// The .glyphs writer's shapes: one dictionary per outline element (a path
// with its nodes, or a component with its placement), and the node text.

#include <cmath>

#include "fontdata/font_data_types_geometry.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "model/glyphcontainer.h"
#include "outline/outline_element.h"
#include "sources/glyphs_storage.h"
#include "variation/ds_location.h"

namespace vc {

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;

int32_t RoundHalfEven(double aValue) { return static_cast<int32_t>(std::nearbyint(aValue)); }

}  // namespace

void TNodeList::Assign(const TContour& aContour) {
  Clear();
  const char* curve = aContour.BezierCurve() == TBezierCurve::bcCubicCFF ? "c" : "q";
  fItems.reserve(static_cast<size_t>(aContour.Count()));
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    const TTrueTypePoint* point = aContour[i];
    std::string type;
    if (!point->OnCurve) type = "o";
    else if (aContour.PointBefore(i)->OnCurve) type = "l";
    else type = aContour.GetPointInfo(i).IsSmooth ? std::string(curve) + "s" : std::string(curve);
    fItems.push_back("(" + GlyphsFloatToStr(point->Coordinate.X) + "," + GlyphsFloatToStr(point->Coordinate.Y) + "," +
                     type + ")");
  }
}

void TGlyphsDictionaryShape::Decompose(const TOutlineElement& aOutlineElement) {
  const bool stroked = aOutlineElement.IsStroked();
  if (aOutlineElement.Mask() || stroked) {
    TGlyphsDictionaryBase* attr = AddPairDict("attr");
    const TStrokeAttrs& s = aOutlineElement.StrokeAttrs();
    if (stroked && s.Fill) attr->AddPair("fill", 1);
    if (stroked && s.CapEnd != TCapKind::ckButt) attr->AddPair("lineCapEnd", static_cast<int32_t>(s.CapEnd));
    if (stroked && s.CapStart != TCapKind::ckButt) attr->AddPair("lineCapStart", static_cast<int32_t>(s.CapStart));
    if (aOutlineElement.Mask()) attr->AddPair("mask", 1);
    if (stroked && s.Height != s.Width) attr->AddPair("strokeHeight", s.Height);
    if (stroked && s.Pos != 0) attr->AddPair("strokePos", s.Pos);
    if (stroked) attr->AddPair("strokeWidth", s.Width);
  }
  if (const TOutlinePath* path = aOutlineElement.AsPath()) AddPath(path->Contour());
  else if (const TOutlineComponent* component = aOutlineElement.AsComponent()) AddComponent(component->Component());
}

void TGlyphsDictionaryShape::AddPath(const TContour& aContour) {
  if (!aContour.Closed()) AddPair("closed", 0);
  Add(std::make_unique<TGlyphsStorageNodes>("nodes"))->Nodes().Assign(aContour);
}

void TGlyphsDictionaryShape::AddComponent(const TCompositeMember& aMember) {
  double tx = 0, ty = 0, sx = 1, sy = 1, rotation = 0, skew = 0;
  DecomposeMatrix(aMember.GetMatrix(), tx, ty, sx, sy, rotation, skew);
  if (rotation != 0) AddPair("angle", rotation * kRadiansToDegrees);
  const int32_t x = RoundHalfEven(tx), y = RoundHalfEven(ty);
  if (x != 0 || y != 0) AddTuple2("pos", x, y);
  if (!SameValueE7(sx, 1) || !SameValueE7(sy, 1)) AddTuple2("scale", sx, sy);
  IComponentGlyph* glyph = aMember.GetGlyph();
  if (aMember.HasSmartCoordinates() && glyph && glyph->IsSmartComponent()) {
    if (const auto* container = dynamic_cast<const TGlyphContainer*>(glyph)) {
      TGlyphsDictionaryBase* piece = AddPairDict("piece");
      const TVarCoordinates& coordinates = aMember.SmartCoordinates();
      const TSmartAxes& axes = container->SmartAxes();
      for (int i = 0; i < axes.Count() && i < coordinates.Count(); ++i)
        piece->AddPair(axes.Items(i).Name(), static_cast<double>(coordinates[i]));
    }
  }
  AddPair("ref", glyph ? glyph->GlyphName() : std::string());
}

}  // namespace vc
