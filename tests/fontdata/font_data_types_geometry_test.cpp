/*
 * Pins down the numeric conventions of the geometry helpers: rounding, tolerant comparison,
 * points, angles, rectangles, 3x3 matrices and the records built on them. Most tests feed tables
 * of edge values to one function and compare with results worked out by hand. Later parts rest on
 * earlier ones: integer points and rectangles follow the half-to-even rule, and the skew, rotate
 * and resize records are checked through the matrices they produce. Results of trigonometry are
 * compared within a small tolerance, and plain arithmetic mostly exactly.
 */
#include "fontdata/font_data_types_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fontdata/single_precision.h"

namespace vc {
namespace {

constexpr double kPi = std::numbers::pi;

// A half goes to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2. Values too large for
// the result saturate at INT64_MAX, and NaN gives 0.
TEST(GeometryRounding, RoundToIntHalvesToEven) {
  struct Case { double in; int64_t out; };
  for (const Case& c : {Case{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-0.5, 0}, {2.5000001, 3},
                        {-1.5, -2}, {0.49999999, 0}, {1e300, INT64_MAX}, {NAN, 0}})
    EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

// The range test without rounding agrees with rounding and then testing, at
// the halves on both ends (the even neighbour decides), just beside them,
// and for NaN (rounds to 0) and the infinities.
TEST(GeometryRounding, RoundsIntoInt16AtTheEnds) {
  struct Case { double in; bool inside; };
  // The ends are not symmetric. -32768.5 rounds to the even -32768 and fits, but 32767.5 rounds to
  // the even 32768 and does not. One representable step beyond or before the half reverses each
  // answer.
  for (const Case& c : {Case{0, true}, {-32768.5, true}, {std::nextafter(-32768.5, -1e9), false},
                        {-32769.5, false}, {32767.5, false}, {std::nextafter(32767.5, 0.0), true},
                        {32766.5, true}, {-32767.5, true}, {NAN, true}, {INFINITY, false}, {-INFINITY, false},
                        {1e300, false}}) {
    const int64_t rounded = RoundToInt(c.in);
    // The first check proves the table itself by rounding; the second then holds the shortcut to
    // the same answer.
    EXPECT_EQ(rounded >= -32768 && rounded <= 32767, c.inside) << c.in;
    EXPECT_EQ(RoundsIntoInt16(c.in), c.inside) << c.in;
  }
}

// Two neighbouring doubles narrowed at once, the form an optimiser may
// pack into one vector conversion there and back.
struct TPair {
  double First, Second;
};
// noinline keeps the pair conversion in a function of its own, so it is not merged into the loop
// that calls it.
[[gnu::noinline]] TPair NarrowedPair(const TPair& aPair) {
  return {ThroughSingle(aPair.First), ThroughSingle(aPair.Second)};
}

TEST(GeometryRounding, ThroughSingleRoundsEachOfTwoNeighbours) {
  struct Case { double in, out; };
  // 0.3 has no exact single value and comes back as the nearest one. 1e39 is above the single
  // range and becomes infinity.
  for (const Case& c : {Case{0.3, 0x1.333334p-2}, {512.3, 0x1.002666p+9}, {-0.7, -0x1.666666p-1}, {1.5, 1.5},
                        {1e39, INFINITY}, {-1e39, -INFINITY}}) {
    // The second member is the negated first, so a conversion that handled only one of the two
    // would show up.
    const TPair narrowed = NarrowedPair({c.in, -c.in});
    EXPECT_EQ(narrowed.First, c.out) << c.in;
    EXPECT_EQ(narrowed.Second, -c.out) << c.in;
  }
  // NaN never equals itself, so it cannot go into the table.
  EXPECT_TRUE(std::isnan(NarrowedPair({NAN, 0}).First));
}

TEST(GeometryRounding, MulDivAndCompare) {
  // Halves go away from zero here, unlike RoundToInt: 0.5 gives 1 and -0.5 gives -1. A zero
  // divisor yields -1.
  EXPECT_EQ(MulDivRound(1, 1, 2), 1);
  EXPECT_EQ(MulDivRound(-1, 1, 2), -1);
  EXPECT_EQ(MulDivRound(3, 5, 0), -1);
  EXPECT_EQ(MulDivRound(100000, 100000, 100000), 100000);  // product above 32 bits
  EXPECT_EQ(MulDivRound(7, 1, 3), 2);
  // The divisor is the second argument here, not the third as in MulDivRound: 8 * 3 / 4 is 6. A
  // divisor close to zero returns the third argument unchanged.
  EXPECT_DOUBLE_EQ(MulDivDouble(3, 1e-8, 42), 42);
  EXPECT_DOUBLE_EQ(MulDivDouble(3, 4, 8), 6);
  // Subtracting these two would overflow, so the order must come from comparisons.
  EXPECT_EQ(CompareInt(INT64_MIN, INT64_MAX), -1);
  EXPECT_EQ(CompareBool(false, true), -1);
  // CompareDouble is exact, while the E7 forms treat differences up to about 1e-7 as equal: 1 -
  // 5e-8 is therefore not less than 1.
  EXPECT_EQ(CompareDouble(1, 1 + 1e-12), -1);
  EXPECT_TRUE(LessOrSameE7(1 + 5e-8, 1));
  EXPECT_FALSE(LessNotSameE7(1 - 5e-8, 1));
  EXPECT_TRUE(GreaterNotSameE7(1 + 2e-7, 1));
  EXPECT_TRUE(SameValueE4(1, 1.0001));
}

TEST(GeometryPoints, EqualityAndConversions) {
  // The tolerance applies to each coordinate, and a difference of 1e-7 still counts as equal.
  EXPECT_TRUE(CoordinatePoint(0, 0).IsEqual({1e-7, -1e-7}));
  EXPECT_FALSE(CoordinatePoint(0, 0).IsEqual({2e-7, 0}));
  // Both halves go to the even neighbour: 2.5 to 2 and -3.5 to -4.
  EXPECT_EQ(CoordinatePoint(2.5, -3.5).AsPoint(), (TPoint{2, -4}));
  const TCoordinatePoint r = CoordinatePoint(0.5, 1.5).Round();
  EXPECT_EQ(r.X, 0);
  EXPECT_EQ(r.Y, 2);
  const TCoordinatePoint c = ClampPointToFontRange({20000, -20000});
  EXPECT_EQ(c.X, 16383);
  EXPECT_EQ(c.Y, -16384);
  EXPECT_DOUBLE_EQ(PointDistance({0, 0}, {3, 4}), 5);
}

// Both functions measure clockwise from straight up. PointDirection returns radians from 0 up to 2
// pi, PointAngle degrees in (-180, 180], so pointing left is 3 pi / 2 in one and -90 in the other.
// Coinciding points have no direction and give 0 and 90 respectively, so the two do not agree
// there.
TEST(GeometryPoints, Directions) {
  struct Case { TCoordinatePoint b; double direction; double angle; };
  const TCoordinatePoint o{0, 0};
  for (const Case& c : {Case{{0, 0}, 0, 90}, {{1, 0}, kPi / 2, 90}, {{-1, 0}, 3 * kPi / 2, -90},
                        {{0, -1}, kPi, 180}, {{0, 1}, 0, 0}, {{1, 1}, kPi / 4, 45},
                        {{-1, -1}, 5 * kPi / 4, -135}}) {
    EXPECT_NEAR(PointDirection(o, c.b), c.direction, 1e-12) << c.b.X << "," << c.b.Y;
    EXPECT_NEAR(PointAngle(o, c.b), c.angle, 1e-12) << c.b.X << "," << c.b.Y;
  }
  // Going up and then right is a positive turn, up and then left a negative one.
  EXPECT_NEAR(TurnAngle({0, 0}, {0, 1}, {1, 1}), 90, 1e-12);
  EXPECT_NEAR(TurnAngle({0, 0}, {0, 1}, {-1, 1}), -90, 1e-12);
  EXPECT_NEAR(TurnAngle({0, 0}, {0, 1}, {0, 2}), 0, 1e-12);
  // Turning back from going down-left to going up: a turn through 180 stays in (-180, 180].
  EXPECT_NEAR(TurnAngle({0, 0}, {0, -1}, {0, 0}), 180, 1e-12);
  // The range excludes -180 and includes 180, so each direction has just one value; 270 less 360
  // is -90.
  EXPECT_EQ(NormalizeDegrees(-180), 180);
  EXPECT_EQ(NormalizeDegrees(270), -90);
  EXPECT_NEAR(RadiansToDegreesNormalized(3 * kPi / 2), -90, 1e-12);
}

TEST(GeometryRects, BasicsAndOverlap) {
  // The last argument sorts the corners into ascending order; without it the rectangle stays
  // reversed.
  TDoubleRect r = TDoubleRect::Create({10, 20}, {0, 5}, true);
  EXPECT_EQ(r, DoubleRect(0, 5, 10, 20));
  EXPECT_FALSE(TDoubleRect::Create({10, 20}, {0, 5}, false) == r);
  EXPECT_EQ(r.GetWidth(), 10);
  EXPECT_EQ(r.GetHeight(), 15);
  EXPECT_TRUE(r.Contains(TCoordinatePoint{10, 20}));  // edges included
  EXPECT_FALSE(r.Contains(TCoordinatePoint{10.0001, 20}));
  EXPECT_TRUE(r.Contains(TRect{0, 5, 10, 20}));
  EXPECT_FALSE(r.Contains(DoubleRect(-1, 5, 10, 20)));
  // Sharing only an edge or a corner counts as overlapping.
  EXPECT_TRUE(RectsOverlap(DoubleRect(0, 0, 1, 1), DoubleRect(1, 0, 2, 1)));
  EXPECT_TRUE(RectsOverlap(DoubleRect(0, 0, 1, 1), DoubleRect(1, 1, 2, 2)));
  // A gap of 5e-8 is within tolerance and still counts as touching, a gap of 0.001 does not.
  EXPECT_TRUE(RectsOverlap(DoubleRect(0, 0, 1, 1), DoubleRect(1 + 5e-8, 0, 2, 1)));
  EXPECT_FALSE(RectsOverlap(DoubleRect(0, 0, 1, 1), DoubleRect(1.001, 0, 2, 1)));
  EXPECT_EQ(UnionRect(DoubleRect(0, 0, 1, 1), DoubleRect(-1, 2, 0.5, 3)), DoubleRect(-1, 0, 1, 3));
  EXPECT_EQ(BoundsOfFourPoints({1, 1}, {-2, 3}, {4, -5}, {0, 0}), DoubleRect(-2, -5, 4, 3));
  // Plain conversion rounds each side half to even, so the result can be smaller than the source.
  // The outer form rounds the low sides down and the high sides up, so it encloses the source:
  // -1.5 becomes -2 and 2.1 becomes 3.
  EXPECT_EQ(DoubleRectToRect(DoubleRect(0.5, 1.5, 2.5, -0.5)), (TRect{0, 2, 2, 0}));
  EXPECT_EQ(DoubleRectToOuterRect(DoubleRect(0.5, -1.5, 2.1, 3)), (TRect{0, -2, 3, 3}));
  EXPECT_EQ(DoubleRect(0.5, 1.5, 2.5, 3.5).Rounded(), DoubleRect(0, 2, 2, 4));

  // The odd start values make it visible whether the outputs are written. For a vertical line
  // slope stays 7, so callers must test the flag before using it.
  double slope = 7, intercept = 8;
  bool vertical = false;
  LineSlopeIntercept({TCoordinatePoint{1, 1}, TCoordinatePoint{3, 5}}, slope, intercept, vertical);
  EXPECT_FALSE(vertical);
  EXPECT_DOUBLE_EQ(slope, 2);
  EXPECT_DOUBLE_EQ(intercept, -1);
  slope = 7;
  LineSlopeIntercept({TCoordinatePoint{1, 1}, TCoordinatePoint{1, 5}}, slope, intercept, vertical);
  EXPECT_TRUE(vertical);
  EXPECT_EQ(slope, 7);
}

TEST(GeometryRects, HandlePositions) {
  using W = TWorkingPoint;
  using C = TCornerKind;
  EXPECT_EQ(OppositeWorkingPoint(W::wpCenter), W::wpNone);
  EXPECT_EQ(OppositeWorkingPoint(W::wpRightTop), W::wpLeftBottom);
  EXPECT_EQ(OppositeWorkingPoint(W::wpLeft), W::wpRight);
  const TRect sr{-3, 0, 0, 10};  // mx = -1 (truncated towards zero), my = 5
  EXPECT_EQ(WorkingPointOfScreenRect(sr, W::wpTop), (TPoint{-1, 10}));
  EXPECT_EQ(WorkingPointOfScreenRect(sr, W::wpRightBottom), (TPoint{0, 0}));
  // A handle that is not on the rectangle gives the origin.
  EXPECT_EQ(WorkingPointOfScreenRect(sr, W::wpControlPoint), (TPoint{0, 0}));
  const TDoubleRect r = DoubleRect(0, 0, 10, 20);
  // Top means the larger y for a corner kind, but the smaller y for WorkingPointOfRect: left top
  // is y = 20 in the first and y = 0 in the second. Mixing the two flips a rectangle vertically.
  const TCoordinatePoint lt = CornerPointOfRect(r, C::ckLeftTop);
  EXPECT_EQ(lt.X, 0);
  EXPECT_EQ(lt.Y, 20);
  const TCoordinatePoint wlt = WorkingPointOfRect(r, W::wpLeftTop);
  EXPECT_EQ(wlt.Y, 0);
  const TCoordinatePoint b = WorkingPointOfRect(r, W::wpBottom);
  EXPECT_EQ(b.X, 5);
  EXPECT_EQ(b.Y, 20);
  const TCoordinatePoint mid = CornerPointOfRect(r, C::ckMiddle);
  EXPECT_EQ(mid.X, 5);
  EXPECT_EQ(mid.Y, 10);
}

void ExpectPoint(const TCoordinatePoint& p, double x, double y) {
  EXPECT_NEAR(p.X, x, 1e-9);
  EXPECT_NEAR(p.Y, y, 1e-9);
}

TEST(GeometryMatrices, CompositionOrderLastAddedActsFirst) {
  TCM m;
  IdentityMatrix(m);
  MatrixTranslate(m, 10, 0);
  MatrixScale(m, 2, 3);
  // Scale first, then translate.
  ExpectPoint(TransformPoint(m, {1, 1}), 12, 3);

  TCM r;
  IdentityMatrix(r);
  MatrixRotate(r, kPi / 2);
  ExpectPoint(TransformPoint(r, {1, 0}), 0, 1);  // counter-clockwise with y up

  // x gains y times the tangent of the angle: 0 + 2 * 1 is 2.
  TCM s;
  IdentityMatrix(s);
  MatrixSkew(s, kPi / 4, 0);
  ExpectPoint(TransformPoint(s, {0, 2}), 2, 2);

  // Argument order is the two offsets, the two scales, then the share of x in y' and the share of
  // y in x'.
  TCM a = AffineMatrix(5, 6, 1, 2, 3, 4);  // x' = x + 4y + 5, y' = 3x + 2y + 6
  ExpectPoint(TransformPoint(a, {1, 1}), 10, 11);

  TCM at;
  IdentityMatrix(at);
  MatrixScaleAt(at, {10, 10}, 2, 2);
  ExpectPoint(TransformPoint(at, {10, 10}), 10, 10);
  // Distances from the fixed point double: (1, 2) becomes (2, 4), giving (12, 14).
  ExpectPoint(TransformPoint(at, {11, 12}), 12, 14);

  // The records apply their transformation around their own origin, which therefore stays in
  // place. The point 10 above it moves right by 10 under a 45 degree skew.
  TSkewRecord sk{{0, 100}, kPi / 4, 0};
  ExpectPoint(TransformPoint(sk.Matrix(), {0, 100}), 0, 100);
  ExpectPoint(TransformPoint(sk.Matrix(), {0, 110}), 10, 110);
  TRotateRecord ro{{5, 5}, kPi};
  ExpectPoint(TransformPoint(ro.Matrix(), {6, 5}), 4, 5);
  TResizeRecord rs;
  rs.ScaleX = 2;
  rs.ScaleY = 0.5;
  // V2PointOrgFrom is the fixed point of the resize: x = 20 is 10 away, becomes 20 away and lands
  // on 30.
  rs.V2PointOrgFrom = {10, 0};
  ExpectPoint(TransformPoint(rs.Matrix(), {20, 10}), 30, 5);
  // The exact result is (2.5, 1.5); both halves round to the even 2.
  EXPECT_EQ(TransformIntPoint(AffineMatrix(0, 0, 0.5, 0.5, 0, 0), TPoint{5, 3}), (TPoint{2, 2}));
}

TEST(GeometryMatrices, InvertDeterminantAndTests) {
  TCM m = AffineMatrix(3, -4, 2, 5, 1, 0.5);
  TCM inv = m;
  ASSERT_TRUE(InvertMatrix(inv));
  TCM id;
  IdentityMatrix(id);
  EXPECT_TRUE(SameMatrix(MatrixMultiply(m, inv), id));
  EXPECT_NEAR(MatrixDeterminant(m), 2 * 5 - 0.5 * 1, 1e-12);

  TCM singular = AffineMatrix(1, 2, 0, 1, 0, 0);  // zero x scale
  // On failure the matrix is overwritten with the identity, so the original is lost and only the
  // return value tells that no inverse exists.
  EXPECT_FALSE(InvertMatrix(singular));
  EXPECT_TRUE(IsIdentityMatrix(singular));

  EXPECT_TRUE(IsDefaultFontMatrix({0.001, 0, 0, 0, 0.001, 0, 0, 0, 1}));
  // This comparison is exact; a difference of 1e-7 in one entry is enough to fail.
  EXPECT_FALSE(IsDefaultFontMatrix({0.001, 0, 0, 0, 0.001, 0, 0, 0, 1.0000001}));
  EXPECT_TRUE(IsMirroringMatrix(AffineMatrix(0, 0, -1, 1, 0, 0)));
  EXPECT_FALSE(IsMirroringMatrix(AffineMatrix(0, 0, 1, 1, 0, 0)));

  // Entries are rounded to five decimals.
  TCM rm{0.70710678, 0.99999999, -0.123456, 0, 1, 0, 0, 0, 1};
  RoundMatrix(rm);
  EXPECT_DOUBLE_EQ(rm[0], 0.70711);
  EXPECT_DOUBLE_EQ(rm[1], 1);
  EXPECT_DOUBLE_EQ(rm[2], -0.12346);
}

TEST(GeometryMatrices, Decompose) {
  struct Case { TCM m; double tx, ty, sx, sy, rot, skew; };
  TCM rot;
  IdentityMatrix(rot);
  // The build order, translate, rotate, scale, is the one decomposition assumes, so the inputs
  // come back unchanged.
  MatrixTranslate(rot, 7, 8);
  MatrixRotate(rot, 0.3);
  MatrixScale(rot, 2, 3);
  // A mirror must come back as one negative scale with zero rotation, not as a half turn with the
  // other axis negated. With a zero x scale the x axis has no direction, and rotation and skew are
  // expected to be 0 rather than NaN.
  const Case cases[] = {
      {AffineMatrix(0, 0, -1, 1, 0, 0), 0, 0, -1, 1, 0, 0},  // horizontal mirror
      {AffineMatrix(0, 0, 1, -1, 0, 0), 0, 0, 1, -1, 0, 0},  // vertical mirror
      {rot, 7, 8, 2, 3, 0.3, 0},
      {AffineMatrix(0, 0, 0, 4, 0, 0), 0, 0, 0, 4, 0, 0},    // zero x scale
  };
  for (const Case& c : cases) {
    double tx, ty, sx, sy, r, sk;
    DecomposeMatrix(c.m, tx, ty, sx, sy, r, sk);
    EXPECT_NEAR(tx, c.tx, 1e-9);
    EXPECT_NEAR(ty, c.ty, 1e-9);
    EXPECT_NEAR(sx, c.sx, 1e-9);
    EXPECT_NEAR(sy, c.sy, 1e-9);
    EXPECT_NEAR(r, c.rot, 1e-9);
    EXPECT_NEAR(sk, c.skew, 1e-9);
  }
}

TEST(GeometryRecords, SkewRoundingAndResizeRect) {
  TSkewRecord sk{{0, 0}, 10.4 * kPi / 180, -12.6 * kPi / 180};
  // The angles are stored in radians but rounded as degrees: 10.4 goes to 10 and -12.6 to -13.
  sk.RoundToDegrees();
  EXPECT_NEAR(sk.AngleX, 10 * kPi / 180, 1e-12);
  EXPECT_NEAR(sk.AngleY, -13 * kPi / 180, 1e-12);

  TResizeRecord rs;
  rs.V2BoundingRectOrg = DoubleRect(0, 0, 100, 50);
  rs.V2PointOrgFrom = {0, 0};
  rs.V2PointNewTo = {80, 70};
  // The active handle decides which sides follow the new point. Top takes only y = 70 and ignores
  // x = 80, right takes only x, and the corner takes both.
  rs.V2ActiveWorkingPoint = TWorkingPoint::wpTop;
  EXPECT_EQ(rs.VisibleBoundingRect(), DoubleRect(0, 0, 100, 70));
  rs.V2ActiveWorkingPoint = TWorkingPoint::wpRight;
  EXPECT_EQ(rs.VisibleBoundingRect(), DoubleRect(0, 0, 80, 50));
  rs.V2ActiveWorkingPoint = TWorkingPoint::wpRightTop;
  // Dragging past the fixed corner leaves right below left and top below bottom. Code that needs
  // ordered sides has to sort them itself.
  rs.V2PointNewTo = {-10, -20};  // not normalised
  EXPECT_EQ(rs.VisibleBoundingRect(), DoubleRect(0, 0, -10, -20));

  TSelectionMetrics sm;
  sm.Valid = true;
  sm.ScaleX = 3;
  sm.Init();
  // Init resets the scale to the neutral 1, not to 0, along with the valid flag.
  EXPECT_FALSE(sm.Valid);
  EXPECT_EQ(sm.ScaleX, 1);
}

}  // namespace
}  // namespace vc
