// The transform operations on real glyphs and on small boxes: outline maps
// against fontTools, the metric rules, the effects and joining contours.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "geometry/contour.h"
#include "geometry/contour_segment.h"
#include "layout/otlf_glyphanchors.h"
#include "model/box_glyph_font.h"
#include "model/glyphcontainer.h"
#include "outline/outline_base.h"
#include "geometry/composite_member.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "tools/transform_features_effects.h"
#include "tools/transform_features_metrics.h"
#include "tools/transform_features_outline.h"
#include "support/requires.h"

namespace vc {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";

// Gathers points in element order, then point order, on-curve and off-curve alike. Elements that
// are not paths, such as components, are skipped. Callers compare two results index by index, so
// this order has to stay stable.
std::vector<TCoordinatePoint> PathPoints(TOutlineBase& aOutline) {
  std::vector<TCoordinatePoint> points;
  TOutlineElements& elements = aOutline.Elements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (TOutlinePath* path = elements[i]->AsPath())
      for (int32_t p = 0; p < path->Contour().Count(); ++p) points.push_back(path->Contour()[p]->Coordinate);
  return points;
}

// Twice the signed area of the triangle from the origin through a and b, positive when a to b
// turns counter-clockwise with y up.
double Cross(const TCoordinatePoint& a, const TCoordinatePoint& b) { return a.X * b.Y - b.X * a.Y; }

// Signed area enclosed by the path contours: exact for lines and quadratic
// curves, cubic curves flattened finely.
double EnclosedArea(TOutlineBase& aOutline) {
  // Holds twice the area until the return. For a box of x 100 ... 200 and y 0 ... 500, walked
  // counter-clockwise, the sides add 0, 100000, 50000 and -50000, and half of that sum is 50000 =
  // 100 * 500.
  double area = 0;
  TOutlineElements& elements = aOutline.Elements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (TOutlinePath* path = elements[i]->AsPath())
      path->Contour().IterateSegments(
          [&](const TContourSegment& s, void*, bool&) {
            switch (s.SegmentType) {
              case TSegmentType::stLine: area += Cross(s.GetPoint1(), s.GetPoint2()); break;
              case TSegmentType::stQuadratic:
                // Twice the area swept from the origin along the curve. With the control point
                // halfway along the chord, each of the first two terms equals the chord's cross
                // product, and the whole reduces to the line case above.
                area += (2 * Cross(s.GetPoint1(), s.GetPoint2()) + 2 * Cross(s.GetPoint2(), s.GetPoint3()) +
                         Cross(s.GetPoint1(), s.GetPoint3())) /
                        3;
                break;
              case TSegmentType::stCubic: {
                const TCoordinatePoint p[4] = {s.GetPoint1(), s.GetPoint2(), s.GetPoint3(), s.GetPoint4()};
                TCoordinatePoint last = p[0];
                // Sums 256 chords. At k = 256, u is 0 and q is exactly p[3], so the chords join up
                // with the next segment and the contour stays closed.
                for (int k = 1; k <= 256; ++k) {
                  const double t = k / 256.0, u = 1 - t;
                  const TCoordinatePoint q{u * u * u * p[0].X + 3 * u * u * t * p[1].X + 3 * u * t * t * p[2].X +
                                               t * t * t * p[3].X,
                                           u * u * u * p[0].Y + 3 * u * u * t * p[1].Y + 3 * u * t * t * p[2].Y +
                                               t * t * t * p[3].Y};
                  area += Cross(last, q);
                  last = q;
                }
                break;
              }
              default: break;
            }
          },
          nullptr);
  // Contours that wind the opposite way subtract, so a hole reduces the result. The sign depends
  // on direction, which is why tests take the absolute value.
  return area / 2;
}

class ImportedFonts : public ::testing::Test {
protected:
  // Runs once, before the first test of the suite, not before each test.
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  std::unique_ptr<TFontContainer> Import(const std::string& aPath) {
    auto font = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(font.get());
    // Glyph names must stay as they are in the font file, because the oracle's lines are matched
    // to glyphs by name.
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(aPath);
    // The font is handed back with an update still open. The export test closes all pending
    // updates before it writes the file.
    font->BeginUpdate();
    return font;
  }
};

// Each simple glyph goes through the oracle's chain of operations; after
// every step its points are the oracle's map of the original points.
TEST_F(ImportedFonts, OutlineOperationsMatchFontTools) {
  for (const char* path : {kDejaVuSans, kCantarell}) {
    SCOPED_TRACE(path);
    VC_REQUIRE_FILE(path);
    const testing::TOracleResult oracle = testing::RunOracleCached("tools/oracle/transform_ops.py", {path});
    ASSERT_EQ(oracle.Status, 0);
    // Glyph name to its coefficients: six numbers per step, the steps one after another. Steps
    // about a corner depend on the glyph's own box, so each glyph needs its own maps.
    std::map<std::string, std::vector<double>> maps;
    for (const std::string& line : oracle.Lines()) {
      std::istringstream in(line);
      std::string name;
      in >> name;
      std::vector<double>& v = maps[name];
      for (double d; in >> d;) v.push_back(d);
      // Eight steps of six numbers make 48. A name that came twice would append to the same
      // vector, reach 96 and fail here.
      ASSERT_EQ(v.size(), 48u) << name;
    }
    auto font = Import(path);
    // The order must match the oracle's, since step k reads the k-th group of six numbers. Adding,
    // removing or moving a step means changing the script and the 48 above as well.
    std::vector<std::unique_ptr<TBaseTransformFeature>> steps;
    auto move = std::make_unique<TTransformFeatureOutlineMove>();
    move->Horizontal = 30;
    move->Vertical = -20;
    steps.push_back(std::move(move));
    auto scaleCorner = std::make_unique<TTransformFeatureOutlineScale>();
    // AroundType selects the fixed point: 1 goes with AroundCorner, 2 with AroundXPos and
    // AroundYPos.
    scaleCorner->AroundType = 1;
    scaleCorner->AroundCorner = static_cast<int32_t>(TCornerKind::ckRightTop);
    scaleCorner->Horizontal = 90;
    scaleCorner->Vertical = 110;
    steps.push_back(std::move(scaleCorner));
    auto scaleFixed = std::make_unique<TTransformFeatureOutlineScale>();
    scaleFixed->AroundType = 2;
    scaleFixed->AroundXPos = 100;
    scaleFixed->AroundYPos = 200;
    // Percentages: about (100, 200), the point (200, 400) goes to (100 + 1.5 * 100, 200 + 0.5 *
    // 200) = (250, 300).
    scaleFixed->Horizontal = 150;
    scaleFixed->Vertical = 50;
    steps.push_back(std::move(scaleFixed));
    auto rotateFixed = std::make_unique<TTransformFeatureOutlineRotate>();
    rotateFixed->AroundType = 2;
    rotateFixed->AroundXPos = 100;
    rotateFixed->AroundYPos = 200;
    rotateFixed->Angle = 30;
    steps.push_back(std::move(rotateFixed));
    auto rotateCorner = std::make_unique<TTransformFeatureOutlineRotate>();
    rotateCorner->AroundType = 1;
    rotateCorner->AroundCorner = static_cast<int32_t>(TCornerKind::ckLeftBottom);
    rotateCorner->Angle = 15;
    steps.push_back(std::move(rotateCorner));
    auto skew = std::make_unique<TTransformFeatureOutlineSkew>();
    skew->AroundType = 1;
    skew->AroundCorner = static_cast<int32_t>(TCornerKind::ckMiddle);
    skew->SetHorizontal(10);
    skew->SetVertical(5);
    steps.push_back(std::move(skew));
    steps.push_back(std::make_unique<TTransformFeatureOutlineMirror>());
    steps.push_back(std::make_unique<TTransformFeatureEffectsItalic>());

    // Original is copied before any step runs, because every map starts from the imported points
    // and not from the previous step's result. Maps points into the map above, which is not
    // changed after this.
    struct TGlyphCase {
      int32_t Index;
      const std::vector<double>* Maps;
      std::vector<TCoordinatePoint> Original;
    };
    std::vector<TGlyphCase> glyphs;
    for (int32_t g = 0; g < font->Count(); ++g) {
      auto it = maps.find(font->Items(g)->Name());
      if (it == maps.end()) continue;
      glyphs.push_back({g, &it->second, PathPoints(*font->Items(g)->MainOutline())});
    }
    // Font glyphs the oracle does not list are passed over, but a listed name that the font lacks
    // makes the counts differ.
    ASSERT_EQ(glyphs.size(), maps.size());
    for (size_t k = 0; k < steps.size(); ++k) {
      // Counted afresh for each step. After five failures the points of further glyphs are no
      // longer compared, yet the step is still performed on them, so that the next step starts
      // from the right outlines.
      int failures = 0;
      for (TGlyphCase& gc : glyphs) {
        steps[k]->Perform(*font, gc.Index);
        TOutlineBase& outline = *font->Items(gc.Index)->MainOutline();
        // Moving points must drop the hinting data, which was made for the old outline.
        EXPECT_FALSE(outline.HasHintingData());
        const std::vector<TCoordinatePoint> now = PathPoints(outline);
        // The operations may move points but not add or remove any; the comparison below pairs
        // them by index.
        ASSERT_EQ(now.size(), gc.Original.size());
        // For k = 2 the group is numbers 12 ... 17.
        const double* m = gc.Maps->data() + 6 * k;
        for (size_t p = 0; p < now.size() && failures < 5; ++p) {
          const TCoordinatePoint& o = gc.Original[p];
          // The six numbers are a, b, c, d, e, f with x' = a*x + c*y + e and y' = b*x + d*y + f. A
          // plain move by (30, -20) reads 1, 0, 0, 1, 30, -20.
          const double x = m[0] * o.X + m[2] * o.Y + m[4], y = m[1] * o.X + m[3] * o.Y + m[5];
          if (std::abs(now[p].X - x) > 1e-6 || std::abs(now[p].Y - y) > 1e-6) {
            ADD_FAILURE() << steps[k]->ToFullString() << " of " << font->Items(gc.Index)->Name() << " point " << p
                          << ": " << now[p].X << "," << now[p].Y << " expected " << x << "," << y;
            ++failures;
            // One report per glyph and step is enough, as a wrong map usually shifts all of its
            // points.
            break;
          }
        }
      }
    }
  }
}

// A whole-font rotate and skew: components keep their offsets and
// matrices (the anchors' turn is BoxGlyphs.RotateTurnsTheGlyphsAnchors).
TEST_F(ImportedFonts, RotateAndSkewLeaveEveryComponentAsItWas) {
  VC_REQUIRE_FILE(kDejaVuSans);
  auto font = Import(kDejaVuSans);
  auto components = [&] {
    std::vector<std::array<double, 6>> all;
    for (int32_t g = 0; g < font->Count(); ++g) {
      TOutlineElements& e = font->Items(g)->MainOutline()->Elements();
      for (int32_t i = 0; i < e.Count(); ++i)
        if (TOutlineComponent* c = e[i]->AsComponent()) {
          // Takes the two linear columns and the offset of the 3 x 3 matrix; entries 2, 5 and 8
          // are left out.
          const TCM m = c->Component().GetMatrix();
          all.push_back({m[0], m[1], m[3], m[4], m[6], m[7]});
        }
    }
    return all;
  };
  const auto before = components();
  // Guards against an empty pass: with no components found, the comparison at the end would
  // succeed without testing anything.
  ASSERT_GT(before.size(), 500u);
  TTransformFeatureOutlineRotate rotate;
  rotate.Angle = 20;
  TTransformFeatureOutlineSkew skew;
  skew.SetHorizontal(12);
  for (int32_t g = 0; g < font->Count(); ++g) {
    rotate.Perform(*font, g);
    skew.Perform(*font, g);
  }
  // Compared exactly, without a tolerance: the matrices have to be left alone, not turned and
  // turned back.
  EXPECT_EQ(components(), before);
}

class BoxGlyphs : public testing::BoxGlyphFont {
protected:
  TOutlineMetrics& Metrics(TGlyphContainer* aGlyph) { return *aGlyph->DefaultMetrics(); }
  // A box glyph with the given bearings and ink width 100.
  TGlyphContainer* Spaced(int32_t aLSB, int32_t aRSB, int32_t aInk = 100) {
    // The advance is the sum of the three parts. Spaced(50, 70) gives an advance of 220 and a box
    // of x 50 ... 150, y 0 ... 500. The counter keeps glyph names distinct within a test.
    return Glyph("g" + std::to_string(++fCount), -1, aLSB + aInk + aRSB, aLSB, 0, aLSB + aInk, 500);
  }
  // Joins the three numbers into one string, so a single comparison checks them all and a failure
  // shows them together, for example "20/70/190".
  std::string Bearings(TGlyphContainer* aGlyph) {
    TOutlineMetrics& m = Metrics(aGlyph);
    return std::to_string(m.IntValueLSB()) + "/" + std::to_string(m.IntValueRSB()) + "/" +
           std::to_string(m.IntValueAW());
  }
  int fCount = 0;
};

TEST_F(BoxGlyphs, MetricRules) {
  struct Case {
    const char* name;
    int32_t lsb, rsb, ink;
    // A factory rather than a feature, so each case performs on a newly built object with its
    // defaults intact.
    std::function<std::unique_ptr<TBaseTransformFeature>()> make;
    const char* after;  // LSB/RSB/AW
  };
  auto width = [](int32_t aType, double aWidth, int32_t aAdjust) {
    // Captures by value, because the returned closure is called long after the arguments of this
    // call are gone.
    return [=] {
      auto f = std::make_unique<TTransformFeatureMetricsWidth>();
      // As the cases show, type 0 sets the width, 1 adds to it, 2 subtracts and 3 takes a
      // percentage. Type 7 ends with a width of 0: 500 units are removed, 250 from each side, and
      // 200 becomes -50.
      f->WidthType = aType;
      f->Width = aWidth;
      // 0 spreads the change over both sides, 1 puts it on the left and 2 on the right; 9 leaves
      // the glyph unchanged. An odd unit goes to the right: from 500 to 501, 200/200 becomes
      // 200/201.
      f->Adjust = aAdjust;
      return std::unique_ptr<TBaseTransformFeature>(std::move(f));
    };
  };
  auto bearings = [](int32_t lt, int32_t lv, int32_t rt, int32_t rv) {
    return [=] {
      auto f = std::make_unique<TTransformFeatureMetricsBearings>();
      // The types are 0 set, 1 increase, 2 decrease, 3 keep and 4 percentage. With 150 % on the
      // left and 5 more on the right, 25/30 becomes 37.5, rounded to 38, and 35, so the advance is
      // 38 + 100 + 35 = 173.
      f->LeftSideType = lt;
      f->LeftSideValue = lv;
      f->RightSideType = rt;
      f->RightSideValue = rv;
      return std::unique_ptr<TBaseTransformFeature>(std::move(f));
    };
  };
  auto scale = [](double aH, bool aPreserve) {
    return [=] {
      auto f = std::make_unique<TTransformFeatureOutlineScale>();
      f->AroundType = 2;
      f->Horizontal = aH;
      f->Vertical = 100;
      // When false the bearings scale with the ink: 25 and 75 at 50 % are 12.5 and 37.5, which
      // round to the even 12 and 38. When true only the ink shrinks, and 25 + 50 + 75 gives 150.
      f->PreserveBearings = aPreserve;
      return std::unique_ptr<TBaseTransformFeature>(std::move(f));
    };
  };
  // Expected values follow from advance = LSB + ink + RSB. Decreasing 120 by 5000 stops at 0, so
  // the right bearing is 0 - 10 - 100 = -110. Centring keeps the advance and halves towards zero
  // on the left: a sum of 31 gives 15/16, and -11 gives -5/-6.
  const Case cases[] = {
      {"width 50 % of 601", 0, 501, 100, width(3, 50, 2), "0/200/300"},
      {"width decreased below 0", 10, 10, 100, width(2, 5000, 2), "10/-110/0"},
      {"width 501 on both sides of 500", 200, 200, 100, width(0, 501, 0), "200/201/501"},
      {"width grows on the left", 200, 200, 100, width(1, 30, 1), "230/200/530"},
      {"width type 7", 200, 200, 100, width(7, 30, 0), "-50/-50/0"},
      {"width with another adjust", 200, 200, 100, width(0, 30, 9), "200/200/500"},
      {"bearings kept", 25, 30, 100, bearings(3, 99, 3, 99), "25/30/155"},
      {"bearings percentage", 25, 30, 100, bearings(4, 150, 1, 5), "38/35/173"},
      {"bearings set and decreased", 25, 30, 100, bearings(0, 40, 2, 10), "40/20/160"},
      {"centre odd sum", 10, 21, 100, [] { return std::make_unique<TTransformFeatureMetricsCenterGlyph>(); },
       "15/16/131"},
      {"centre negative odd sum", -10, -1, 100, [] { return std::make_unique<TTransformFeatureMetricsCenterGlyph>(); },
       "-5/-6/89"},
      {"scale 50 % bearings", 50, 70, 100, scale(50, false), "25/35/110"},
      {"scale 50 % halves to even", 25, 75, 100, scale(50, false), "12/38/100"},
      {"scale preserving bearings", 25, 75, 100, scale(50, true), "25/75/150"},
      {"mirror exchanges bearings", 20, 70, 100, [] { return std::make_unique<TTransformFeatureOutlineMirror>(); },
       "70/20/190"},
      {"mirror off", 20, 70, 100,
       [] {
         // The case before this one relies on the default, which mirrors horizontally.
         auto f = std::make_unique<TTransformFeatureOutlineMirror>();
         f->Horizontal = false;
         return std::unique_ptr<TBaseTransformFeature>(std::move(f));
       },
       "20/70/190"},
      {"left side bearing changes nothing", 20, 70, 100,
       [] { return std::make_unique<TTransformFeatureMetricsLeftSideBearing>(); }, "20/70/190"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGlyphContainer* g = Spaced(c.lsb, c.rsb, c.ink);
    c.make()->Perform(fFont, g->GlyphIndex());
    EXPECT_EQ(Bearings(g), c.after);
  }
}

TEST_F(BoxGlyphs, ReferencePointsAndPosition) {
  // Centre of the bearings: x = (50 + 51) / 2; a half turn maps x to 101 - x.
  TGlyphContainer* g = Spaced(50, 51);
  TTransformFeatureOutlineRotate half;
  half.Angle = 180;
  half.Perform(fFont, g->GlyphIndex());
  // The ink 50 ... 150 turns into -49 ... 51.
  EXPECT_NEAR(g->MainOutline()->BoundingBoxInk().Left, 101 - 150, 1e-9);
  // Another reference type turns about the origin: (100, 0) -> (0, -100).
  TGlyphContainer* box = Glyph("box", -1, 300, 100, 0, 200, 10);
  TTransformFeatureOutlineRotate quarter;
  quarter.Angle = 90;
  quarter.AroundType = 7;
  quarter.Perform(fFont, box->GlyphIndex());
  const TDoubleRect& r = box->MainOutline()->BoundingBoxInk();
  // Positive angles turn clockwise: (x, y) goes to (y, -x). The box of x 100 ... 200 and y 0 ...
  // 10 therefore lands on x 0 ... 10 and y -200 ... -100.
  EXPECT_NEAR(r.Left, 0, 1e-9);
  EXPECT_NEAR(r.Right, 10, 1e-9);
  EXPECT_NEAR(r.Top, -200, 1e-9);  // the box's lowest y
  EXPECT_NEAR(r.Bottom, -100, 1e-9);
  // Position, horizontal only: the right-top corner's x becomes 500.
  TGlyphContainer* p = Spaced(20, 20);
  TTransformFeatureOutlinePosition position;
  position.Coverage = 1;
  position.AroundCorner = static_cast<int32_t>(TCornerKind::ckRightTop);
  position.Horizontal = 500;
  position.Vertical = 999;
  position.Perform(fFont, p->GlyphIndex());
  // The box 20 ... 120 moves by 380 as a whole. The advance stays at 20 + 100 + 20 = 140, so a
  // position change does not touch the width.
  EXPECT_EQ(p->MainOutline()->BoundingBoxInk().Right, 500);
  EXPECT_EQ(p->MainOutline()->BoundingBoxInk().Left, 400);
  EXPECT_EQ(Metrics(p).IntValueAW(), 140);
}

TEST_F(BoxGlyphs, RotateTurnsTheGlyphsAnchors) {
  TGlyphContainer* base = Glyph("base", -1, 600, 100, 0, 500, 500);
  TAnchorClass* top = fFont.FeatureSet().AnchorClasses().ForceClass("top");
  TOTGPOSAnchor* anchor = fFont.FeatureSet().Anchors().ForceAnchor(base, top, false, 0, &Master());
  anchor->SetXCoord(300);
  anchor->SetYCoord(700);
  TTransformFeatureOutlineRotate rotate;
  rotate.Angle = 90;
  rotate.AroundType = 2;
  rotate.Perform(fFont, base->GlyphIndex());
  // Looked up again, so the check reads what the feature set holds after the rotation and not the
  // earlier pointer.
  anchor = fFont.FeatureSet().Anchors().FindAnchor(base, top, false, 0, &Master());
  ASSERT_NE(anchor, nullptr);
  // The same clockwise quarter turn about the origin as for outlines: (300, 700) goes to (700,
  // -300).
  EXPECT_EQ(anchor->XCoord(), 700);
  EXPECT_EQ(anchor->YCoord(), -300);
}

TEST_F(BoxGlyphs, Effects) {
  // Italic: a point at half the cap height keeps its x.
  const int32_t h = Master().Metrics().f_cpht / 2;
  TGlyphContainer* italic = Glyph("i", -1, 300, 100, h, 200, h + 100);
  TTransformFeatureEffectsItalic slant;
  slant.Perform(fFont, italic->GlyphIndex());
  const TDoubleRect& r = italic->MainOutline()->BoundingBoxInk();
  EXPECT_NEAR(r.Left, 100, 1e-9);
  // The top edge lies 100 above the fixed height, so at the default 12 degrees it shifts by 100 *
  // tan(12°), about 21.26, while the bottom edge stays put.
  EXPECT_NEAR(r.Right, 200 + 100 * std::tan(12 * M_PI / 180), 1e-9);
  TGlyphContainer* kept = Spaced(30, 40);
  slant.PreserveBearings = true;
  slant.Perform(fFont, kept->GlyphIndex());
  // Slanting a box 500 high widens its ink by about 106, yet both bearings have to come out as
  // they were.
  EXPECT_EQ(Metrics(kept).IntValueLSB(), 30);
  EXPECT_EQ(Metrics(kept).IntValueRSB(), 40);

  // Thin (10, 10) is Bold (-10, -10).
  TGlyphContainer* thin = Spaced(50, 50);
  TGlyphContainer* bold = Spaced(50, 50);
  TTransformFeatureEffectsThin thinner;
  thinner.Perform(fFont, thin->GlyphIndex());
  TTransformFeatureEffectsBold negative;
  negative.Horizontal = -10;
  negative.Vertical = -10;
  negative.Perform(fFont, bold->GlyphIndex());
  EXPECT_EQ(PathPoints(*thin->MainOutline()).size(), PathPoints(*bold->MainOutline()).size());
  const auto a = PathPoints(*thin->MainOutline()), b = PathPoints(*bold->MainOutline());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].X, b[i].X, 1e-9);
    EXPECT_NEAR(a[i].Y, b[i].Y, 1e-9);
  }
  // Ten units come off each side: 100 - 2 * 10.
  EXPECT_NEAR(thin->MainOutline()->BoundingBoxInk().GetWidth(), 80, 1e-6);

  // Hollow 30/31: a ring, the copy grown and the contour shrunk by 15.
  TGlyphContainer* hollow = Spaced(100, 100);
  TTransformFeatureEffectsHollow ring;
  ring.Vertical = 31;
  ring.Perform(fFont, hollow->GlyphIndex());
  TOutlineElements& e = hollow->MainOutline()->Elements();
  ASSERT_EQ(e.Count(), 2);
  // Half of 30 is added on each side: 100 + 2 * 15.
  EXPECT_NEAR(hollow->MainOutline()->BoundingBoxInk().GetWidth(), 130, 1e-6);
  // 31 is halved to a whole 15, so the height is 500 + 30 and not 531.
  EXPECT_NEAR(hollow->MainOutline()->BoundingBoxInk().GetHeight(), 530, 1e-6);

  // Inverse of an empty glyph: one box over the advance and the clipping box.
  Master().Metrics().f_hcla = 900;
  Master().Metrics().f_hcld = -250;
  TGlyphContainer* empty = Glyph("e", -1, 500);
  TTransformFeatureEffectsInverse inverse;
  inverse.Perform(fFont, empty->GlyphIndex());
  const TDoubleRect& box = empty->MainOutline()->BoundingBoxInk();
  // The box reaches 2 units past the advance on both sides: -2 ... 502 for an advance of 500.
  EXPECT_EQ(box.Left, -2);
  EXPECT_EQ(box.Right, 502);
  EXPECT_EQ(box.Top, -250);
  EXPECT_EQ(box.Bottom, 900);
  // Inverse of a box: the area is the big box's less the glyph's.
  TGlyphContainer* inked = Spaced(100, 100);
  const double ink = EnclosedArea(*inked->MainOutline());
  inverse.Perform(fFont, inked->GlyphIndex());
  // The advance of 300 plus 2 units on each side gives 304, and the height is 900 + 250 = 1150.
  // That makes 349600, and less the ink of 50000 about 299600 remains. The sum only comes out so
  // if the box and the glyph's contour wind in opposite directions.
  const double big = 304.0 * (Master().Metrics().f_hcla - Master().Metrics().f_hcld);
  EXPECT_NEAR(std::abs(EnclosedArea(*inked->MainOutline())), big - std::abs(ink), 1);
}

TEST_F(BoxGlyphs, RandomPointMovement) {
  // 2,500 boxes of four points, seeded: every offset in -50 ... 49, both
  // ends reached; on-curve only moves no control point.
  std::mt19937_64 engine(7);
  TTransformFeatureEffectsRandomMovePoints random;
  random.SetRandomEngine(&engine);
  int low = 0, high = 0;
  for (int i = 0; i < 2500; ++i) {
    TGlyphContainer* g = Glyph("r" + std::to_string(i), -1, 600, 100, 100, 500, 500);
    random.Perform(fFont, g->GlyphIndex());
    for (const TCoordinatePoint& p : PathPoints(*g->MainOutline())) {
      // Recovers the offset without storing the original points: corners lie at 100 or 500 and
      // move by at most 50, so comparing with 300 tells which one a coordinate came from.
      for (const double d : {p.X - (p.X < 300 ? 100 : 500), p.Y - (p.Y < 300 ? 100 : 500)}) {
        ASSERT_GE(d, -50);
        ASSERT_LE(d, 49);
        low += d == -50;
        high += d == 49;
      }
    }
  }
  // 2,500 boxes with 8 coordinates each give 20,000 offsets; spread evenly over 100 values, each
  // end would come up about 200 times.
  EXPECT_GT(low, 0);
  EXPECT_GT(high, 0);
  TGlyphContainer* curve = Glyph("curve", -1, 600, 100, 100, 500, 500);
  TContour& c = curve->MainOutline()->Elements()[0]->AsPath()->Contour();
  c[1]->OnCurve = false;
  // A copy, since the point itself is what the feature might change.
  const TCoordinatePoint control = c[1]->Coordinate;
  random.MoveType = 1;
  random.Perform(fFont, curve->GlyphIndex());
  EXPECT_EQ(c[1]->Coordinate.X, control.X);
  EXPECT_EQ(c[1]->Coordinate.Y, control.Y);
  random.MoveType = 0;
  // A limit of 1 leaves no offset but 0, and a negative limit must not move anything either.
  random.MaxHorizontal = 1;
  random.MaxVertical = -4;
  const auto before = PathPoints(*curve->MainOutline());
  random.Perform(fFont, curve->GlyphIndex());
  const auto after = PathPoints(*curve->MainOutline());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].X, before[i].X);
    EXPECT_EQ(after[i].Y, before[i].Y);
  }
}

TEST_F(BoxGlyphs, OnOffCurveAndTargets) {
  TGlyphContainer* q = Glyph("q", -1, 600, 100, 100, 500, 500);
  TTransformFeatureOutlineOnOffCurve off;
  off.Perform(fFont, q->GlyphIndex());
  for (int32_t p = 0; p < 4; ++p) EXPECT_FALSE(q->MainOutline()->Elements()[0]->AsPath()->Contour()[p]->OnCurve);
  // A cubic contour is skipped when setting points off the curve.
  TGlyphContainer* cubic = Glyph("cubic", -1, 600);
  // The points start on the curve, so the check below can tell a skipped contour from a changed
  // one.
  auto contour = std::make_unique<TContour>(TBezierCurve::bcCubicCFF);
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, 100.0}, {100.0, 100.0}}) contour->AddNewPointDouble(x, y, true);
  cubic->MainOutline()->Elements().AddPath(std::move(contour));
  off.Perform(fFont, cubic->GlyphIndex());
  EXPECT_TRUE(cubic->MainOutline()->Elements()[0]->AsPath()->Contour()[0]->OnCurve);

  // Targets that change nothing.
  TGlyphContainer* g = Spaced(10, 10);
  TTransformFeatureOutlineMove move;
  move.Horizontal = 50;
  move.Perform(fFont, g->GlyphIndex(), &Master(), TSelectionTarget::stGlyphs);
  move.Perform(fFont, g->GlyphIndex(), nullptr, TSelectionTarget::stActiveLayer);
  // Neither call may act: the first has a target that is not a layer, the second asks for the
  // active layer without naming a master.
  EXPECT_EQ(g->MainOutline()->BoundingBoxInk().Left, 10);
  move.Perform(fFont, g->GlyphIndex(), &Master(), TSelectionTarget::stActiveLayer);
  EXPECT_EQ(g->MainOutline()->BoundingBoxInk().Left, 60);
  // With the master hidden, the visible-layers target has nothing to move, and the left edge stays
  // at 60.
  Master().SetVisible(false);
  move.Perform(fFont, g->GlyphIndex(), nullptr, TSelectionTarget::stVisibleLayers);
  EXPECT_EQ(g->MainOutline()->BoundingBoxInk().Left, 60);
  // An index beyond the font's glyphs is reported by an exception, not ignored.
  EXPECT_THROW(move.Perform(fFont, 9999), Exception);
}

TEST_F(ImportedFonts, BearingsOverAFontExportAsFontToolsReadsThem) {
  VC_REQUIRE_FILE(kDejaVuSans);
  auto font = Import(kDejaVuSans);
  TTransformFeatureMetricsBearings bearings;
  bearings.LeftSideValue = 40;
  bearings.RightSideValue = 40;
  // Goes through all glyphs, composites included, so changing a base glyph must not upset the
  // bearings of glyphs built from it, whichever is handled first.
  for (int32_t g = 0; g < font->Count(); ++g) bearings.Perform(*font, g);
  while (font->IsUpdating()) font->EndUpdate(false);
  testing::TTempFolder folder;
  TCustomTTFExportOptions options;
  TOpenTypeExporter exporter(*font, options, nullptr);
  exporter.ExportToFile(folder.Path() + "/Bearings.ttf");
  // Runs the script directly and not through the cached call, because its input is a file written
  // by this very run.
  EXPECT_EQ(testing::RunOracle("tools/oracle/check_bearings.py", {folder.Path() + "/Bearings.ttf", "40"}).Output,
            "ok\n");
}

// Joining the decomposed, overlapping composites of DejaVu Sans Bold gives
// FontForge's union: the same contour count and area within 0.1 %.
TEST_F(ImportedFonts, JoinContoursMatchesFontForge) {
  VC_REQUIRE_FILE(kDejaVuSansBold);
  const testing::TOracleResult oracle = testing::RunOracleCached("tools/oracle/remove_overlap.py", {kDejaVuSansBold});
  ASSERT_EQ(oracle.Status, 0);
  auto font = Import(kDejaVuSansBold);
  TTransformFeatureOutlineJoinContours join;
  int checked = 0;
  for (const std::string& line : oracle.Lines()) {
    std::istringstream in(line);
    std::string name;
    int contours = 0;
    double area = 0;
    in >> name >> contours >> area;
    TGlyphContainer* glyph = nullptr;
    ASSERT_TRUE(font->GlyphByName(name, glyph)) << name;
    TGlyphLayerMaster* layer = glyph->Layers()->FindByLayer(font->FontMasters().DefaultMaster());
    ASSERT_NE(layer, nullptr);
    // Components have to become paths first: EnclosedArea counts only paths, so a component would
    // be missing from the measured area.
    layer->Decompose();
    join.PerformGlyphLayer(*font, *glyph, *layer);
    TOutlineBase& outline = *glyph->MainOutline();
    EXPECT_EQ(outline.NumberOfContours(), contours) << name;
    // The tolerance grows with the glyph: an area of 500000 may differ by 500. An overlap left in
    // place would be counted twice and show up here.
    EXPECT_NEAR(std::abs(EnclosedArea(outline)), area, area * 0.001) << name;
    ++checked;
  }
  // Keeps the test from passing when the oracle returns few or no lines.
  EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace vc
