/*
 * Tests the contour operations of TContourMSIManager by running them on small outlines, random
 * contours and glyphs and comparing the covered region with an independent winding count.
 * AddContour and AddSquare build input; RunChecked runs the operation on a copy and gives the
 * flattened input and result to the oracle. The tests then check what a region alone cannot show:
 * contour count, direction and surviving curve points. Tests of accumulation, failures and the
 * time limit drive the manager directly, since they need several calls, an expected exception or a
 * movable clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "geometry/cjk_glyph_fixture.h"
#include "geometry/contour_msi_manager.h"
#include "geometry/outline_contours.h"
#include "geometry/region_oracle.h"

namespace vc {
namespace {

using oracle::TRegionRule;

// The on-curve flag defaults to true, so polygon corners can be written as plain coordinate pairs
// and just the control points need a third value.
struct P {
  double x, y;
  bool on = true;
};

// The outline takes over the contour through release(), so the returned pointer is borrowed: it
// must not be deleted and is good only while the outline keeps the contour.
TContour* AddContour(TOutlineContours& aOutline, TBezierCurve aKind, const std::vector<P>& aPoints) {
  auto c = std::make_unique<TContour>(aKind);
  for (const P& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  TContour* result = c.get();
  aOutline.Add(c.release());
  return result;
}

// A square (y up), clockwise unless asked otherwise, lower left corner at (x, y).
TContour* AddSquare(TOutlineContours& aOutline, double x, double y, double size, bool aClockwise = true) {
  // Going up the left side first makes the order clockwise with y up. Swapping the second and
  // fourth corner gives the same square in the opposite direction, still starting at (x, y).
  std::vector<P> points{{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}};
  if (!aClockwise) points = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
  return AddContour(aOutline, TBezierCurve::bcQuadraticTTF, points);
}

// The pointers are borrowed from the outline, so the outline has to outlive the list. For this
// reason callers keep the result of RunChecked in a variable while they loop.
std::vector<const TContour*> ContoursOf(const TOutlineContours& aOutline) {
  std::vector<const TContour*> out;
  for (int32_t i = 0; i < aOutline.Count(); ++i) out.push_back(aOutline.Items(i));
  return out;
}

oracle::TFlatShape Flat(const TOutlineContours& aOutline) { return oracle::FlattenContours(ContoursOf(aOutline)); }

// SignedArea2 is twice the signed area, negative for clockwise with y up. A clockwise square of
// side 100 gives -20000, and an area of zero counts as not clockwise.
bool Clockwise(const TContour& c) { return oracle::SignedArea2(oracle::FlattenContour(c)) < 0; }

// The tolerance of 1e-6 absorbs rounding in computed crossings. A control point at the same place
// does not count, so a match means the outline really passes through (x, y).
bool HasOnCurvePoint(const TContour& c, double x, double y) {
  for (const TTrueTypePoint* p : c) {
    if (p->OnCurve && std::fabs(p->Coordinate.X - x) < 1e-6 && std::fabs(p->Coordinate.Y - y) < 1e-6) return true;
  }
  return false;
}

// The default branch also catches operations other than union, so a new operation needs its own
// case here before it goes through RunChecked; otherwise its result would be measured against the
// union rule.
TRegionRule RuleOf(TMSIOperation aOperation) {
  switch (aOperation) {
    case TMSIOperation::opIntersection: return TRegionRule::Intersection;
    case TMSIOperation::opExclusion: return TRegionRule::Exclusion;
    default: return TRegionRule::Union;
  }
}

// Runs the operation on a copy of aInput and checks the result region
// against the winding rule of the inputs.
std::unique_ptr<TOutlineContours> RunChecked(const TOutlineContours& aInput, TMSIOperation aOperation,
                                             TBezierCurve aKind = TBezierCurve::bcQuadraticTTF) {
  TOutlineContours source;
  source.AddContours(aInput);
  // The expectation is flattened from aInput and not from source, so whatever OverlapAdd does to
  // its argument cannot leak into the shape the result is judged by.
  const oracle::TFlatShape inputs = Flat(aInput);
  // A clock that stands still: the time limit never cuts a check short on a
  // busy machine (the limit itself is tested with a stepped clock).
  TContourMSIManager manager(aKind, 0, [] { return uint64_t{0}; });
  // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
  // function that returns a pointer. After a failure the result is still built and compared.
  EXPECT_TRUE(manager.OverlapAdd(source, aOperation));
  auto result = std::make_unique<TOutlineContours>();
  // The contours are copied out because the manager, which holds the result, is destroyed when
  // this function returns.
  result->AddContours(manager.OutlineContours());
  const oracle::TRegionReport report = oracle::CheckOperation(inputs, Flat(*result), RuleOf(aOperation));
  EXPECT_TRUE(report.Ok()) << report.Describe();
  return result;
}

// Two clockwise squares overlapping in a 50 x 50 lens.
void AddHalfOverlappingSquares(TOutlineContours& aOutline) {
  // The squares span 0..100 and 50..150 on both axes, so they share the area from (50, 50) to
  // (100, 100).
  AddSquare(aOutline, 0, 0, 100);
  AddSquare(aOutline, 50, 50, 100);
}

TEST(ContourMSIManager, UnionOfOverlappingSquaresIsOneClockwiseContour) {
  TOutlineContours input;
  AddHalfOverlappingSquares(input);
  auto result = RunChecked(input, TMSIOperation::opUnion);
  ASSERT_EQ(result->Count(), 1);
  const TContour& c = *result->Items(0);
  EXPECT_TRUE(Clockwise(c));
  // Each square loses the one corner that lies inside the other, (100, 100) and (50, 50), and the
  // two crossings are added: 3 + 3 + 2 = 8 points.
  EXPECT_EQ(c.Count(), 8);
  EXPECT_TRUE(HasOnCurvePoint(c, 100, 50));
  EXPECT_TRUE(HasOnCurvePoint(c, 50, 100));
}

TEST(ContourMSIManager, IntersectionKeepsTheLensAndExclusionTheRest) {
  TOutlineContours input;
  AddHalfOverlappingSquares(input);
  auto lens = RunChecked(input, TMSIOperation::opIntersection);
  ASSERT_EQ(lens->Count(), 1);
  // The lens is 50 x 50 = 2500, doubled by SignedArea2. The minus sign also checks that the result
  // runs clockwise.
  EXPECT_NEAR(oracle::SignedArea2(oracle::FlattenContour(*lens->Items(0))), -2 * 2500.0, 1e-6);

  auto parts = RunChecked(input, TMSIOperation::opExclusion);
  ASSERT_EQ(parts->Count(), 2);
  for (const TContour* c : ContoursOf(*parts)) {
    // What is left of each square is 10000 - 2500 = 7500. The absolute value leaves the direction
    // open here; RunChecked has already compared the region.
    EXPECT_NEAR(std::fabs(oracle::SignedArea2(oracle::FlattenContour(*c))), 2 * 7500.0, 1e-6);
  }
}

TEST(ContourMSIManager, NestedContours) {
  {
    SCOPED_TRACE("a clockwise square inside another disappears");
    TOutlineContours input;
    AddSquare(input, 0, 0, 300);
    AddSquare(input, 100, 100, 50);
    auto result = RunChecked(input, TMSIOperation::opUnion);
    // The inner square is wound around twice, which is as filled as once for a union, so its
    // outline separates nothing and has to go.
    ASSERT_EQ(result->Count(), 1);
    EXPECT_TRUE(HasOnCurvePoint(*result->Items(0), 300, 300));
  }
  {
    SCOPED_TRACE("a counter-clockwise square inside stays a hole");
    TOutlineContours input;
    AddSquare(input, 0, 0, 300);
    AddSquare(input, 100, 100, 50, false);
    auto result = RunChecked(input, TMSIOperation::opUnion);
    ASSERT_EQ(result->Count(), 2);
    int holes = 0;
    for (const TContour* c : ContoursOf(*result)) {
      // The corner (100, 100) belongs to the small square alone, so it tells hole from outer
      // contour whatever order the result comes in. The count afterwards makes sure the hole
      // branch was really taken.
      if (HasOnCurvePoint(*c, 100, 100)) {
        ++holes;
        EXPECT_FALSE(Clockwise(*c));
      } else {
        EXPECT_TRUE(Clockwise(*c));
      }
    }
    EXPECT_EQ(holes, 1);
  }
}

// Regions an operation does not keep inside regions it keeps come out as
// holes, whatever their winding sum.
TEST(ContourMSIManager, UnkeptRegionsInsideKeptOnesAreHoles) {
  {
    SCOPED_TRACE("intersection of a counter-clockwise frame with a hole and its moved copy");
    TOutlineContours input;
    // The frame covers 0..300 with a hole at 100..200, and the third square covers 10..310. From
    // 10 to 300 the winding is two deep, but just one deep in the hole. The intersection is
    // therefore the square 10..300 with a hole, which makes two contours.
    AddSquare(input, 0, 0, 300, false);
    AddSquare(input, 100, 100, 100);
    AddSquare(input, 10, 10, 300, false);
    auto result = RunChecked(input, TMSIOperation::opIntersection);
    ASSERT_EQ(result->Count(), 2);
  }
  {
    SCOPED_TRACE("exclusion of a square and a square inside it");
    TOutlineContours input;
    AddSquare(input, 0, 0, 300);
    AddSquare(input, 100, 100, 100);
    auto result = RunChecked(input, TMSIOperation::opExclusion);
    ASSERT_EQ(result->Count(), 2);
    // Both squares go in clockwise. The inner region is wound twice and is dropped by the
    // exclusion, so the contour through (100, 100) has to come out reversed while the outer one
    // keeps its direction.
    for (const TContour* c : ContoursOf(*result)) EXPECT_EQ(Clockwise(*c), !HasOnCurvePoint(*c, 100, 100));
  }
}

TEST(ContourMSIManager, SquaresTouchingAtACornerStayAsTheyAre) {
  // The squares share the single point (100, 100) and no area. Joining them there would give one
  // contour of eight points instead of two with four.
  TOutlineContours input;
  AddSquare(input, 0, 0, 100);
  AddSquare(input, 100, 100, 100);
  auto result = RunChecked(input, TMSIOperation::opUnion);
  ASSERT_EQ(result->Count(), 2);
  for (const TContour* c : ContoursOf(*result)) {
    EXPECT_EQ(c->Count(), 4);
    EXPECT_TRUE(Clockwise(*c));
  }
}

TEST(ContourMSIManager, FigureEightUnionKeepsBothLoops) {
  TOutlineContours input;
  // The diagonals cross at (50, 50) and leave two triangles of opposite direction, the right one
  // clockwise and the left one counter-clockwise. Both have a nonzero winding, so the union keeps
  // both.
  AddContour(input, TBezierCurve::bcQuadraticTTF, {{0, 0}, {100, 100}, {100, 0}, {0, 100}});
  auto result = RunChecked(input, TMSIOperation::opUnion);
  EXPECT_EQ(result->Count(), 2);
}

// Star polygons cross themselves many times; every region they wind
// around (more than once towards the middle) belongs to the union, and the
// intersection keeps the regions wound around at least twice. A contour is
// split only while its crossings grow it to at most twice its points (and
// straight runs lose their inner points first), so each edge of a star {n/k}
// is drawn as 2k - 1 slightly bent quadratic pieces.
TEST(ContourMSIManager, SelfCrossingStars) {
  const struct {
    int points, step;
  } stars[] = {{5, 2}, {7, 3}, {9, 4}};
  for (const auto& star : stars) {
    SCOPED_TRACE(std::to_string(star.points) + "/" + std::to_string(star.step));
    // An edge of {n/k} is crossed 2(k - 1) times by the others: 2, 4 and 6 times for these stars,
    // against 3, 5 and 7 pieces. The {5/2} star gets 5 * 3 * 2 = 30 points for its 10 visits to a
    // crossing.
    const int pieces = 2 * star.step - 1;
    std::vector<TCoordinatePoint> corners;
    for (int i = 0; i < star.points; ++i) {
      // Stepping by star.step modulo the point count visits the corners in star order: 0, 2, 4, 1,
      // 3 for {5/2}. The added 0.1 radian turns the star off the axes.
      const double a = 2 * M_PI * (i * star.step % star.points) / star.points + 0.1;
      corners.push_back(CoordinatePoint(std::round(300 * std::sin(a)), std::round(300 * std::cos(a))));
    }
    std::vector<P> vertices;
    for (int i = 0; i < star.points; ++i) {
      const TCoordinatePoint& from = corners[i];
      const TCoordinatePoint& to = corners[(i + 1) % star.points];
      // (nx, ny) is perpendicular to the edge and 2 % as long as one piece. A quadratic curve
      // reaches half way to its control point, so a piece bulges by 1 % of its length and is no
      // longer a straight run that could be merged.
      const double nx = -(to.Y - from.Y) * 0.02 / pieces;
      const double ny = (to.X - from.X) * 0.02 / pieces;
      for (int k = 0; k < pieces; ++k) {
        const double t = static_cast<double>(k) / pieces;
        const double tm = (k + 0.5) / pieces;
        // Just the start of a piece is added as an on-curve point. Its end is the start of the
        // next piece or the next corner, so no point appears twice.
        vertices.push_back({from.X + t * (to.X - from.X), from.Y + t * (to.Y - from.Y)});
        vertices.push_back({from.X + tm * (to.X - from.X) + nx, from.Y + tm * (to.Y - from.Y) + ny, false});
      }
    }
    TOutlineContours input;
    AddContour(input, TBezierCurve::bcQuadraticTTF, vertices);
    RunChecked(input, TMSIOperation::opUnion);
    RunChecked(input, TMSIOperation::opIntersection);
  }
}

TEST(ContourMSIManager, CurvesStayCurves) {
  // Two overlapping circles of quadratic arcs, and of cubic arcs.
  for (TBezierCurve kind : {TBezierCurve::bcQuadraticTTF, TBezierCurve::bcCubicCFF}) {
    SCOPED_TRACE(kind == TBezierCurve::bcCubicCFF ? "cubic" : "quadratic");
    TOutlineContours input;
    // Two circles of radius 100 with centres 120 apart overlap without either containing the
    // other, so all three operations leave a region bounded by arcs.
    for (double cx : {0.0, 120.0}) {
      auto c = std::make_unique<TContour>(kind);
      c->AsEllipse(cx, 0, 100, 100);
      input.Add(c.release());
    }
    for (TMSIOperation op : {TMSIOperation::opUnion, TMSIOperation::opIntersection, TMSIOperation::opExclusion}) {
      auto result = RunChecked(input, op, kind);
      int offCurve = 0;
      for (const TContour* c : ContoursOf(*result)) {
        EXPECT_EQ(c->BezierCurve(), kind);
        for (const TTrueTypePoint* p : *c) offCurve += p->OnCurve ? 0 : 1;
      }
      // The region check works on flattened shapes and would accept a polygon close enough to the
      // arcs. A remaining control point shows that the result still holds curves.
      EXPECT_GT(offCurve, 0);
    }
  }
}

TEST(ContourMSIManager, ResultsAccumulateOverCalls) {
  TContourMSIManager manager(TBezierCurve::bcQuadraticTTF, 0);
  TOutlineContours first;
  AddHalfOverlappingSquares(first);
  ASSERT_TRUE(manager.OverlapAdd(first, TMSIOperation::opUnion));
  TOutlineContours second;
  AddSquare(second, 500, 0, 10);
  ASSERT_TRUE(manager.OverlapAdd(second, TMSIOperation::opUnion));
  // The first call leaves one merged outline and the second adds the distant small square. A
  // manager that cleared its result between calls would hold one contour.
  EXPECT_EQ(manager.OutlineContours().Count(), 2);
}

TEST(ContourMSIManager, Failures) {
  TOutlineContours empty;
  TContourMSIManager manager(TBezierCurve::bcQuadraticTTF, 0);
  EXPECT_FALSE(manager.OverlapAdd(empty, TMSIOperation::opUnion));
  EXPECT_EQ(manager.OutlineContours().Count(), 0);

  TOutlineContours squares;
  AddHalfOverlappingSquares(squares);
  // Subtraction is refused with an exception rather than a false return. The same manager is used
  // again below, so it has to stay usable after throwing.
  EXPECT_THROW(manager.OverlapAdd(squares, TMSIOperation::opSubtraction), Exception);

  TOutlineContours mixed;
  AddContour(mixed, TBezierCurve::bcQuadraticTTF, {{0, 0}, {50, 150, false}, {100, 0}});
  AddContour(mixed, TBezierCurve::bcCubicCFF, {{0, 50}, {30, 0, false}, {70, 0, false}, {100, 50}, {50, 200, false}, {50, 200, false}});
  try {
    manager.OverlapAdd(mixed, TMSIOperation::opUnion);
    // Reached only when nothing was thrown. The try block is written out because EXPECT_THROW
    // would check the type of the exception but not its message.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot combine cubic with quadratic curves");
  }
  EXPECT_EQ(manager.OutlineContours().Count(), 0);
}

TEST(ContourMSIManager, TimeLimitOfTheInjectedClock) {
  // The lambda holds its own reference to the shared counter, so a clock copied into a manager
  // still sees the time the test sets later.
  auto now = std::make_shared<uint64_t>(0);
  TMillisecondClock clock = [now] { return *now; };
  TOutlineContours squares;
  AddHalfOverlappingSquares(squares);
  {
    // A frozen clock never runs out.
    TContourMSIManager manager(TBezierCurve::bcQuadraticTTF, 1, clock);
    EXPECT_TRUE(manager.OverlapAdd(squares, TMSIOperation::opUnion));
  }
  // The manager is built at time 0 and the clock then moves to 1201, one past the limit. It stands
  // still during OverlapAdd, so the call fails only if the time is counted from before it.
  TContourMSIManager manager(TBezierCurve::bcQuadraticTTF, 1200, clock);
  *now += 1201;
  try {
    manager.OverlapAdd(squares, TMSIOperation::opUnion);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Operation failed: too many or too complex contours. [Error E8140]");
  }
  EXPECT_EQ(manager.OutlineContours().Count(), 0);
}

// Seeded random overlapping contours against the winding rule of the inputs.
TEST(ContourMSIManager, RandomContoursFollowTheWindingRule) {
  for (TBezierCurve kind : {TBezierCurve::bcQuadraticTTF, TBezierCurve::bcCubicCFF}) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      oracle::TRandomContourOptions options;
      options.Curve = kind;
      options.Vertices = 6;
      // Seeds 3, 6, 9 and 12 mix the directions, so that windings can also cancel out; the other
      // seeds leave the option off.
      options.RandomDirection = seed % 3 == 0;
      auto contours = oracle::RandomContourSet(seed, 3, 400, options);
      TOutlineContours input;
      // Ownership passes to the outline and the pointers in contours become null, so everything
      // below has to read input.
      for (auto& c : contours) input.Add(c.release());
      for (TMSIOperation op : {TMSIOperation::opUnion, TMSIOperation::opIntersection, TMSIOperation::opExclusion}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + (kind == TBezierCurve::bcCubicCFF ? " cubic" : " quadratic") +
                     " " + oracle::RegionRuleName(RuleOf(op)));
        RunChecked(input, op, kind);
      }
    }
  }
}

// Real CFF glyphs (counter-clockwise outer contours, clockwise counters)
// together with a copy moved by a few units, so that every stroke crosses its
// copy; the union is also compared with Clipper's on the flattened inputs.
TEST(ContourMSIManager, CjkGlyphsWithAMovedCopy) {
  const auto glyphs = fixture::LoadCjkGlyphs(fixture::CjkGlyphFixturePath(VC_SOURCE_DIR));
  // Without glyphs the loop would not run and the test would pass having checked nothing.
  ASSERT_FALSE(glyphs.empty());
  for (size_t gi = 0; gi < glyphs.size(); gi += 8) {
    const fixture::TCjkGlyph& glyph = glyphs[gi];
    const auto input = fixture::WithShiftedCopy(*glyph.Contours, 13, 7);
    for (TMSIOperation op : {TMSIOperation::opUnion, TMSIOperation::opIntersection, TMSIOperation::opExclusion}) {
      SCOPED_TRACE(glyph.Name + " " + oracle::RegionRuleName(RuleOf(op)));
      auto result = RunChecked(*input, op, TBezierCurve::bcCubicCFF);
      // The comparison with Clipper is made for the union alone; for the other two operations the
      // check inside RunChecked stands by itself.
      if (op != TMSIOperation::opUnion) continue;
      const oracle::TRegionReport clipper =
          oracle::CompareShapes(oracle::ClipperRegion(Flat(*input), TRegionRule::Union), Flat(*result));
      EXPECT_TRUE(clipper.Ok()) << clipper.Describe();
    }
  }
}

}  // namespace
}  // namespace vc
