/*
 * Cuts outlines along a straight line with TContourMSIManager and checks the pieces it leaves in
 * OutlineContours(). The typical test builds a shape in input, fills a second outline, source,
 * from it and hands source to the cut, so input stays available as the reference. Result code and
 * piece count are checked first; ExpectPiecesCover then compares the filled regions of both
 * outlines. The managers run on StandingClock, so elapsed time cannot influence a result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/cjk_glyph_fixture.h"
#include "geometry/contour.h"
#include "geometry/contour_msi_list.h"
#include "geometry/contour_msi_manager.h"
#include "geometry/outline_contours.h"
#include "geometry/region_oracle.h"

namespace vc {
namespace {

struct P {
  double x, y;
  bool on = true;
};

// The returned pointer is only borrowed: the contour has been handed to aOutline. It is fetched
// before release(), which empties c.
TContour* AddContour(TOutlineContours& aOutline, TBezierCurve aKind, const std::vector<P>& aPoints) {
  auto c = std::make_unique<TContour>(aKind);
  for (const P& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  TContour* result = c.get();
  aOutline.Add(c.release());
  return result;
}

// The corners run lower left, upper left, upper right, lower right: clockwise with y up, the
// direction that counts as +1 in the winding sums below.
TContour* AddSquare(TOutlineContours& aOutline, double x, double y, double size) {
  return AddContour(aOutline, TBezierCurve::bcQuadraticTTF,
                    {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}});
}

std::vector<const TContour*> ContoursOf(const TOutlineContours& aOutline) {
  std::vector<const TContour*> out;
  for (int32_t i = 0; i < aOutline.Count(); ++i) out.push_back(aOutline.Items(i));
  return out;
}

oracle::TFlatShape Flat(const TOutlineContours& aOutline) { return oracle::FlattenContours(ContoursOf(aOutline)); }

std::unique_ptr<TContour> MakeContour(const std::vector<P>& aPoints) {
  auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  for (const P& p : aPoints) c->AddNewPointDouble(p.x, p.y, p.on);
  return c;
}

std::unique_ptr<TContour> Square(double x, double y, double size) {
  return MakeContour({{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}});
}

// A clock that stands still: a busy machine never trips the time limit.
TMillisecondClock StandingClock() {
  return [] { return uint64_t{0}; };
}

TLineDouble Line(double x1, double y1, double x2, double y2) {
  return TLineDouble{CoordinatePoint(x1, y1), CoordinatePoint(x2, y2)};
}

// Every point of the contour lies on the given side of the horizontal line
// y = aY (or on it).
bool OnOneSide(const TContour& c, double aY, bool aAbove) {
  for (const TTrueTypePoint* p : c) {
    // The slack of 1e-6 absorbs rounding in computed cut points. A point on the line passes for
    // both sides, as it must, since the cut edge belongs to both pieces.
    if (aAbove ? p->Coordinate.Y < aY - 1e-6 : p->Coordinate.Y > aY + 1e-6) return false;
  }
  return true;
}

// The pieces of a cut fill exactly the region of the input, each lies on one
// side of the line, and no coordinate is non-finite.
void ExpectPiecesCover(const TOutlineContours& aInput, const TOutlineContours& aPieces) {
  const oracle::TRegionReport report = oracle::CompareShapes(Flat(aInput), Flat(aPieces));
  EXPECT_TRUE(report.Ok()) << report.Describe();
  for (const TContour* c : ContoursOf(aPieces)) {
    for (const TTrueTypePoint* p : *c) {
      // OnOneSide would let a NaN through, because its comparisons are false for NaN, so
      // finiteness is checked point by point.
      EXPECT_TRUE(std::isfinite(p->Coordinate.X) && std::isfinite(p->Coordinate.Y));
    }
  }
}

TEST(ContourMSIKnife, LineThroughASquareGivesTwoPieces) {
  for (TBezierCurve kind : {TBezierCurve::bcQuadraticTTF, TBezierCurve::bcCubicCFF}) {
    TOutlineContours input;
    AddContour(input, kind, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    TOutlineContours source;
    source.AddContours(input);
    TContourMSIManager manager(kind, 0, StandingClock());
    EXPECT_EQ(manager.CutThroughContours(source, Line(-50, 40, 150, 40)), TCutThroughResult::ccrCutPerformed);
    const TOutlineContours& pieces = manager.OutlineContours();
    ASSERT_EQ(pieces.Count(), 2);
    // The order of the two pieces is left open. One spans y from 0 to 40 and the other from 40 to
    // 100; whichever side the first lies on, the second must lie on the other.
    const bool firstAbove = OnOneSide(*pieces.Items(0), 40, true);
    EXPECT_TRUE(firstAbove || OnOneSide(*pieces.Items(0), 40, false));
    EXPECT_TRUE(OnOneSide(*pieces.Items(1), 40, !firstAbove));
    ExpectPiecesCover(input, pieces);
  }
}

TEST(ContourMSIKnife, CurvedContoursAndSeveralContours) {
  TOutlineContours input;
  auto ring = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  ring->AsEllipse(0, 0, 100, 80);
  input.Add(ring.release());
  AddSquare(input, 200, -50, 100);
  TOutlineContours source;
  source.AddContours(input);
  TContourMSIManager manager(TBezierCurve::bcQuadraticTTF, 0, StandingClock());
  EXPECT_EQ(manager.CutThroughContours(source, Line(-200, 10, 400, 10)), TCutThroughResult::ccrCutPerformed);
  // The line y = 10 crosses both the ellipse and the square, and each falls into two pieces: 2 + 2
  // = 4.
  EXPECT_EQ(manager.OutlineContours().Count(), 4);
  ExpectPiecesCover(input, manager.OutlineContours());
}

TEST(ContourMSIKnife, RingCutAcrossGivesTwoPieces) {
  // A clockwise frame with a counter-clockwise hole: the line runs through
  // the filled parts only where the winding sum is not 0.
  TOutlineContours input;
  AddSquare(input, 0, 0, 300);
  AddContour(input, TBezierCurve::bcQuadraticTTF, {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
  TOutlineContours source;
  source.AddContours(input);
  TContourMSIManager manager(TBezierCurve::bcQuadraticTTF, 0, StandingClock());
  EXPECT_EQ(manager.CutThroughContours(source, Line(-10, 150, 310, 150)), TCutThroughResult::ccrCutPerformed);
  // Along y = 150 the winding sum is 1 for x from 0 to 100, 0 in the hole up to 200 and 1 again up
  // to 300. Cutting both filled stretches leaves one U-shaped piece above and one below, with half
  // of the hole as a notch in each.
  EXPECT_EQ(manager.OutlineContours().Count(), 2);
  ExpectPiecesCover(input, manager.OutlineContours());
}

TEST(ContourMSIKnife, WindingSumAtALocation) {
  TContourMSIList list(0);
  list.Add(*Square(0, 0, 300));
  list.Add(*Square(50, 50, 100));
  auto hole = MakeContour({{200, 200}, {250, 200}, {250, 250}, {200, 250}});
  list.Add(*hole);
  // A clockwise contour around the point adds 1, a counter-clockwise one takes 1 away. (100, 100)
  // lies in both squares, giving 1 + 1 = 2; (225, 225) lies in the large square and in the hole,
  // giving 1 - 1 = 0.
  const struct {
    double x, y;
    int32_t winding;
  } cases[] = {{10, 10, 1}, {100, 100, 2}, {225, 225, 0}, {400, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(list.GetLocationUnitedDirection(CoordinatePoint(c.x, c.y)), c.winding);
}

TEST(ContourMSIKnife, LineEndingInsideLeavesTheContourWhole) {
  // The line crosses a curve of the ellipse; an on-curve point at the
  // crossing splits that curve.
  TOutlineContours input;
  auto ellipse = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
  ellipse->AsEllipse(0, 0, 100, 80);
  const int32_t points = ellipse->Count();
  input.Add(ellipse.release());
  TOutlineContours source;
  source.AddContours(input);
  TContourMSIManager manager(TBezierCurve::bcQuadraticTTF, 0, StandingClock());
  manager.CutThroughContours(source, Line(-150, 40, 0, 40));
  ASSERT_EQ(manager.OutlineContours().Count(), 1);
  const TContour& c = *manager.OutlineContours().Items(0);
  // Splitting one quadratic curve turns on-off-on into on-off-on-off-on: one new on-curve point
  // and one more control point, hence + 2.
  EXPECT_EQ(c.Count(), points + 2);
  bool crossing = false;
  for (const TTrueTypePoint* p : c) {
    if (p->OnCurve && p->Coordinate.X < 0 && std::fabs(p->Coordinate.Y - 40) < 1e-6) crossing = true;
  }
  EXPECT_TRUE(crossing);
  ExpectPiecesCover(input, manager.OutlineContours());
}

// The output differs by case: a line that misses hands the contours through whole, while
// overlapping contours, an empty outline or a one-point contour yield no pieces at all.
TEST(ContourMSIKnife, Refusals) {
  {
    SCOPED_TRACE("a line that misses");
    TOutlineContours input;
    AddSquare(input, 0, 0, 100);
    AddSquare(input, 200, 0, 100);
    TOutlineContours source;
    source.AddContours(input);
    TContourMSIManager manager(TBezierCurve::bcQuadraticTTF, 0, StandingClock());
    EXPECT_EQ(manager.CutThroughContours(source, Line(-50, 400, 500, 400)), TCutThroughResult::ccrNoIntersection);
    ASSERT_EQ(manager.OutlineContours().Count(), 2);
    EXPECT_EQ(manager.OutlineContours().Items(1)->Count(), 4);
    ExpectPiecesCover(input, manager.OutlineContours());
  }
  {
    SCOPED_TRACE("overlapping contours");
    TOutlineContours source;
    AddSquare(source, 0, 0, 100);
    AddSquare(source, 50, 50, 100);
    TContourMSIManager manager(TBezierCurve::bcQuadraticTTF, 0, StandingClock());
    // The squares share the area from 50 to 100 on both axes, and y = 75 runs through it, where
    // the winding sum is 2.
    EXPECT_EQ(manager.CutThroughContours(source, Line(-50, 75, 500, 75)),
              TCutThroughResult::ccrOverlappingContours);
    EXPECT_EQ(manager.OutlineContours().Count(), 0);
  }
  {
    SCOPED_TRACE("empty outline and one-point contour");
    TOutlineContours empty;
    TContourMSIManager manager(TBezierCurve::bcQuadraticTTF, 0, StandingClock());
    EXPECT_EQ(manager.CutThroughContours(empty, Line(0, 0, 1, 1)), TCutThroughResult::ccrNoIntersection);
    TContour single(TBezierCurve::bcQuadraticTTF);
    single.AddNewPointDouble(5, 5, true);
    EXPECT_FALSE(manager.CutThroughContour(single, Line(0, 0, 10, 10)));
    EXPECT_EQ(single.Count(), 1);
    EXPECT_EQ(manager.OutlineContours().Count(), 0);
  }
}

TEST(ContourMSIKnife, OneContourAtATime) {
  TOutlineContours input;
  AddSquare(input, 0, 0, 100);
  TContour square(TBezierCurve::bcQuadraticTTF);
  square.Assign(*input.Items(0));
  TContourMSIManager manager(TBezierCurve::bcQuadraticTTF, 0, StandingClock());
  // This entry point reports success as a bool but delivers its pieces through the same
  // OutlineContours(). The parts are 30 and 70 wide.
  EXPECT_TRUE(manager.CutThroughContour(square, Line(30, -20, 30, 120)));
  EXPECT_EQ(manager.OutlineContours().Count(), 2);
  ExpectPiecesCover(input, manager.OutlineContours());
}

// Real glyphs cut across their middle, horizontally and slanted: the pieces
// fill exactly the glyph (a counter split by the line becomes notches of the
// pieces around it).
TEST(ContourMSIKnife, CjkGlyphsCutAcross) {
  const auto glyphs = fixture::LoadCjkGlyphs(fixture::CjkGlyphFixturePath(VC_SOURCE_DIR));
  // An empty fixture would skip the loop and let the test pass without a single cut.
  ASSERT_FALSE(glyphs.empty());
  for (size_t gi = 0; gi < glyphs.size(); gi += 3) {
    const fixture::TCjkGlyph& glyph = glyphs[gi];
    // The slanted line rises 500 over a width of 1200, so at x = 500 it has reached y = 400, next
    // to the horizontal one.
    for (const TLineDouble& line : {Line(-100, 401, 1100, 401), Line(-100, 150, 1100, 650)}) {
      SCOPED_TRACE(glyph.Name + " " + std::to_string(line[1].Y));
      // Filled anew for each line, so the second cut starts from the whole glyph and not from the
      // outline given to the first.
      TOutlineContours source;
      source.AddContours(*glyph.Contours);
      TContourMSIManager manager(TBezierCurve::bcCubicCFF, 0, StandingClock());
      const TCutThroughResult result = manager.CutThroughContours(source, line);
      EXPECT_EQ(result, TCutThroughResult::ccrCutPerformed);
      ExpectPiecesCover(*glyph.Contours, manager.OutlineContours());
    }
  }
}

}  // namespace
}  // namespace vc
