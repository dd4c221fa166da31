#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "geometry/contour_smooth_thickness.h"
#include "geometry/region_oracle.h"

namespace vc {
namespace {

using Q = TBezierCurve;
using F = TTrueTypePointFlag;

struct Pt {
  double x, y;
  bool on;
};

std::unique_ptr<TContour> Make(TBezierCurve aKind, std::initializer_list<Pt> aPoints, bool aClosed = true) {
  auto c = std::make_unique<TContour>(aKind);
  for (const Pt& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  c->SetClosed(aClosed);
  return c;
}

void ExpectPoints(const TContour& c, std::initializer_list<Pt> aPoints, double eps = 1e-6) {
  ASSERT_EQ(c.Count(), static_cast<int32_t>(aPoints.size()));
  int32_t i = 0;
  for (const Pt& p : aPoints) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(c.Items(i)->Coordinate.X, p.x, eps);
    EXPECT_NEAR(c.Items(i)->Coordinate.Y, p.y, eps);
    EXPECT_EQ(c.Items(i)->OnCurve, p.on);
    ++i;
  }
}

void ExpectFinite(const TContour& c) {
  for (const TTrueTypePoint* p : c) {
    ASSERT_TRUE(std::isfinite(p->Coordinate.X) && std::isfinite(p->Coordinate.Y))
        << p->Coordinate.X << ", " << p->Coordinate.Y;
  }
}

// ---- real glyphs

struct TGlyph {
  std::string Font, Name;
  TBezierCurve Kind;
  std::vector<std::unique_ptr<TContour>> Contours;
};

std::vector<TGlyph> LoadGlyphs() {
  std::ifstream in(std::string(VC_TEST_DATA_DIR) + "/geometry_contours.json");
  const nlohmann::json data = nlohmann::json::parse(in);
  std::vector<TGlyph> glyphs;
  for (const auto& g : data) {
    TGlyph glyph{g.at("font"), g.at("glyph"), g.at("kind") == "cubic" ? Q::bcCubicCFF : Q::bcQuadraticTTF, {}};
    for (const auto& contour : g.at("contours")) {
      auto c = std::make_unique<TContour>(glyph.Kind);
      for (const auto& p : contour) c->AddNewPointDouble(p[0].get<double>(), p[1].get<double>(), p[2].get<bool>());
      glyph.Contours.push_back(std::move(c));
    }
    glyphs.push_back(std::move(glyph));
  }
  return glyphs;
}

const TGlyph& Find(const std::vector<TGlyph>& aGlyphs, const std::string& aFont, const std::string& aName) {
  for (const auto& g : aGlyphs)
    if (g.Font == aFont && g.Name == aName) return g;
  throw std::runtime_error("no glyph " + aName);
}

oracle::TFlatShape Flatten(const std::vector<std::unique_ptr<TContour>>& aContours) {
  std::vector<const TContour*> refs;
  for (const auto& c : aContours) refs.push_back(c.get());
  return oracle::FlattenContours(refs, 0.05);
}

// The filled spans (non-zero rule) of the shape along the horizontal line at y.
std::vector<std::pair<double, double>> Spans(const oracle::TFlatShape& aShape, double y) {
  std::vector<double> xs;
  for (const auto& poly : aShape)
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto& a = poly[i];
      const auto& b = poly[(i + 1) % poly.size()];
      if ((a.Y <= y) != (b.Y <= y)) xs.push_back(a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y));
    }
  std::sort(xs.begin(), xs.end());
  std::vector<std::pair<double, double>> spans;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    if (!oracle::InsideShape(aShape, {(xs[i] + xs[i + 1]) / 2, y})) continue;
    if (!spans.empty() && std::abs(spans.back().second - xs[i]) < 1e-9) spans.back().second = xs[i + 1];
    else spans.emplace_back(xs[i], xs[i + 1]);
  }
  return spans;
}

// ---- tests

TEST(ContourThickness, SquaresGrowAndShrinkByTheOffset) {
  struct Case {
    TBezierCurve kind;
    int32_t size;
  } cases[] = {{Q::bcQuadraticTTF, 10}, {Q::bcQuadraticTTF, -10}, {Q::bcCubicCFF, 10}, {Q::bcCubicCFF, -10}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << int(k.kind) << " size " << k.size);
    // Each kind in its usual direction: clockwise quadratic, counter-clockwise cubic.
    auto c = k.kind == Q::bcQuadraticTTF
                 ? Make(k.kind, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}})
                 : Make(k.kind, {{0, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}});
    c->ChangeThickness(k.size, k.size);
    const double lo = -k.size, hi = 100 + k.size;
    if (k.kind == Q::bcQuadraticTTF)
      ExpectPoints(*c, {{lo, lo, true}, {lo, hi, true}, {hi, hi, true}, {hi, lo, true}});
    else
      ExpectPoints(*c, {{lo, lo, true}, {hi, lo, true}, {hi, hi, true}, {lo, hi, true}});
  }
  TContour empty(Q::bcQuadraticTTF);
  empty.ChangeThickness(10, 10);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(ContourThickness, StemsOfRealGlyphsChangeByTwiceTheOffset) {
  const auto glyphs = LoadGlyphs();
  struct Case {
    const char* font;
    const char* glyph;
    double y;           // a height where the scan line crosses the stem between straight edges
    double stemLeft;    // the stem as drawn in the font
    double stemRight;
  } cases[] = {
      {"DejaVuSans.ttf", "B", 400, 201, 403},
      {"DejaVuSans.ttf", "R", 300, 201, 403},
      {"Cantarell-Regular.otf", "B", 200, 92, 175},
      {"Cantarell-Regular.otf", "R", 150, 92, 175},
  };
  for (const auto& k : cases) {
    for (int32_t size : {12, -12, 30}) {
      SCOPED_TRACE(testing::Message() << k.font << ' ' << k.glyph << " size " << size);
      const TGlyph& g = Find(glyphs, k.font, k.glyph);
      const auto before = Spans(Flatten(g.Contours), k.y);
      ASSERT_FALSE(before.empty());
      EXPECT_NEAR(before[0].first, k.stemLeft, 1e-6);
      EXPECT_NEAR(before[0].second, k.stemRight, 1e-6);

      std::vector<std::unique_ptr<TContour>> changed;
      for (const auto& c : g.Contours) {
        auto copy = std::make_unique<TContour>(c->BezierCurve());
        copy->Assign(*c);
        copy->ChangeThickness(size, size);
        ExpectFinite(*copy);
        EXPECT_EQ(copy->BezierCurve(), c->BezierCurve());
        changed.push_back(std::move(copy));
      }
      const auto after = Spans(Flatten(changed), k.y);
      ASSERT_FALSE(after.empty());
      EXPECT_NEAR(after[0].first, k.stemLeft - size, 1e-6);
      EXPECT_NEAR(after[0].second, k.stemRight + size, 1e-6);
      EXPECT_NEAR(after[0].second - after[0].first, (k.stemRight - k.stemLeft) + 2 * size, 1e-6);
    }
  }
}

TEST(ContourThickness, EveryFixtureGlyphStaysFiniteAndGrowsAroundItsOriginal) {
  const auto glyphs = LoadGlyphs();
  for (const auto& g : glyphs) {
    SCOPED_TRACE(g.Font + " " + g.Name);
    std::vector<std::unique_ptr<TContour>> grown;
    for (const auto& c : g.Contours) {
      auto copy = std::make_unique<TContour>(c->BezierCurve());
      copy->Assign(*c);
      copy->ChangeThickness(8, 8);
      ExpectFinite(*copy);
      grown.push_back(std::move(copy));
    }
    // Every point of the original glyph lies inside the thickened one.
    const oracle::TFlatShape original = Flatten(g.Contours), thick = Flatten(grown);
    std::vector<oracle::TRegionMismatch> lost;
    const oracle::TRegionReport r = oracle::CompareShapes(original, thick, {.Steps = 60, .Margin = 1.0});
    for (const auto& m : r.Mismatches)
      if (m.Expected && !m.Actual) lost.push_back(m);
    EXPECT_TRUE(lost.empty()) << r.Describe();
  }
}

TEST(ContourThickness, RandomContoursStayFiniteAtLargeOffsets) {
  for (TBezierCurve kind : {Q::bcQuadraticTTF, Q::bcCubicCFF}) {
    std::mt19937 random(kind == Q::bcQuadraticTTF ? 11 : 12);
    oracle::TRandomContourOptions o{.MinRadius = 20, .MaxRadius = 300, .Vertices = 11, .Curve = kind, .CurveShare = 0.6};
    o.Clockwise = kind == Q::bcQuadraticTTF;
    for (int i = 0; i < 15; ++i) {
      auto c = oracle::RandomSimpleContour(random, o);
      for (int32_t size : {-120, -25, 25, 120}) {
        SCOPED_TRACE(testing::Message() << int(kind) << " contour " << i << " size " << size);
        TContour t(kind);
        t.Assign(*c);
        t.ChangeThickness(size, size);
        EXPECT_GE(t.Count(), 3);
        ExpectFinite(t);
      }
    }
  }
}

TEST(ContourThickness, GrownPolygonsContainTheirOriginal) {
  // Mildly concave polygons: the grown outline keeps every inside point
  // (sharp corners are bevelled outside the original corner).
  std::mt19937 random(5);
  const oracle::TRandomContourOptions o{.MinRadius = 200, .MaxRadius = 300, .Vertices = 9, .CurveShare = 0};
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    auto c = oracle::RandomSimpleContour(random, o);
    TContour t(Q::bcQuadraticTTF);
    t.Assign(*c);
    t.ChangeThickness(25, 25);
    const oracle::TFlatShape before{oracle::FlattenContour(*c)}, after{oracle::FlattenContour(t)};
    const auto r = oracle::CompareShapes(before, after, {.Steps = 50, .Margin = 1.0});
    for (const auto& m : r.Mismatches) EXPECT_FALSE(m.Expected && !m.Actual) << m.Point.X << ", " << m.Point.Y;
    // ... and its area grows.
    EXPECT_GT(std::abs(oracle::SignedArea2(after[0])), std::abs(oracle::SignedArea2(before[0])));
  }
}

TEST(ContourThickness, SharpSpikeIsBevelled) {
  // A thin spike pointing up from a wide base (clockwise quadratic). Its
  // offset edges meet about 100 units above the tip.
  auto spike = Make(Q::bcQuadraticTTF, {{0, 0, true}, {100, 1000, true}, {200, 0, true}});
  spike->ChangeThickness(10, 10);
  ExpectFinite(*spike);
  // The tip becomes two bevel points 10 units off the tip; the base corners stay single points.
  ASSERT_EQ(spike->Count(), 4);
  for (int32_t i : {1, 2}) {
    EXPECT_NEAR(std::hypot(spike->Items(i)->Coordinate.X - 100, spike->Items(i)->Coordinate.Y - 1000), 10, 1e-6);
  }
  const TDoubleRect box = spike->CalculateFullBoundingBox();
  EXPECT_LT(box.Bottom, 1000 + 10);
  EXPECT_GT(box.Bottom, 1000);

  // Turning straight back: the offset lines are parallel and the point becomes
  // a bevel of the point moved by either offset.
  auto back = Make(Q::bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {0, 200, true}, {0, 100, true}});
  back->ChangeThickness(5, 5);
  ExpectFinite(*back);
  for (const TTrueTypePoint* p : *back) EXPECT_LE(std::abs(p->Coordinate.X), 5 + 1e-9);
  const TDoubleRect b = back->CalculateFullBoundingBox();
  EXPECT_NEAR(b.Bottom, 200, 1e-9);
  EXPECT_NEAR(b.Top, 0, 1e-9);
}

TEST(ContourThickness, ThinningASpikeMeetsAtTheCrossingEvenAtTheStartPoint) {
  // The same spike shrunk: the offset edges next to the tip cross, so the
  // bevel is replaced by their crossing. The result does not depend on
  // which point the contour starts at.
  auto base = Make(Q::bcQuadraticTTF, {{0, 0, true}, {100, 1000, true}, {200, 0, true}});
  std::vector<std::vector<std::pair<double, double>>> shapes;
  for (int32_t start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    TContour c(Q::bcQuadraticTTF);
    c.Assign(*base);
    c.SetFirstPoint(start);
    c.ChangeThickness(-10, -10);
    ExpectFinite(c);
    EXPECT_EQ(c.Count(), 3);
    std::vector<std::pair<double, double>> pts;
    for (const TTrueTypePoint* p : c) pts.emplace_back(std::round(p->Coordinate.X * 1e6), std::round(p->Coordinate.Y * 1e6));
    std::sort(pts.begin(), pts.end());
    shapes.push_back(pts);
    // Inside the original triangle.
    const oracle::TFlatShape orig{oracle::FlattenContour(*base)};
    for (const TTrueTypePoint* p : c) EXPECT_TRUE(oracle::InsideShape(orig, p->Coordinate));
  }
  EXPECT_EQ(shapes[0], shapes[1]);
  EXPECT_EQ(shapes[0], shapes[2]);
}

TEST(ContourThickness, VirtualOnCurvePoints) {
  auto c = Make(Q::bcQuadraticTTF, {{0, 0, false}, {0, 100, false}, {100, 100, true}, {100, 0, false}});
  c->AddVirtualOnCurvePoints();
  ExpectPoints(*c, {{0, 0, false}, {0, 50, true}, {0, 100, false}, {100, 100, true}, {100, 0, false}, {50, 0, true}});
  EXPECT_TRUE(c->Items(1)->IsVirtual());
  EXPECT_TRUE(c->Items(5)->IsVirtual());
  EXPECT_FALSE(c->Items(3)->IsVirtual());
  // Cubic contours have no implied points.
  auto cubic = Make(Q::bcCubicCFF, {{0, 0, true}, {0, 50, false}, {100, 50, false}, {100, 0, true}});
  cubic->AddVirtualOnCurvePoints();
  EXPECT_EQ(cubic->Count(), 4);
}

TEST(ContourThickness, ImpliedPointsSurviveTheRebuild) {
  // A quadratic circle of four off-curve points grows into a larger one of four off-curve points.
  auto c = Make(Q::bcQuadraticTTF, {{100, 100, false}, {100, -100, false}, {-100, -100, false}, {-100, 100, false}});
  c->ChangeThickness(10, 10);
  ASSERT_EQ(c->Count(), 4);
  for (const TTrueTypePoint* p : *c) EXPECT_FALSE(p->OnCurve);
  const TDoubleRect box = c->CalculateVisualBoundingBox();
  EXPECT_NEAR(box.Right - box.Left, 220, 1e-6);
}

TEST(ContourCorners, RightAngleBetweenLinesExtendsBothWays) {
  auto c = Make(Q::bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
  c->Items(1)->Flags.Include(F::ttpfExtendCorners);
  c->ExtendCorners();
  ExpectPoints(*c, {{0, 0, true}, {0, 140, true}, {-40, 100, true}, {100, 100, true}, {100, 0, true}});
  EXPECT_TRUE(c->Items(1)->Flags.Contains(F::ttpfCornerStart));
  EXPECT_TRUE(c->Items(2)->Flags.Contains(F::ttpfCornerEnd));
  for (const TTrueTypePoint* p : *c) EXPECT_FALSE(p->Flags.Contains(F::ttpfExtendCorners));

  // An off-curve point only loses the flag.
  auto q = Make(Q::bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  q->Items(1)->Flags.Include(F::ttpfExtendCorners);
  q->ExtendCorners();
  EXPECT_EQ(q->Count(), 3);
  EXPECT_FALSE(q->Items(1)->Flags.Contains(F::ttpfExtendCorners));
}

TEST(ContourCorners, CurvesContinueToTheCircleAroundTheCorner) {
  for (TBezierCurve kind : {Q::bcQuadraticTTF, Q::bcCubicCFF}) {
    SCOPED_TRACE(int(kind));
    // Corner at (200, 0) between an incoming curve and an outgoing line.
    auto c = kind == Q::bcQuadraticTTF
                 ? Make(kind, {{0, 0, true}, {100, 100, false}, {200, 0, true}, {100, -200, true}})
                 : Make(kind, {{0, 0, true}, {60, 100, false}, {140, 100, false}, {200, 0, true}, {100, -200, true}});
    const int32_t corner = c->Count() - 2;
    const int32_t before = c->Count();
    c->Items(corner)->Flags.Include(F::ttpfExtendCorners);
    c->ExtendCorners();
    ASSERT_EQ(c->Count(), before + 1);
    const TTrueTypePoint* s = c->Items(corner);
    const TTrueTypePoint* e = c->Items(corner + 1);
    EXPECT_TRUE(s->Flags.Contains(F::ttpfCornerStart));
    EXPECT_TRUE(e->Flags.Contains(F::ttpfCornerEnd));
    EXPECT_NEAR(std::hypot(s->Coordinate.X - 200, s->Coordinate.Y), 50, 0.5);
    // The line goes on 40 units past the corner, away from (100, -200).
    EXPECT_NEAR(std::hypot(e->Coordinate.X - 200, e->Coordinate.Y), 40, 1e-9);
    EXPECT_GT(e->Coordinate.Y, 0);
    ExpectFinite(*c);
  }
}

TEST(ContourStrokes, SingleAndDoubleStrokePaths) {
  struct Case {
    TBezierCurve kind;
    bool closed;
    std::vector<Pt> in;
    std::vector<int> single;  // indexes of the input the result lists
    std::vector<int> dbl;
  } cases[] = {
      {Q::bcQuadraticTTF, false, {{0, 0, true}, {1, 0, true}, {2, 0, true}, {3, 0, true}}, {0, 1, 2, 3}, {0, 1, 2, 3, 2, 1}},
      {Q::bcQuadraticTTF, true, {{0, 0, true}, {1, 0, true}, {2, 0, true}}, {0, 1, 2, 0}, {0, 1, 2, 0, 2, 1}},
      {Q::bcQuadraticTTF, true, {{0, 0, true}, {1, 0, false}, {2, 0, false}}, {0, 1, 2}, {0, 1, 2, 0, 2, 1}},
      {Q::bcCubicCFF, true, {{0, 0, false}, {1, 0, true}, {2, 0, true}}, {0, 1, 2}, {0, 1, 2}},
      {Q::bcCubicCFF, false, {{0, 0, true}, {1, 0, false}, {2, 0, false}}, {0, 1, 2}, {0, 1, 2}},
      {Q::bcQuadraticTTF, false, {{0, 0, true}, {1, 0, false}, {2, 0, true}}, {0, 1, 2}, {0, 1, 2, 1}},
      {Q::bcQuadraticTTF, true, {{0, 0, true}, {1, 0, true}}, {0, 1}, {0, 1}},
  };
  for (const auto& k : cases) {
    for (bool dbl : {false, true}) {
      SCOPED_TRACE(testing::Message() << int(k.kind) << " closed " << k.closed << " n " << k.in.size() << " double " << dbl);
      TContour c(k.kind);
      for (const Pt& p : k.in) c.AddNewPointDouble(p.x, p.y, p.on);
      c.SetClosed(k.closed);
      std::vector<int64_t> ids;
      for (const TTrueTypePoint* p : c) ids.push_back(p->NodeId());
      if (dbl) c.PerformDoubleStroke();
      else c.PerformSingleStroke();
      const std::vector<int>& want = dbl ? k.dbl : k.single;
      ASSERT_EQ(c.Count(), static_cast<int32_t>(want.size()));
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(c.Items(int32_t(i))->Coordinate.X, k.in[size_t(want[i])].x);
        EXPECT_EQ(c.Items(int32_t(i))->OnCurve, k.in[size_t(want[i])].on);
        // Copies keep the node ids of their originals.
        EXPECT_EQ(c.Items(int32_t(i))->NodeId(), ids[size_t(want[i])]);
      }
    }
  }
}

TEST(ContourKinks, EndPointsOfOpenContours) {
  auto open = Make(Q::bcCubicCFF, {{0, 0, true}, {1, 0, true}, {2, 0, true}}, false);
  EXPECT_TRUE(open->KinkIsEndpoint(0));
  EXPECT_FALSE(open->KinkIsEndpoint(1));
  EXPECT_TRUE(open->KinkIsEndpoint(2));
  open->SetClosed(true);
  EXPECT_FALSE(open->KinkIsEndpoint(0));
  EXPECT_FALSE(open->KinkIsEndpoint(2));
}

// A node N at the origin, its arm before at distance aBefore along -x and its
// arm after at distance aAfter, turned by aBend degrees; a fourth point closes the contour.
std::unique_ptr<TContour> Node(double aBefore, double aAfter, double aBend) {
  const double r = aBend * std::numbers::pi / 180;
  return Make(Q::bcQuadraticTTF, {{-aBefore, 0, true}, {0, 0, true}, {aAfter * std::cos(r), aAfter * std::sin(r), true},
                                  {0, -300, true}});
}

TEST(ContourKinks, KinkRules) {
  struct Case {
    double before, after, bend;
    bool smooth, kink;
  } cases[] = {
      {100, 100, 12, false, false},  // bends visibly but is no smooth node
      {100, 100, 0, true, false},    // smooth and straight
      {100, 100, 1, true, false},
      {0.4, 100, 3, true, true},     // short arm: smooth at any angle, rho 250
      {0.4, 100, 1.5, true, false},  // below 2 degrees
      {0.4, 100, 30, true, true},    // beta >= 10
      {0.4, 5, 5, true, true},       // rho 12.5: beta >= 4 and rho >= 8
      {0.4, 2.4, 5, true, false},    // rho 6
      {0.4, 0.9, 30, true, false},   // both arms at most 1 long
      {0.005, 100, 30, true, false}, // collapsed arm
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.before << " / " << k.after << " at " << k.bend);
    auto c = Node(k.before, k.after, k.bend);
    EXPECT_EQ(c->KinkIsSmoothOnCurveCandidate(1), k.smooth);
    EXPECT_EQ(c->KinkLocalCandidateAt(1), k.kink);
  }
  auto c = Node(0.005, 100, 30);
  EXPECT_TRUE(c->KinkHasCollapsedImmediateArm(1));
  EXPECT_FALSE(Node(0.4, 100, 30)->KinkHasCollapsedImmediateArm(1));
  // Indexes outside the contour and non-smooth nodes count as collapsed, never as kinks.
  EXPECT_TRUE(c->KinkHasCollapsedImmediateArm(7));
  EXPECT_FALSE(c->KinkLocalCandidateAt(-1));
  // End points of an open contour are no candidates.
  auto open = Node(0.4, 100, 30);
  open->SetClosed(false);
  EXPECT_FALSE(open->KinkIsSmoothOnCurveCandidate(0));
  EXPECT_FALSE(open->KinkIsSmoothOnCurveCandidate(3));
  // Off-curve nodes are no candidates.
  auto off = Make(Q::bcQuadraticTTF, {{-100, 0, true}, {0, 0, false}, {100, 0, true}});
  EXPECT_FALSE(off->KinkIsSmoothOnCurveCandidate(1));
}

TEST(ContourKinks, ArmRatioAndAdjustedNode) {
  auto c = Make(Q::bcQuadraticTTF, {{0, 0, true}, {30, 0, true}, {100, 0, true}, {50, -200, true}});
  double ratio = -1;
  ASSERT_TRUE(c->KinkTryGetDirectionalRatioAt(1, ratio));
  EXPECT_NEAR(ratio, 30.0 / 70.0, 1e-12);
  EXPECT_FALSE(c->KinkTryGetDirectionalRatioAt(3, ratio));  // a corner, not smooth
  EXPECT_EQ(ratio, 0);

  struct Case {
    double target, strength;
    bool ok;
    double x;
  } cases[] = {
      {1, 1, true, 50},       // midpoint of the arms
      {1, 0, true, 30},       // the node itself
      {3, 1, true, 75},       // divides the arms 3 : 1
      {1, 0.5, true, 40},     // half-way there
      {1, 7, true, 50},       // strength clamped to 1
      {1e9, 1, false, 0},     // lands on the arm after
      {0, 1, false, 0},       // no target ratio
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.target << ", " << k.strength);
    TCoordinatePoint p{-1, -1};
    EXPECT_EQ(c->KinkTryGetAdjustedNodeCoordinate(1, k.target, k.strength, p), k.ok);
    if (k.ok) {
      EXPECT_NEAR(p.X, k.x, 1e-9);
      EXPECT_NEAR(p.Y, 0, 1e-9);
    }
  }
  // The contour itself is not changed.
  EXPECT_EQ(c->Items(1)->Coordinate.X, 30);
}

}  // namespace
}  // namespace vc
