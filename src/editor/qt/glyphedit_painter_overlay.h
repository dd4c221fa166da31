#pragma once
// The pieces of the glyph painter's overlays that are plain values: the
// curvature comb of one segment, the ruler's step, the captions of the
// metric lines and the anchor labels with their overlap pass.

#include <QPointF>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/qt/glyphedit_painter.h"
#include "fontdata/font_data_types_records.h"
#include "layout/otlf_glyphanchors.h"
#include "model/metrics_settings.h"

namespace vc {

struct TContourSegment;
class TVariationMetrics;

// ---- curvature comb

// One sample of the comb in font units: the point on the curve and the tip
// of its tooth.
struct TCombTooth {
  TCoordinatePoint Base;
  TCoordinatePoint Tip;
};
// The 25 samples t = k / 24 of a quadratic or cubic segment (none for other
// kinds; samples where the curve does not move are dropped). The tooth is
// -10000 times the signed curvature along the left normal, clamped to
// 200 units either way.
std::vector<TCombTooth> CurvatureCombTeeth(const TContourSegment& aSegment);
// The comb's closed outline in canvas pixels (units to pixels as the
// painter converts them, rounded): the bases in order, then the tips in
// reverse; empty with fewer than two samples.
std::vector<QPointF> CurvatureCombPolygon(const TContourSegment& aSegment, double aScale, const TPointF& aOrigin);

// ---- rulers

// The labelled step of a ruler whose labels want aSpanPixels between them
// at aScaleFactor pixels per unit: 1, 2, 2.5, 5 or 10 times a power of ten,
// never below 10 units.
double RulerStep(double aSpanPixels, double aScaleFactor);
// The step index of aValue: round(10 v) / round(10 step), rounding halves
// to even, the division truncating.
int64_t RulerIndex(double aValue, double aStep);

// ---- metric-line captions

class TLineCaption {
public:
  TLineCaption(int32_t aYOrg, int32_t aYCanvas, const std::string& aCaption)
      : vYOrg(aYOrg), vYCanvas(aYCanvas), vCaption(aCaption) {}
  int32_t vYOrg;     // the line's Y in font units
  int32_t vYCanvas;  // its pixel Y
  std::string vCaption;
};

class TLineCaptions {
public:
  // A caption at a Y already listed joins it (" & "), keeping its pixel Y.
  void AddCaption(int32_t aYOrg, int32_t aYCanvas, const std::string& aCaption);
  // The first caption at aYOrg, or null.
  TLineCaption* ByY(int32_t aYOrg) const;
  // Highest line first.
  void SortM();
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TLineCaption& Items(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }

private:
  std::vector<std::unique_ptr<TLineCaption>> fItems;
};

// The captions of the shown lines (aLines) in their order: Windows ascent
// and descent, typo ascender and descender, then cap height, x-height and
// baseline, each the glyph's own value first (aGlyph, when its origin
// says so) and the font's unless it repeats the glyph's. aCanvasY gives
// the pixel Y of a font-unit Y.
void CollectMetricCaptions(TLineCaptions& aCaptions, TMetricReferenceLines aLines, const TVariationMetrics& aMetrics,
                           const TGlyphMetrics* aGlyph, const std::function<int32_t(int32_t)>& aCanvasY);

// ---- anchor labels

class TAnchorLabel {
public:
  TPoint vPointOrg{};  // where the label wants to be (left edge, vertical centre)
  TPoint vPointUse{};  // where it is drawn
  std::string vAnchorName;
  int32_t vTextWidth = 0;  // text width plus a margin
};
using TAnchorLabels = std::vector<std::unique_ptr<TAnchorLabel>>;

// The label of the anchor at aIndex of a set: the class name, " " and the
// index after the first, then " [Entry]", " [Exit]" or " [M]" by the kind.
std::string AnchorLabelText(const std::string& aClassName, int aIndex, TAnchorType aType);

// Every label back at its wanted place, the list sorted by Y then X, then
// one pass over neighbours: a label that overlaps the one before it (Y
// closer than aHeight and X closer than either's width) moves down by
// 1.25 aHeight (halves to even). The list is not sorted again.
void RepositionLabels(TAnchorLabels& aLabels, int32_t aHeight);

}  // namespace vc
