#pragma once
// Geometric value types of the font model: points, rectangles, affine
// matrices, the skew/rotate/resize records, and the rounding and tolerance
// rules every geometric comparison uses.
//
// Coordinates are font units with y growing upwards; angles are radians
// unless a routine says degrees. Everything here is a plain value.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace vc {

// Integer and single-precision points and an integer rectangle, as the
// screen and the user interface use them.
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TPointF {
  float X = 0;
  float Y = 0;
  friend bool operator==(const TPointF&, const TPointF&) = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// ---- rounding and tolerances -------------------------------------------

// Nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2);
// NaN gives 0, values outside the 64-bit range saturate instead of invoking
// undefined conversions. Inline: outlines round every point with it.
inline int64_t RoundToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::nearbyint(x));
}

// RoundToInt(x) lies in -32768 .. 32767, told without rounding: halves go
// to the even neighbour, so -32768.5 stays in and 32767.5 goes out; NaN
// rounds to 0.
inline bool RoundsIntoInt16(double x) { return (x >= -32768.5 && x < 32767.5) || std::isnan(x); }

bool SameValueE4(double a, double b);
bool SameValueE7(double a, double b);
bool LessOrSameE7(double a, double b);
bool GreaterOrSameE7(double a, double b);
bool LessNotSameE7(double a, double b);
bool GreaterNotSameE7(double a, double b);

int CompareInt(int64_t a, int64_t b);
int CompareBool(bool a, bool b);
int CompareDouble(double a, double b);

// c*a/b; c itself when b is 0 (within 1e-7).
double MulDivDouble(double a, double b, double c);
// a*b/c rounded half away from zero; -1 when c is 0.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);

// ---- points ------------------------------------------------------------

struct TCoordinatePoint {
  double X = 0;
  double Y = 0;

  static TCoordinatePoint Zero() { return {0, 0}; }
  void Init() { X = 0; Y = 0; }
  TPoint AsPoint() const;
  TPointF AsPointF() const;
  TCoordinatePoint Round() const { return {static_cast<double>(RoundToInt(X)), static_cast<double>(RoundToInt(Y))}; }
  TCoordinatePoint Add(const TCoordinatePoint& aPoint) const { return {X + aPoint.X, Y + aPoint.Y}; }
  TCoordinatePoint Subtract(const TCoordinatePoint& aPoint) const { return {X - aPoint.X, Y - aPoint.Y}; }
  // Both coordinates equal within 1e-7.
  bool IsEqual(const TCoordinatePoint& aCoordinate) const;
};

using TLineDouble = std::array<TCoordinatePoint, 2>;
using TCoordinatePointList = std::vector<TCoordinatePoint>;

inline TCoordinatePoint CoordinatePoint(double x, double y) { return {x, y}; }
inline TCoordinatePoint PointToCoordinate(const TPoint& p) { return {double(p.X), double(p.Y)}; }

TCoordinatePoint MidPoint(const TCoordinatePoint& a, const TCoordinatePoint& b);
double PointDistance(const TCoordinatePoint& a, const TCoordinatePoint& b);
TCoordinatePoint ScalePoint(const TCoordinatePoint& p, double f);
// Each coordinate clamped to [-16384, 16383].
TCoordinatePoint ClampPointToFontRange(const TCoordinatePoint& p);
// Direction from a to b in radians, measured from +y towards +x; in (-pi/2, 3pi/2].
double PointDirection(const TCoordinatePoint& a, const TCoordinatePoint& b);
double IntPointDirection(const TPoint& a, const TPoint& b);
// The same direction measure in degrees, in (-180, 180].
double PointAngle(const TCoordinatePoint& a, const TCoordinatePoint& b);
// Signed turn at b of the path a -> b -> c, in degrees.
double TurnAngle(const TCoordinatePoint& a, const TCoordinatePoint& b, const TCoordinatePoint& c);
double NormalizeDegrees(double x);
double RadiansToDegreesNormalized(double r);

// ---- rectangles --------------------------------------------------------

// Normalised: Left <= Right, Top <= Bottom (in font space Top is the lower edge).
struct TDoubleRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;

  static TDoubleRect Create(const TCoordinatePoint& P1, const TCoordinatePoint& P2, bool Normalize);
  TCoordinatePoint TopLeft() const { return {Left, Top}; }
  TCoordinatePoint BottomRight() const { return {Right, Bottom}; }
  void SetTopLeft(const TCoordinatePoint& p) { Left = p.X; Top = p.Y; }
  void SetBottomRight(const TCoordinatePoint& p) { Right = p.X; Bottom = p.Y; }
  TCoordinatePoint CenterPoint() const;
  double GetWidth() const { return Right - Left; }
  double GetHeight() const { return Bottom - Top; }
  void NormalizeRect();
  bool Contains(const TPoint& Pt) const;
  bool Contains(const TCoordinatePoint& Pt) const;
  bool Contains(const TRect& R) const;
  bool Contains(const TDoubleRect& R) const;
  TDoubleRect Rounded() const;
  friend bool operator==(const TDoubleRect&, const TDoubleRect&) = default;
};

inline TDoubleRect DoubleRect(double left, double top, double right, double bottom) {
  return {left, top, right, bottom};
}

struct TBoundingBoxInfo {
  TDoubleRect BoundingBox;
  int32_t xMinIndex = 0;
  int32_t xMaxIndex = 0;
  int32_t yMinIndex = 0;
  int32_t yMaxIndex = 0;
};

// The points before, at and after a crossing of two contours.
struct TCrossArea {
  TCoordinatePoint Point1;
  TCoordinatePoint Point2;
  TCoordinatePoint Point3;
};

struct TSelectionMetrics {
  bool Valid = false;
  TCoordinatePoint WorkingPoint;
  double Width = 0;
  double Height = 0;
  double ScaleX = 1;
  double ScaleY = 1;
  double Angle = 0;
  double SkewX = 0;
  void Init();
};

TCoordinatePoint DoubleRectCenter(const TDoubleRect& r);
double RectCenterX(const TDoubleRect& r);
double RectCenterY(const TDoubleRect& r);
TDoubleRect UnionRect(const TDoubleRect& a, const TDoubleRect& b);
TDoubleRect UnionRectPoint(const TDoubleRect& r, const TCoordinatePoint& p);
TDoubleRect GrowRectToPoint(const TDoubleRect& r, const TCoordinatePoint& p);
TDoubleRect PointRect(const TCoordinatePoint& p);
TDoubleRect BoundsOfFourPoints(const TCoordinatePoint& p1, const TCoordinatePoint& p2,
                               const TCoordinatePoint& p3, const TCoordinatePoint& p4);
// True also for rectangles that only touch (or miss by up to 1e-7).
bool RectsOverlap(const TDoubleRect& a, const TDoubleRect& b);
TRect DoubleRectToRect(const TDoubleRect& r);
TRect DoubleRectToOuterRect(const TDoubleRect& r);
int32_t RectWidth(const TRect& R);
int32_t RectHeight(const TRect& R);
// Slope and intercept of the line; `vertical` set (and the others left alone)
// when the line is vertical.
void LineSlopeIntercept(const TLineDouble& line, double& slope, double& intercept, bool& vertical);

// ---- handle positions --------------------------------------------------

enum class TWorkingPoint {
  wpLeftTop, wpTop, wpRightTop, wpRight, wpRightBottom, wpBottom, wpLeftBottom, wpLeft,
  wpCenter, wpNone, wpControlPoint
};

enum class TCornerKind {
  ckLeftTop, ckTop, ckRightTop, ckLeft, ckMiddle, ckRight, ckLeftBottom, ckBottom, ckRightBottom
};

TWorkingPoint OppositeWorkingPoint(TWorkingPoint wp);
// The first two read "top" as the larger y (font space).
TPoint WorkingPointOfScreenRect(const TRect& R, TWorkingPoint wp);
TCoordinatePoint CornerPointOfRect(const TDoubleRect& r, TCornerKind ck);
// Reads Top as top (selection handles of the glyph editor).
TCoordinatePoint WorkingPointOfRect(const TDoubleRect& r, TWorkingPoint wp);

// ---- matrices ----------------------------------------------------------

// 3x3 matrix stored row by row: x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5.
// Every operation multiplies on the right, so the operation added last acts
// on a point first.
using TCM = std::array<double, 9>;

void IdentityMatrix(TCM& M);
TCM AffineMatrix(double dx, double dy, double xx, double yy, double yx, double xy);
void TranslationMatrix(TCM& M, double dx, double dy);
void MatrixTranslate(TCM& M, double dx, double dy);
void MatrixTranslateBy(TCM& M, const TCoordinatePoint& p);
void MatrixTranslateInt(TCM& M, const TPoint& P);
void MatrixScale(TCM& M, double sx, double sy);
void MatrixScaleUniform(TCM& M, double s);
void MatrixScaleAt(TCM& M, const TCoordinatePoint& p, double sx, double sy);
void MatrixRotate(TCM& M, double a);
void MatrixSkew(TCM& M, double ax, double ay);
TCM MatrixMultiply(const TCM& A, const TCM& B);
TCoordinatePoint TransformPoint(const TCM& M, const TCoordinatePoint& p);
TPoint TransformIntPoint(const TCM& M, const TPoint& P);
bool IsIdentityMatrix(const TCM& M);
bool IsDefaultFontMatrix(const TCM& M);
bool IsMirroringMatrix(const TCM& M);
bool SameMatrix(const TCM& A, const TCM& B);
double MatrixDeterminant(const TCM& M);
void MatrixAdjugate(TCM& M);
void MatrixScaleElements(TCM& M, double f);
// False (and M the identity) for a singular matrix.
bool InvertMatrix(TCM& M);
void RoundMatrix(TCM& M);
void DecomposeMatrix(const TCM& M, double& tx, double& ty, double& sx, double& sy, double& rotation,
                     double& skew);

struct TSkewRecord {
  TCoordinatePoint PerformPoint;
  double AngleX = 0;
  double AngleY = 0;
  TCM Matrix() const;
  void RoundToDegrees();
};

struct TRotateRecord {
  TCoordinatePoint PerformPoint;
  double TheAngle = 0;
  TCM Matrix() const;
};

// The state of an interactive resize.
struct TResizeRecord {
  double ScaleX = 1;
  double ScaleY = 1;
  TWorkingPoint V2ActiveWorkingPoint = TWorkingPoint::wpNone;
  TDoubleRect V2BoundingRectOrg;
  TCoordinatePoint V2PointOrgFrom;
  TCoordinatePoint V2PointOrgTo;
  TCoordinatePoint V2PointNewTo;
  TCM Matrix() const;
  TDoubleRect VisibleBoundingRect() const;
};

}  // namespace vc
