// Checks of the region oracle itself, on shapes whose regions are known by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/cjk_glyph_fixture.h"
#include "geometry/region_oracle.h"

namespace vc::oracle {
namespace {

struct Pt {
  double x, y;
  bool on;
};

std::unique_ptr<TContour> Make(TBezierCurve aKind, std::initializer_list<Pt> aPoints) {
  auto c = std::make_unique<TContour>(aKind);
  for (const Pt& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  return c;
}

// Axis-aligned rectangle; clockwise in y-up coordinates unless asked otherwise.
TFlatPolygon Rect(double l, double b, double r, double t, bool aClockwise = true) {
  TFlatPolygon p{{l, b}, {l, t}, {r, t}, {r, b}};
  if (!aClockwise) std::reverse(p.begin(), p.end());
  return p;
}

TEST(RegionOracle, DirectionConventionMatchesFontCoordinates) {
  // Clockwise with y up: left edge upwards, then right along the top.
  auto square = Make(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
  const TFlatShape cw{FlattenContour(*square)};
  EXPECT_LT(SignedArea2(cw[0]), 0);
  EXPECT_EQ(WindingSum(cw, {50, 50}), 1);
  EXPECT_EQ(WindingSum(cw, {150, 50}), 0);
  square->ChangeDirection();
  const TFlatShape ccw{FlattenContour(*square)};
  EXPECT_GT(SignedArea2(ccw[0]), 0);
  EXPECT_EQ(WindingSum(ccw, {50, 50}), -1);
  EXPECT_TRUE(InsideShape(ccw, {50, 50}));
}

TEST(RegionOracle, RulesOnWindingSums) {
  struct Case {
    int w;
    bool uni, inter, excl;
  } cases[] = {{0, false, false, false}, {1, true, false, true},  {-1, true, false, true},
               {2, true, true, false},   {-2, true, true, false}, {3, true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    EXPECT_EQ(RuleKeeps(TRegionRule::Union, c.w), c.uni);
    EXPECT_EQ(RuleKeeps(TRegionRule::Intersection, c.w), c.inter);
    EXPECT_EQ(RuleKeeps(TRegionRule::Exclusion, c.w), c.excl);
  }
}

TEST(RegionOracle, FlatteningFollowsTheCurveKinds) {
  const double r = 300;
  // All off-curve TrueType "circle": four parabolic arcs through implied points.
  // Each quarter is a triangle r^2/2 plus a parabolic segment 2/3 * r^2/2.
  auto allOff = Make(TBezierCurve::bcQuadraticTTF, {{r, r, false}, {r, -r, false}, {-r, -r, false}, {-r, r, false}});
  // Convex arcs: the flattening lies inside, short of the exact area by at most
  // flatness times the perimeter.
  auto shortfall = [](const TContour& c, double exact, double perimeter) {
    const double area = std::abs(SignedArea2(FlattenContour(c))) / 2;
    EXPECT_LE(area, exact + 1e-6);
    EXPECT_GE(area, exact - kDefaultFlatness * perimeter);
  };
  shortfall(*allOff, 10 * r * r / 3, 8 * r);

  // Two consecutive off-curve points equal the same curve with the implied point written out.
  auto implied = Make(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {0, 200, false}, {200, 200, false}, {200, 0, true}});
  auto explicitMid = Make(TBezierCurve::bcQuadraticTTF,
                          {{0, 0, true}, {0, 200, false}, {100, 200, true}, {200, 200, false}, {200, 0, true}});
  const TFlatShape a{FlattenContour(*implied)}, b{FlattenContour(*explicitMid)};
  EXPECT_NEAR(SignedArea2(a[0]), SignedArea2(b[0]), 1e-6);
  EXPECT_TRUE(CompareShapes(a, b, {.Steps = 60, .Margin = 0.1}).Ok());

  // Cubic circle with the usual 0.5523 handle length: area close to pi r^2.
  const double k = 0.5522847498 * r;
  auto circle = Make(TBezierCurve::bcCubicCFF, {{r, 0, true},  {r, k, false},   {k, r, false},   {0, r, true},
                                                {-k, r, false}, {-r, k, false}, {-r, 0, true},  {-r, -k, false},
                                                {-k, -r, false}, {0, -r, true},  {k, -r, false}, {r, -k, false}});
  const TFlatPolygon flat = FlattenContour(*circle, 0.01);
  EXPECT_NEAR(SignedArea2(flat) / 2, std::numbers::pi * r * r, 5e-4 * std::numbers::pi * r * r);
  for (const auto& p : flat) EXPECT_NEAR(std::hypot(p.X, p.Y), r, 0.1);

  // A single off-curve point in a cubic contour reads as a quadratic; longer runs are refused.
  auto quadInCubic = Make(TBezierCurve::bcCubicCFF, {{0, 0, true}, {0, 200, false}, {200, 0, true}});
  shortfall(*quadInCubic, 2.0 / 3 * 200 * 200 / 2, 600);
  auto threeOffs = Make(TBezierCurve::bcCubicCFF,
                        {{0, 0, true}, {0, 100, false}, {50, 150, false}, {100, 100, false}, {100, 0, true}});
  EXPECT_THROW(FlattenContour(*threeOffs), std::invalid_argument);
  EXPECT_TRUE(FlattenContour(TContour(TBezierCurve::bcCubicCFF)).empty());
}

TEST(RegionOracle, TwoOverlappingSquaresAgainstHandMadeResults) {
  const TFlatShape inputs{Rect(0, 0, 100, 100), Rect(50, 50, 150, 150)};
  const TFlatShape uni{{{0, 0}, {0, 100}, {50, 100}, {50, 150}, {150, 150}, {150, 50}, {100, 50}, {100, 0}}};
  const TFlatShape inter{Rect(50, 50, 100, 100)};
  // Exclusion as the union with the overlap as a hole (opposite direction).
  TFlatShape excl = uni;
  excl.push_back(Rect(50, 50, 100, 100, false));

  struct Case {
    TRegionRule rule;
    const TFlatShape* right;
  } cases[] = {{TRegionRule::Union, &uni}, {TRegionRule::Intersection, &inter}, {TRegionRule::Exclusion, &excl}};
  for (const auto& c : cases) {
    SCOPED_TRACE(RegionRuleName(c.rule));
    const TRegionReport ok = CheckOperation(inputs, *c.right, c.rule);
    EXPECT_TRUE(ok.Ok()) << ok.Describe();
    EXPECT_GT(ok.Sampled, 8000);
    // Clipper's opinion fills the same region.
    const TRegionReport clip = CompareShapes(*c.right, ClipperRegion(inputs, c.rule));
    EXPECT_TRUE(clip.Ok()) << clip.Describe();
  }

  // A wrong answer is caught, and the report says where.
  const TRegionReport wrong = CheckOperation(inputs, uni, TRegionRule::Intersection);
  ASSERT_FALSE(wrong.Ok());
  for (const auto& m : wrong.Mismatches) {
    EXPECT_FALSE(m.Point.X > 50 && m.Point.X < 100 && m.Point.Y > 50 && m.Point.Y < 100);
    EXPECT_EQ(m.InputWinding, 1);
    EXPECT_FALSE(m.Expected);
    EXPECT_TRUE(m.Actual);
  }
  EXPECT_NE(wrong.Describe().find("expected outside, got inside"), std::string::npos);
  // The exclusion without its hole is the union: wrong exactly in the overlap.
  const TRegionReport noHole = CheckOperation(inputs, uni, TRegionRule::Exclusion);
  ASSERT_FALSE(noHole.Ok());
  for (const auto& m : noHole.Mismatches) EXPECT_EQ(m.InputWinding, 2);
}

TEST(RegionOracle, OppositeDirectionsCancel) {
  // A counter-clockwise square inside a clockwise one is a hole for every rule
  // (w = 0 there), and the ring itself has w = 1.
  const TFlatShape inputs{Rect(0, 0, 300, 300), Rect(100, 100, 200, 200, false)};
  const TFlatShape ring{Rect(0, 0, 300, 300), Rect(100, 100, 200, 200, false)};
  EXPECT_EQ(WindingSum(inputs, {150, 150}), 0);
  EXPECT_TRUE(CheckOperation(inputs, ring, TRegionRule::Union).Ok());
  EXPECT_TRUE(CheckOperation(inputs, ring, TRegionRule::Exclusion).Ok());
  EXPECT_TRUE(CheckOperation(inputs, {}, TRegionRule::Intersection).Ok());
  for (TRegionRule rule : {TRegionRule::Union, TRegionRule::Intersection, TRegionRule::Exclusion}) {
    SCOPED_TRACE(RegionRuleName(rule));
    const TRegionReport r = CheckOperation(inputs, ClipperRegion(inputs, rule), rule);
    EXPECT_TRUE(r.Ok()) << r.Describe();
  }
  // Two counter-clockwise squares overlap with w = -2.
  const TFlatShape negative{Rect(0, 0, 100, 100, false), Rect(50, 50, 150, 150, false)};
  EXPECT_EQ(WindingSum(negative, {75, 75}), -2);
  EXPECT_TRUE(CompareShapes({Rect(50, 50, 100, 100)}, ClipperRegion(negative, TRegionRule::Intersection)).Ok());
}

TEST(RegionOracle, MarginSkipsOnlyPointsNearBoundaries) {
  const TFlatShape inputs{Rect(0, 0, 100, 100)};
  const TFlatShape shifted{Rect(0.3, 0, 100.3, 100)};
  EXPECT_TRUE(CheckOperation(inputs, shifted, TRegionRule::Union, {.Steps = 200, .Margin = 0.75}).Ok());
  const TRegionReport strict = CheckOperation(inputs, shifted, TRegionRule::Union, {.Steps = 200, .Margin = 0.05});
  ASSERT_FALSE(strict.Ok());
  for (const auto& m : strict.Mismatches) EXPECT_TRUE(std::abs(m.Point.X) < 0.3 || std::abs(m.Point.X - 100) < 0.3);
  EXPECT_NEAR(DistanceToBoundary(inputs, {50, 40}), 40, 1e-12);
  EXPECT_NEAR(DistanceToBoundary(inputs, {-3, 104}), 5, 1e-12);
}

TEST(RegionOracle, RandomContoursAreSimpleSeededAndAsAsked) {
  for (TBezierCurve kind : {TBezierCurve::bcQuadraticTTF, TBezierCurve::bcCubicCFF}) {
    for (bool clockwise : {true, false}) {
      SCOPED_TRACE(testing::Message() << int(kind) << " clockwise " << clockwise);
      TRandomContourOptions o{.Vertices = 9, .Curve = kind, .CurveShare = 1.0, .Clockwise = clockwise};
      std::mt19937 r1(7), r2(7);
      for (int i = 0; i < 20; ++i) {
        auto a = RandomSimpleContour(r1, o);
        auto b = RandomSimpleContour(r2, o);
        ASSERT_EQ(a->Count(), b->Count());
        for (int k = 0; k < a->Count(); ++k) {
          EXPECT_EQ(a->Items(k)->Coordinate.X, b->Items(k)->Coordinate.X);
          EXPECT_EQ(a->Items(k)->Coordinate.Y, b->Items(k)->Coordinate.Y);
        }
        EXPECT_EQ(a->BezierCurve(), kind);
        EXPECT_GT(a->Count(), 9);  // curves everywhere: off-curve points were added
        const TFlatShape s{FlattenContour(*a)};
        EXPECT_EQ(SignedArea2(s[0]) < 0, clockwise);
        // A simple contour winds once around every inside point: the filled
        // area equals the absolute shoelace area.
        EXPECT_NEAR(FilledAreaEstimate(s, 300), std::abs(SignedArea2(s[0])) / 2, 0.01 * std::abs(SignedArea2(s[0])));
        const TRegionReport once = CheckOperation(s, s, TRegionRule::Exclusion, {.Steps = 40});
        EXPECT_TRUE(once.Ok()) << once.Describe();
      }
    }
  }
}

TEST(RegionOracle, ClipperAgreesWithTheWindingRulesOnRandomSets) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    TRandomContourOptions base{.MinRadius = 80, .MaxRadius = 260, .Vertices = 7};
    base.Curve = seed % 2 ? TBezierCurve::bcQuadraticTTF : TBezierCurve::bcCubicCFF;
    base.RandomDirection = seed > 3;
    const auto set = RandomContourSet(seed, 4, 300, base);
    std::vector<const TContour*> refs;
    for (const auto& c : set) refs.push_back(c.get());
    const TFlatShape inputs = FlattenContours(refs);
    ASSERT_EQ(inputs.size(), 4u);
    if (!base.RandomDirection) {  // same directions: the sets do overlap
      EXPECT_GT(FilledAreaEstimate(ClipperRegion(inputs, TRegionRule::Intersection)), 100);
    }
    for (TRegionRule rule : {TRegionRule::Union, TRegionRule::Intersection, TRegionRule::Exclusion}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ' ' << RegionRuleName(rule));
      const TRegionReport r = CheckOperation(inputs, ClipperRegion(inputs, rule), rule, {.Steps = 64});
      EXPECT_TRUE(r.Ok()) << r.Describe();
    }
  }
}

TEST(RegionOracle, RealGlyphsWithOverlappingCopies) {
  const auto glyphs = fixture::LoadCjkGlyphs(fixture::CjkGlyphFixturePath(VC_SOURCE_DIR));
  ASSERT_GE(glyphs.size(), 20u);
  for (size_t i = 0; i < glyphs.size(); i += 4) {
    const auto& g = glyphs[i];
    SCOPED_TRACE(g.Name);
    ASSERT_GE(g.Contours->Count(), 5);
    EXPECT_TRUE(g.Contours->AllBezierCurves(TBezierCurve::bcCubicCFF));
    const TFlatShape plain = FlattenContours(*g.Contours);
    // PostScript outlines: filled regions run counter-clockwise (the largest
    // contour is an outer one), and nothing is covered twice.
    const auto largest = std::max_element(plain.begin(), plain.end(), [](const auto& a, const auto& b) {
      return std::abs(SignedArea2(a)) < std::abs(SignedArea2(b));
    });
    EXPECT_GT(SignedArea2(*largest), 0);
    const TRegionReport once = CheckOperation(plain, ClipperRegion(plain, TRegionRule::Exclusion),
                                              TRegionRule::Union, {.Steps = 80});
    EXPECT_TRUE(once.Ok()) << once.Describe();
    EXPECT_EQ(FilledAreaEstimate(ClipperRegion(plain, TRegionRule::Intersection)), 0);

    const auto doubled = fixture::WithShiftedCopy(*g.Contours, 13, -9);
    ASSERT_EQ(doubled->Count(), 2 * g.Contours->Count());
    const TFlatShape inputs = FlattenContours(*doubled);
    EXPECT_GT(FilledAreaEstimate(ClipperRegion(inputs, TRegionRule::Intersection)), 1000);
    for (TRegionRule rule : {TRegionRule::Union, TRegionRule::Intersection, TRegionRule::Exclusion}) {
      SCOPED_TRACE(RegionRuleName(rule));
      const TRegionReport r = CheckOperation(inputs, ClipperRegion(inputs, rule), rule, {.Steps = 80});
      EXPECT_TRUE(r.Ok()) << r.Describe();
    }
  }
}

}  // namespace
}  // namespace vc::oracle
