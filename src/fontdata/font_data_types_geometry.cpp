/*
 * Provides the plane geometry for points, rectangles, handle positions and 3x3 matrices, with
 * tolerant comparisons underneath. Matrices are row-major and act on column vectors, with the
 * translation in elements 2 and 5. Each matrix builder multiplies its step onto the right of the
 * matrix passed in, so the step added last reaches a point first. The skew, rotate and resize
 * records rely on this to work around a fixed point. Integer results pass through RoundToInt, and
 * the rectangle conversions and TransformIntPoint also saturate to 32 bits.
 */
#include "fontdata/font_data_types_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vc {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kZero12 = 1e-12;
}  // namespace

// ---- rounding and tolerances -------------------------------------------

bool SameValueE4(double a, double b) { return std::fabs(a - b) <= 1e-4; }
// The tolerance is absolute, so it does not grow with the size of the values. It is not transitive
// either: 0 matches 8e-8 and 8e-8 matches 1.6e-7, yet 0 does not match 1.6e-7.
bool SameValueE7(double a, double b) { return std::fabs(a - b) <= 1e-7; }
bool LessOrSameE7(double a, double b) { return a < b || SameValueE7(a, b); }
bool GreaterOrSameE7(double a, double b) { return a > b || SameValueE7(a, b); }
// A strict comparison that treats near-equal values as equal: 0 against 5e-8 gives false, while
// LessOrSameE7 gives true in both directions.
bool LessNotSameE7(double a, double b) { return a < b && !SameValueE7(a, b); }
bool GreaterNotSameE7(double a, double b) { return a > b && !SameValueE7(a, b); }

// Compares instead of subtracting, so operands at opposite ends of the 64-bit range cannot
// overflow.
int CompareInt(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
int CompareBool(bool a, bool b) { return CompareInt(a ? 1 : 0, b ? 1 : 0); }
// Exact, with no tolerance. A NaN operand fails both tests and compares as 0.
int CompareDouble(double a, double b) {
  const double d = a - b;
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// Computes c * a / b, so the divisor is the second argument, whereas MulDivRound divides by its
// third. A divisor within 1e-7 of zero returns c unscaled.
double MulDivDouble(double a, double b, double c) {
  if (SameValueE7(b, 0)) return c;
  return c * a / b;
}

// Rounds halves away from zero: 5 * 3 / 2 = 7.5 gives 8, and -5 * 3 / 2 gives -8. A zero divisor
// returns -1.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  // Both factors are widened first, because a 32-bit product could overflow before the division.
  const double q = static_cast<double>(static_cast<int64_t>(a) * static_cast<int64_t>(b)) / c;
  const double r = q >= 0 ? std::trunc(q + 0.5) : std::trunc(q - 0.5);
  // The quotient of two 32-bit factors by a non-zero divisor fits 64 bits.
  return static_cast<int32_t>(static_cast<int64_t>(r));
}

// ---- points ------------------------------------------------------------

TPoint TCoordinatePoint::AsPoint() const {
  return {static_cast<int32_t>(RoundToInt(X)), static_cast<int32_t>(RoundToInt(Y))};
}

TPointF TCoordinatePoint::AsPointF() const { return {static_cast<float>(X), static_cast<float>(Y)}; }

bool TCoordinatePoint::IsEqual(const TCoordinatePoint& aCoordinate) const {
  return SameValueE7(X, aCoordinate.X) && SameValueE7(Y, aCoordinate.Y);
}

TCoordinatePoint MidPoint(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

double PointDistance(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  return std::sqrt(dx * dx + dy * dy);
}

TCoordinatePoint ScalePoint(const TCoordinatePoint& p, double f) { return {p.X * f, p.Y * f}; }

// Each axis is clamped on its own, so a point outside the range can change direction as seen from
// the origin.
TCoordinatePoint ClampPointToFontRange(const TCoordinatePoint& p) {
  return {std::clamp(p.X, -16384.0, 16383.0), std::clamp(p.Y, -16384.0, 16383.0)};
}

// Returns radians measured from the +Y axis towards +X. The result runs from -pi/2 up to 3*pi/2,
// not over 0 to 2*pi: an offset of (-1, 1) gives -pi/4 and (1, -1) gives 3*pi/4. Coincident points
// give 0.
double PointDirection(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  if (dx == 0 && dy == 0) return 0;
  if (dy != 0) {
    double r = std::atan(dx / dy);
    // atan cannot tell (dx, dy) from (-dx, -dy), so half a turn is added for the lower half-plane.
    if (dy < 0) r += kPi;
    return r;
  }
  return dx > 0 ? kPi / 2 : 3 * kPi / 2;
}

double IntPointDirection(const TPoint& a, const TPoint& b) {
  return PointDirection(PointToCoordinate(a), PointToCoordinate(b));
}

// Same zero direction and sense as PointDirection, but in degrees; passing dx first to atan2 is
// what puts zero on +Y. Coincident points give 90 here, not 0.
double PointAngle(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  if (std::fabs(dy) <= kZero12) return dx >= 0 ? 90 : -90;
  return std::atan2(dx, dy) * 180 / kPi;
}

namespace {
double TurnDirection(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  if (std::fabs(dy) < 1e-8) return dx >= 0 ? 90 : -90;
  return std::atan2(dx, dy) * 180 / kPi;
}
}  // namespace

// Gives the signed change of heading at b, in (-180, 180], positive when turning from +Y towards
// +X. For (0,0), (0,1), (1,1) the headings are 0 and 90, so the turn is 90.
double TurnAngle(const TCoordinatePoint& a, const TCoordinatePoint& b, const TCoordinatePoint& c) {
  double r = TurnDirection(b, c) - TurnDirection(a, b);
  // Both headings lie within -180 to 180, so their difference needs at most one correction: 170
  // followed by -170 gives -340, which becomes 20.
  if (r <= -180) r += 360;
  else if (r > 180) r -= 360;
  return r;
}

// Makes a single correction, so the result lands in (-180, 180] just for inputs in (-540, 540].
// For example, 270 becomes -90.
double NormalizeDegrees(double x) {
  if (x <= -180) return x + 360;
  if (x > 180) return x - 360;
  return x;
}

double RadiansToDegreesNormalized(double r) { return NormalizeDegrees(r * 180 / kPi); }

// ---- rectangles --------------------------------------------------------

TDoubleRect TDoubleRect::Create(const TCoordinatePoint& P1, const TCoordinatePoint& P2, bool Normalize) {
  TDoubleRect r{P1.X, P1.Y, P2.X, P2.Y};
  // Without this the corners keep the order given, and a rectangle with Left > Right or Top >
  // Bottom contains no point.
  if (Normalize) r.NormalizeRect();
  return r;
}

TCoordinatePoint TDoubleRect::CenterPoint() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }

void TDoubleRect::NormalizeRect() {
  if (Left > Right) std::swap(Left, Right);
  if (Top > Bottom) std::swap(Top, Bottom);
}

bool TDoubleRect::Contains(const TPoint& Pt) const { return Contains(PointToCoordinate(Pt)); }

// All four edges count as inside, so a zero-size rectangle contains its own point. The comparison
// is exact, unlike RectsOverlap.
bool TDoubleRect::Contains(const TCoordinatePoint& Pt) const {
  return Left <= Pt.X && Pt.X <= Right && Top <= Pt.Y && Pt.Y <= Bottom;
}

bool TDoubleRect::Contains(const TRect& R) const {
  return Contains(TDoubleRect{double(R.Left), double(R.Top), double(R.Right), double(R.Bottom)});
}

bool TDoubleRect::Contains(const TDoubleRect& R) const {
  return Left <= R.Left && R.Right <= Right && Top <= R.Top && R.Bottom <= Bottom;
}

TDoubleRect TDoubleRect::Rounded() const {
  return {double(RoundToInt(Left)), double(RoundToInt(Top)), double(RoundToInt(Right)),
          double(RoundToInt(Bottom))};
}

void TSelectionMetrics::Init() { *this = TSelectionMetrics{}; }

TCoordinatePoint DoubleRectCenter(const TDoubleRect& r) { return r.CenterPoint(); }
double RectCenterX(const TDoubleRect& r) { return (r.Left + r.Right) / 2; }
double RectCenterY(const TDoubleRect& r) { return (r.Top + r.Bottom) / 2; }

TDoubleRect UnionRect(const TDoubleRect& a, const TDoubleRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

// The point joins as a zero-size rectangle. No rectangle is treated as empty, so starting from an
// all-zero one pulls the origin into the bounds.
TDoubleRect UnionRectPoint(const TDoubleRect& r, const TCoordinatePoint& p) {
  return UnionRect(r, PointRect(p));
}

TDoubleRect GrowRectToPoint(const TDoubleRect& r, const TCoordinatePoint& p) { return UnionRectPoint(r, p); }

TDoubleRect PointRect(const TCoordinatePoint& p) { return {p.X, p.Y, p.X, p.Y}; }

TDoubleRect BoundsOfFourPoints(const TCoordinatePoint& p1, const TCoordinatePoint& p2,
                               const TCoordinatePoint& p3, const TCoordinatePoint& p4) {
  // Seeding with p1 keeps the origin out of the result unless the points span it.
  return GrowRectToPoint(GrowRectToPoint(GrowRectToPoint(PointRect(p1), p2), p3), p4);
}

// Intersects the two and accepts a zero-size or barely negative overlap. Rectangles sharing an
// edge at 10 give L = R = 10 and count as overlapping, as does a gap of up to 1e-7.
bool RectsOverlap(const TDoubleRect& a, const TDoubleRect& b) {
  const double L = std::max(a.Left, b.Left), T = std::max(a.Top, b.Top);
  const double R = std::min(a.Right, b.Right), B = std::min(a.Bottom, b.Bottom);
  return LessOrSameE7(L, R) && LessOrSameE7(T, B);
}

namespace {
int32_t ToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
// NaN is caught first because it has no integer value. The floor has already made v whole, so
// RoundToInt just changes its type.
int32_t FloorInt(double v) { return std::isnan(v) ? 0 : ToInt32(RoundToInt(std::floor(v))); }
int32_t CeilInt(double v) { return std::isnan(v) ? 0 : ToInt32(RoundToInt(std::ceil(v))); }
}  // namespace

TRect DoubleRectToRect(const TDoubleRect& r) {
  return {ToInt32(RoundToInt(r.Left)), ToInt32(RoundToInt(r.Top)), ToInt32(RoundToInt(r.Right)),
          ToInt32(RoundToInt(r.Bottom))};
}

// Rounds outwards so that a normalized rectangle stays covered: {0.2, 0.2, 1.1, 1.1} becomes {0,
// 0, 2, 2}.
TRect DoubleRectToOuterRect(const TDoubleRect& r) {
  return {FloorInt(r.Left), FloorInt(r.Top), CeilInt(r.Right), CeilInt(r.Bottom)};
}

int32_t RectWidth(const TRect& R) { return R.Right - R.Left; }
int32_t RectHeight(const TRect& R) { return R.Bottom - R.Top; }

// Fits y = slope * x + intercept; the points (1,1) and (3,5) give slope 2 and intercept -1.
void LineSlopeIntercept(const TLineDouble& line, double& slope, double& intercept, bool& vertical) {
  vertical = false;
  const double x1 = line[0].X, y1 = line[0].Y, x2 = line[1].X, y2 = line[1].Y;
  if (std::fabs(x1 - x2) > 1e-8) {
    slope = (y2 - y1) / (x2 - x1);
    intercept = y1 - slope * x1;
  } else {
    // slope and intercept are left unwritten here, so callers must check vertical before reading
    // them.
    vertical = true;
  }
}

// ---- handle positions --------------------------------------------------

TWorkingPoint OppositeWorkingPoint(TWorkingPoint wp) {
  using W = TWorkingPoint;
  switch (wp) {
    case W::wpLeftTop: return W::wpRightBottom;
    case W::wpRightBottom: return W::wpLeftTop;
    case W::wpTop: return W::wpBottom;
    case W::wpBottom: return W::wpTop;
    case W::wpRightTop: return W::wpLeftBottom;
    case W::wpLeftBottom: return W::wpRightTop;
    case W::wpRight: return W::wpLeft;
    case W::wpLeft: return W::wpRight;
    // The centre has no opposite and so also ends up as wpNone.
    default: return W::wpNone;
  }
}

// Top handles take R.Bottom and bottom handles take R.Top, the reverse of WorkingPointOfRect. The
// two are not interchangeable.
TPoint WorkingPointOfScreenRect(const TRect& R, TWorkingPoint wp) {
  using W = TWorkingPoint;
  // The sum is formed in 64 bits to avoid overflow. Division truncates towards zero, so edges -3
  // and 0 give -1.
  const int32_t mx = static_cast<int32_t>((int64_t(R.Left) + R.Right) / 2);
  const int32_t my = static_cast<int32_t>((int64_t(R.Top) + R.Bottom) / 2);
  switch (wp) {
    case W::wpLeftTop: return {R.Left, R.Bottom};
    case W::wpTop: return {mx, R.Bottom};
    case W::wpRightTop: return {R.Right, R.Bottom};
    case W::wpRight: return {R.Right, my};
    case W::wpRightBottom: return {R.Right, R.Top};
    case W::wpBottom: return {mx, R.Top};
    case W::wpLeftBottom: return {R.Left, R.Top};
    case W::wpLeft: return {R.Left, my};
    case W::wpCenter: return {mx, my};
    default: return {0, 0};
  }
}

// Treats Bottom as the upper edge: for {0, 0, 10, 20}, ckLeftTop gives (0, 20), whereas wpLeftTop
// in WorkingPointOfRect gives (0, 0).
TCoordinatePoint CornerPointOfRect(const TDoubleRect& r, TCornerKind ck) {
  using C = TCornerKind;
  const double mx = RectCenterX(r), my = RectCenterY(r);
  switch (ck) {
    case C::ckLeftTop: return {r.Left, r.Bottom};
    case C::ckTop: return {mx, r.Bottom};
    case C::ckRightTop: return {r.Right, r.Bottom};
    case C::ckRight: return {r.Right, my};
    case C::ckRightBottom: return {r.Right, r.Top};
    case C::ckBottom: return {mx, r.Top};
    case C::ckLeftBottom: return {r.Left, r.Top};
    case C::ckLeft: return {r.Left, my};
    case C::ckMiddle: return r.CenterPoint();
  }
  return {0, 0};
}

TCoordinatePoint WorkingPointOfRect(const TDoubleRect& r, TWorkingPoint wp) {
  using W = TWorkingPoint;
  const double mx = RectCenterX(r), my = RectCenterY(r);
  switch (wp) {
    case W::wpLeftTop: return {r.Left, r.Top};
    case W::wpTop: return {mx, r.Top};
    case W::wpRightTop: return {r.Right, r.Top};
    case W::wpRight: return {r.Right, my};
    case W::wpRightBottom: return {r.Right, r.Bottom};
    case W::wpBottom: return {mx, r.Bottom};
    case W::wpLeftBottom: return {r.Left, r.Bottom};
    case W::wpLeft: return {r.Left, my};
    case W::wpCenter: return {mx, my};
    default: return {0, 0};
  }
}

// ---- matrices ----------------------------------------------------------

void IdentityMatrix(TCM& M) { M = {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

// The parameter order differs from the storage order: yx comes before xy in the list, but xy is
// stored first. The result maps x to xx*x + xy*y + dx.
TCM AffineMatrix(double dx, double dy, double xx, double yy, double yx, double xy) {
  return {xx, xy, dx, yx, yy, dy, 0, 0, 1};
}

void TranslationMatrix(TCM& M, double dx, double dy) {
  IdentityMatrix(M);
  MatrixTranslate(M, dx, dy);
}

// On a matrix that already scales by 2, translating by 5 maps x = 1 to 2 * (1 + 5) = 12, not 7.
void MatrixTranslate(TCM& M, double dx, double dy) { M = MatrixMultiply(M, {1, 0, dx, 0, 1, dy, 0, 0, 1}); }
void MatrixTranslateBy(TCM& M, const TCoordinatePoint& p) { MatrixTranslate(M, p.X, p.Y); }
void MatrixTranslateInt(TCM& M, const TPoint& P) { MatrixTranslate(M, P.X, P.Y); }
void MatrixScale(TCM& M, double sx, double sy) { M = MatrixMultiply(M, {sx, 0, 0, 0, sy, 0, 0, 0, 1}); }
void MatrixScaleUniform(TCM& M, double s) { MatrixScale(M, s, s); }

// Read from the bottom up: p moves to the origin, the scale applies, then p moves back. With p.X =
// 10 and sx = 2, x = 15 becomes 5, 10, then 20, while p itself stays put.
void MatrixScaleAt(TCM& M, const TCoordinatePoint& p, double sx, double sy) {
  MatrixTranslate(M, p.X, p.Y);
  MatrixScale(M, sx, sy);
  MatrixTranslate(M, -p.X, -p.Y);
}

// The angle is in radians and turns +X towards +Y, the opposite sense to PointDirection.
void MatrixRotate(TCM& M, double a) {
  const double c = std::cos(a), s = std::sin(a);
  M = MatrixMultiply(M, {c, -s, 0, s, c, 0, 0, 0, 1});
}

// ax shifts x in proportion to y, and ay shifts y in proportion to x. With ax = pi/4 and ay = 0,
// (0, 10) moves to about (10, 10).
void MatrixSkew(TCM& M, double ax, double ay) {
  M = MatrixMultiply(M, {1, std::tan(ax), 0, std::tan(ay), 1, 0, 0, 0, 1});
}

TCM MatrixMultiply(const TCM& A, const TCM& B) {
  // Accumulating in a separate matrix lets callers assign the result back to one of the operands.
  TCM r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += A[i * 3 + k] * B[k * 3 + j];
      r[i * 3 + j] = s;
    }
  return r;
}

// Assumes a bottom row of 0, 0, 1; elements 6 to 8 are not read and there is no perspective
// division.
TCoordinatePoint TransformPoint(const TCM& M, const TCoordinatePoint& p) {
  return {M[0] * p.X + M[1] * p.Y + M[2], M[3] * p.X + M[4] * p.Y + M[5]};
}

TPoint TransformIntPoint(const TCM& M, const TPoint& P) {
  const TCoordinatePoint r = TransformPoint(M, PointToCoordinate(P));
  return {ToInt32(RoundToInt(r.X)), ToInt32(RoundToInt(r.Y))};
}

// Exact comparison, so a matrix carrying rounding noise is not recognised; SameMatrix is the
// tolerant test.
bool IsIdentityMatrix(const TCM& M) {
  static const TCM id{1, 0, 0, 0, 1, 0, 0, 0, 1};
  return M == id;
}

bool IsDefaultFontMatrix(const TCM& M) {
  static const TCM fm{0.001, 0, 0, 0, 0.001, 0, 0, 0, 1};
  return M == fm;
}

// A negative determinant of the upper-left 2x2 part means orientation is reversed. It must be
// below zero by more than 1e-7 to count.
bool IsMirroringMatrix(const TCM& M) { return LessNotSameE7(M[0] * M[4] - M[1] * M[3], 0); }

bool SameMatrix(const TCM& A, const TCM& B) {
  for (int i = 0; i < 9; ++i)
    if (!SameValueE7(A[i], B[i])) return false;
  return true;
}

double MatrixDeterminant(const TCM& M) {
  return M[0] * (M[4] * M[8] - M[5] * M[7]) - M[1] * (M[3] * M[8] - M[5] * M[6]) +
         M[2] * (M[3] * M[7] - M[4] * M[6]);
}

void MatrixAdjugate(TCM& M) {
  // The copy is needed because each output element reads inputs that earlier assignments have
  // already overwritten.
  const TCM a = M;
  // Element (i, j) of the adjugate is the cofactor (j, i).
  M[0] = a[4] * a[8] - a[5] * a[7];
  M[1] = -(a[1] * a[8] - a[2] * a[7]);
  M[2] = a[1] * a[5] - a[2] * a[4];
  M[3] = -(a[3] * a[8] - a[5] * a[6]);
  M[4] = a[0] * a[8] - a[2] * a[6];
  M[5] = -(a[0] * a[5] - a[2] * a[3]);
  M[6] = a[3] * a[7] - a[4] * a[6];
  M[7] = -(a[0] * a[7] - a[1] * a[6]);
  M[8] = a[0] * a[4] - a[1] * a[3];
}

void MatrixScaleElements(TCM& M, double f) {
  for (double& v : M) v *= f;
}

// Inverts in place as adjugate over determinant. A uniform scale of 2 has determinant 4 and
// adjugate diagonal 2, 2, 4, giving 0.5, 0.5, 1.
bool InvertMatrix(TCM& M) {
  // Must be taken before MatrixAdjugate overwrites M.
  const double d = MatrixDeterminant(M);
  if (std::fabs(d) <= kZero12) {
    // On failure the original matrix is lost and replaced by the identity, so callers that need it
    // must keep a copy.
    IdentityMatrix(M);
    return false;
  }
  MatrixAdjugate(M);
  MatrixScaleElements(M, 1 / d);
  return true;
}

void RoundMatrix(TCM& M) {
  for (double& v : M) v = static_cast<double>(RoundToInt(v * 100000)) / 100000;
}

void DecomposeMatrix(const TCM& M, double& tx, double& ty, double& sx, double& sy, double& rotation,
                     double& skew) {
  tx = M[2];
  ty = M[5];
  // The first column is the image of the X axis; its direction gives the rotation and its length
  // gives sx.
  rotation = std::atan2(M[3], M[0]);
  sx = std::sqrt(M[0] * M[0] + M[3] * M[3]);
  if (SameValueE7(sx, 0)) {
    sy = std::sqrt(M[1] * M[1] + M[4] * M[4]);
    skew = 0;
  } else {
    // Dividing the 2x2 determinant by sx carries the mirror sign into sy. The skew comes from the
    // dot product of the columns: {1, 1; 0, 1} gives sx = sy = 1 and skew pi/4.
    sy = (M[0] * M[4] - M[1] * M[3]) / sx;
    skew = std::atan2(M[0] * M[1] + M[3] * M[4], M[0] * M[0] + M[3] * M[3]);
  }
  // Reports a horizontal mirror as a negative scale, not as a half turn with a flipped Y. For {-1,
  // 0; 0, 1} the steps above give rotation pi, sx 1, sy -1, and this turns them into 0, -1, 1.
  if (SameValueE7(rotation, kPi) && (sx < 0 || sy < 0)) {
    rotation = 0;
    sx = -sx;
    sy = -sy;
  }
}

// PerformPoint stays fixed: it is moved to the origin, skewed there and moved back.
TCM TSkewRecord::Matrix() const {
  TCM m;
  IdentityMatrix(m);
  MatrixTranslateBy(m, PerformPoint);
  MatrixSkew(m, AngleX, AngleY);
  MatrixTranslate(m, -PerformPoint.X, -PerformPoint.Y);
  return m;
}

// Snaps to whole degrees, while the fields stay in radians as Matrix expects.
void TSkewRecord::RoundToDegrees() {
  AngleX = static_cast<double>(RoundToInt(AngleX * 180 / kPi)) * (kPi / 180);
  AngleY = static_cast<double>(RoundToInt(AngleY * 180 / kPi)) * (kPi / 180);
}

TCM TRotateRecord::Matrix() const {
  TCM m;
  IdentityMatrix(m);
  MatrixTranslateBy(m, PerformPoint);
  MatrixRotate(m, TheAngle);
  MatrixTranslate(m, -PerformPoint.X, -PerformPoint.Y);
  return m;
}

TCM TResizeRecord::Matrix() const {
  TCM m;
  IdentityMatrix(m);
  MatrixScaleAt(m, V2PointOrgFrom, ScaleX, ScaleY);
  return m;
}

// Spans from the fixed point to the new point. It is not normalized, so Left can exceed Right when
// the new point lies left of the fixed one.
TDoubleRect TResizeRecord::VisibleBoundingRect() const {
  TDoubleRect r{V2PointOrgFrom.X, V2PointOrgFrom.Y, V2PointNewTo.X, V2PointNewTo.Y};
  switch (V2ActiveWorkingPoint) {
    case TWorkingPoint::wpTop:
    case TWorkingPoint::wpBottom:
      // An edge handle resizes one axis, so the other keeps its original extent. With wpRight,
      // points (0, 50) and (30, 50) and an original {0, 0, 20, 100}, the result is {0, 0, 30,
      // 100}.
      r.Left = V2BoundingRectOrg.Left;
      r.Right = V2BoundingRectOrg.Right;
      break;
    case TWorkingPoint::wpRight:
    case TWorkingPoint::wpLeft:
      r.Top = V2BoundingRectOrg.Top;
      r.Bottom = V2BoundingRectOrg.Bottom;
      break;
    default:
      break;
  }
  return r;
}

}  // namespace vc
