// SVG path data: the tokenizer, the path commands and elliptical arcs.

#include <cmath>
#include <numbers>

#include "geometry/bezier_records.h"
#include "geometry/contour.h"
#include "geometry/outline_contours.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_numbers.h"
#include "sources/svg_unit.h"

namespace vc {

namespace {

constexpr double kPi = std::numbers::pi;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCommandLetter(char c) {
  switch (c) {
    case 'z': case 'm': case 'l': case 'c': case 'h': case 'v': case 's': case 'q': case 't': case 'a':
    case 'Z': case 'M': case 'L': case 'C': case 'H': case 'V': case 'S': case 'Q': case 'T': case 'A':
      return true;
    default:
      return false;
  }
}

TCoordinatePoint Add(const TCoordinatePoint& a, const TCoordinatePoint& b) { return {a.X + b.X, a.Y + b.Y}; }
// The reflection of aPoint about aCentre.
TCoordinatePoint Reflect(const TCoordinatePoint& aPoint, const TCoordinatePoint& aCentre) {
  return {2 * aCentre.X - aPoint.X, 2 * aCentre.Y - aPoint.Y};
}

bool Finite(double v) { return std::isfinite(v); }

}  // namespace

// ---------------------------------------------------------------------------
// TSVGTextReader

void TSVGTextReader::SkipSpaces() {
  while (fPos < fText.size() && IsSpace(fText[fPos])) ++fPos;
}

void TSVGTextReader::SkipSeparators() {
  while (fPos < fText.size() && (IsSpace(fText[fPos]) || fText[fPos] == ',')) ++fPos;
}

// Spaces are not skipped here, so the answer is right only when the previous read has already
// consumed the separators. At the end of the text Peek gives '\0', which makes this false and ends
// the repeat loops.
bool TSVGTextReader::NumberFollows() const {
  const char c = Peek();
  return IsDigit(c) || c == '-' || c == '+' || c == '.';
}

// Takes the longest run that fits the number grammar and moves past it; whether it is a number is
// left to the conversion in NumberKeepCommas. "10-5" gives "10" and then "-5", ".5.5" gives ".5"
// twice, and "1e" is taken whole. Text that starts with another character gives an empty result
// and leaves the position there.
std::string_view TSVGTextReader::NumberText() {
  SkipSpaces();
  // Set before anything is consumed, so an error report points at the start of the bad number and
  // not behind it.
  fTokenStart = fPos;
  const size_t n = fText.size();
  size_t i = fPos;
  auto digits = [&] {
    while (i < n && IsDigit(fText[i])) ++i;
  };
  if (i < n && (fText[i] == '+' || fText[i] == '-')) ++i;
  digits();
  if (i < n && fText[i] == '.') {
    ++i;
    digits();
  }
  // An exponent letter belongs to the number; without digits after it the
  // text does not convert.
  if (i > fTokenStart && i < n && (fText[i] == 'e' || fText[i] == 'E')) {
    ++i;
    if (i < n && (fText[i] == '+' || fText[i] == '-')) ++i;
    digits();
  }
  fPos = i;
  return fText.substr(fTokenStart, i - fTokenStart);
}

double TSVGTextReader::NumberKeepCommas() {
  const double v = StrToFloatInvariant(std::string(NumberText()));
  // NumberText has already moved fPos behind the number, so the substring quoted in the message is
  // the whole token.
  if (!std::isfinite(v)) throw EConvertError("'" + std::string(fText.substr(fTokenStart, fPos - fTokenStart)) +
                                             "' is not a valid floating point value");
  SkipSpaces();
  return v;
}

double TSVGTextReader::Number() {
  const double v = NumberKeepCommas();
  SkipSeparators();
  return v;
}

TCoordinatePoint TSVGTextReader::Point() {
  // A command letter that is the last character of the data therefore gets the point (0, 0), while
  // data that stops after the x coordinate raises in the second Number call.
  if (AtEnd()) return {0, 0};
  SkipSeparators();
  const double x = Number();
  const double y = Number();
  return {x, y};
}

// Exactly one character is consumed because flags may be written without separators: "0110" after
// the angle reads as flag 0, flag 1 and then the number 10. Reading flags with Number would
// swallow all four digits.
bool TSVGTextReader::Flag() {
  SkipSpaces();
  fTokenStart = fPos;
  const char c = Peek();
  if (c != '0' && c != '1')
    throw EConvertError("'" + std::string(AtEnd() ? "" : std::string(1, c)) + "' is not a valid arc flag");
  ++fPos;
  SkipSeparators();
  return c == '1';
}

// ---------------------------------------------------------------------------
// drawing operations

TCoordinatePoint TSVGConverter::CurrentPoint() const {
  // Before the first point the origin stands in, so a leading relative command such as "m5 5" is
  // measured from (0, 0).
  if (!fCurrentContour || fCurrentContour->Count() == 0) return {0, 0};
  // After a close the pen is back at the first point of the contour, not at the last one stored.
  if (fCurrentContourClosed) return (*fCurrentContour)[0]->Coordinate;
  return (*fCurrentContour)[fCurrentContour->Count() - 1]->Coordinate;
}

void TSVGConverter::StartContour() {
  // The matrix is appended together with the contour, so both lists grow in step and the contour
  // can be matched to its matrix by index when it is mapped later.
  fTransformationMatrixList.emplace_back(fTransformationMatrix);
  auto* contour = new TContour(TBezierCurve::bcCubicCFF);
  contour->SetClosed(true);
  // The contour joins the result while still empty, so the points drawn before a later error stay
  // reachable there. fCurrentContour is only a second pointer to it.
  fContours->Add(contour);
  fCurrentContour = contour;
  fCurrentContourClosed = false;
}

void TSVGConverter::EnsureContour() {
  if (!fCurrentContour) StartContour();
}

// fPoints runs on from path to path and is not reset by ParsePathData. Exactly kSVGMaxPoints
// points pass; the next one raises, before it is stored.
void TSVGConverter::Charge(int64_t aPoints) {
  fPoints += aPoints;
  if (fPoints > kSVGMaxPoints) RaiseTooComplex();
}

// Needs a current contour: callers run StartContour or EnsureContour first.
void TSVGConverter::Append(const TCoordinatePoint& aPoint, bool aOnCurve) {
  Charge(1);
  fCurrentContour->AddNewCoordinatePoint(aPoint, aOnCurve);
}

// The order control, control, end point is relied on by SmoothCurveTo, which finds the second
// control point one place before the last point.
void TSVGConverter::AppendCubic(const TCoordinatePoint& c1, const TCoordinatePoint& c2,
                                const TCoordinatePoint& aEnd) {
  Append(c1, false);
  Append(c2, false);
  Append(aEnd, true);
}

void TSVGConverter::MoveTo(const TCoordinatePoint& p) {
  StartContour();
  Append(p, true);
}

void TSVGConverter::LineTo(const TCoordinatePoint& p) {
  EnsureContour();
  Append(p, true);
}

void TSVGConverter::CurveTo(const TCoordinatePoint& c1, const TCoordinatePoint& c2, const TCoordinatePoint& aEnd) {
  EnsureContour();
  AppendCubic(c1, c2, aEnd);
}

void TSVGConverter::SmoothCurveTo(const TCoordinatePoint& c2, const TCoordinatePoint& aEnd, bool aRelative) {
  // Only a preceding cubic command leaves a control point worth reflecting; after other commands
  // the first control point is the current point. The count check keeps the index n - 2 below
  // valid.
  const bool reflect = fCurrentContour && fCurrentContour->Count() > 2 &&
                       (fPrevCommand == 'C' || fPrevCommand == 'S' || fPrevCommand == 'c' || fPrevCommand == 's');
  const TCoordinatePoint current = CurrentPoint();
  TCoordinatePoint base = current;
  TCoordinatePoint c1 = current;
  if (reflect) {
    const int32_t n = fCurrentContour->Count();
    if (aRelative) base = (*fCurrentContour)[n - 1]->Coordinate;
    // With the previous control point at (8, 4) and its end at (10, 0), the new first control
    // point is (12, -4), which continues the tangent through the joint.
    c1 = Reflect((*fCurrentContour)[n - 2]->Coordinate, aRelative ? base : current);
  }
  if (aRelative)
    CurveTo(c1, Add(base, c2), Add(base, aEnd));
  else
    CurveTo(c1, c2, aEnd);
}

void TSVGConverter::QuadTo(const TCoordinatePoint& q, const TCoordinatePoint& aEnd) {
  const TCoordinatePoint start = CurrentPoint();
  EnsureContour();
  const TBezierCubic cubic = TBezierCubic::FromQuadratic(start, q, aEnd);
  AppendCubic(cubic.PointB, cubic.PointC, cubic.PointD);
  // The contour holds only the converted cubic control points, so the quadratic one is kept here
  // for a following T.
  fLastQuadControl = q;
}

// The reflected control point goes through QuadTo and is stored in turn, so a chain of T commands
// alternates. After "M0 0 Q3 3 6 0", "T12 0" uses (9, -3) and a further "T18 0" uses (15, 3).
void TSVGConverter::SmoothQuadTo(const TCoordinatePoint& aEnd) {
  const bool reflect = fPrevCommand == 'Q' || fPrevCommand == 'T' || fPrevCommand == 'q' || fPrevCommand == 't';
  const TCoordinatePoint current = CurrentPoint();
  QuadTo(reflect ? Reflect(fLastQuadControl, current) : current, aEnd);
}

// The contour stays current after closing, so that a following relative move starts from its first
// point: "M10 10h5v5zm20 0" begins the next contour at (30, 10).
void TSVGConverter::ClosePath() {
  if (!fCurrentContour) return;
  fCurrentContour->DeleteLastPointIfEqualToFirst();
  fCurrentContourClosed = true;
}

// ---------------------------------------------------------------------------
// path data

void TSVGConverter::ExecuteCommand(char aCommand, TSVGTextReader& aReader) {
  const bool relative = aCommand >= 'a' && aCommand <= 'z';
  // CurrentPoint is asked anew for each point, so in a relative polyline each pair is measured
  // from the one before it.
  auto offset = [&](const TCoordinatePoint& p) { return relative ? Add(CurrentPoint(), p) : p; };
  // A repeated segment sees its own letter as the previous command, so
  // that S and T reflect the segment before them.
  auto repeat = [&](auto&& aSegment) {
    // The segment runs once before any check, so a command without its numbers reaches the reader,
    // which decides whether that is an error.
    do {
      aSegment();
      fPrevCommand = aCommand;
    } while (aReader.NumberFollows());
  };
  switch (aCommand) {
    case 'M':
    case 'm':
      // Further pairs after the first are lines, not moves: "m1 1 2 2 3 3" moves to (1, 1) and
      // draws to (3, 3) and (6, 6).
      MoveTo(offset(aReader.Point()));
      fPrevCommand = aCommand;
      while (aReader.NumberFollows()) LineTo(offset(aReader.Point()));
      break;
    case 'L':
    case 'l':
      repeat([&] { LineTo(offset(aReader.Point())); });
      break;
    case 'H':
    case 'h':
    case 'V':
    case 'v':
      repeat([&] {
        const double v = aReader.Number();
        EnsureContour();
        // The other coordinate is carried over: from (3, 4), "V7" goes to (3, 7) and "v7" to (3,
        // 11).
        TCoordinatePoint p = CurrentPoint();
        double& axis = (aCommand == 'H' || aCommand == 'h') ? p.X : p.Y;
        axis = relative ? axis + v : v;
        Append(p, true);
      });
      break;
    case 'C':
    case 'c':
      repeat([&] {
        // Taken once per segment, since all three relative points are measured from the segment's
        // start and not from each other.
        const TCoordinatePoint base = relative ? CurrentPoint() : TCoordinatePoint{0, 0};
        const TCoordinatePoint c1 = aReader.Point();
        const TCoordinatePoint c2 = aReader.Point();
        const TCoordinatePoint end = aReader.Point();
        CurveTo(Add(base, c1), Add(base, c2), Add(base, end));
      });
      break;
    case 'S':
    case 's':
      repeat([&] {
        // The points are passed on unshifted; SmoothCurveTo adds the base itself when the command
        // is relative.
        const TCoordinatePoint c2 = aReader.Point();
        const TCoordinatePoint end = aReader.Point();
        SmoothCurveTo(c2, end, relative);
      });
      break;
    case 'Q':
    case 'q':
      repeat([&] {
        const TCoordinatePoint base = relative ? CurrentPoint() : TCoordinatePoint{0, 0};
        const TCoordinatePoint q = aReader.Point();
        const TCoordinatePoint end = aReader.Point();
        QuadTo(Add(base, q), Add(base, end));
      });
      break;
    case 'T':
    case 't':
      repeat([&] { SmoothQuadTo(offset(aReader.Point())); });
      break;
    case 'A':
    case 'a':
      repeat([&] {
        // The values are read in separate statements because C++ does not fix the order in which
        // the arguments of one call are evaluated.
        const TCoordinatePoint radii = aReader.Point();
        const double angle = aReader.Number();
        const bool largeArc = aReader.Flag();
        const bool sweep = aReader.Flag();
        const TCoordinatePoint start = CurrentPoint();
        const TCoordinatePoint end = offset(aReader.Point());
        ArcTo(start, radii.X, radii.Y, angle, largeArc, sweep, end);
      });
      break;
    case 'Z':
    case 'z':
      ClosePath();
      break;
    default:
      break;
  }
}

// Clearing the current contour keeps a path from drawing into the one before it, and resetting the
// previous command keeps a leading S or T from reflecting a control point of another path.
void TSVGConverter::ParsePathData(std::string_view aData) {
  fPrevCommand = '-';
  fCurrentContour = nullptr;
  fCurrentContourClosed = false;
  TSVGTextReader reader(aData);
  try {
    while (!reader.AtEnd()) {
      const size_t before = reader.Position();
      reader.SkipSpaces();
      const size_t runStart = reader.Position();
      size_t runEnd = runStart;
      while (runEnd < aData.size() && IsCommandLetter(aData[runEnd])) ++runEnd;
      // Anything that is not a command letter ends the path without an error, and what was drawn
      // so far is kept: "M0 0L5 5 x L9 9" gives two points.
      if (runEnd == runStart) break;
      reader.SetPosition(runEnd);
      for (size_t i = runStart; i < runEnd; ++i) {
        ExecuteCommand(aData[i], reader);
        // Also covers Z, which does not set the previous command itself; an S or T after it must
        // not reflect.
        fPrevCommand = aData[i];
      }
      if (reader.Position() == before) break;
    }
  } catch (...) {
    // An index that is already recorded is kept. The exception itself is passed on unchanged.
    if (fErrorIndex < 0) fErrorIndex = static_cast<int64_t>(reader.TokenStart());
    throw;
  }
  // Contours close implicitly, so an end point repeating the start is redundant. Two calls handle
  // a path that returns to its start and then repeats that point. Only the path's last contour is
  // treated here; earlier ones are handled by ClosePath.
  if (fCurrentContour) {
    fCurrentContour->DeleteLastPointIfEqualToFirst();
    fCurrentContour->DeleteLastPointIfEqualToFirst();
  }
}

// ---------------------------------------------------------------------------
// arcs

void TSVGConverter::ArcTo(const TCoordinatePoint& aStart, double rx, double ry, double aAngle, bool aLargeArc,
                          bool aSweep, const TCoordinatePoint& aEnd) {
  const double x1 = aStart.X, y1 = aStart.Y, x2 = aEnd.X, y2 = aEnd.Y;
  // Coinciding end points draw nothing. They would also make den below zero, so the centre could
  // not be computed.
  if (std::hypot(x1 - x2, y1 - y2) < 0.0001) return;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  // A zero radius (and any value that leaves the ellipse unusable below)
  // draws a straight line to the end point.
  if (rx == 0 || ry == 0) {
    LineTo(aEnd);
    return;
  }
  const double phi = aAngle * kPi / 180;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
  // Half the chord, turned into the ellipse's own axes. Around the chord's midpoint the start is
  // (x1p, y1p) and the end is its negative.
  const double x1p = cosPhi * dx + sinPhi * dy;
  const double y1p = -sinPhi * dx + cosPhi * dy;
  const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
  // The radii are too small to span the chord and are enlarged until they just do. From (0, 0) to
  // (10, 0) with radius 3, lambda is 25/9 and the radius becomes 5, a half circle around (5, 0).
  if (lambda > 1) {
    const double s = std::sqrt(lambda);
    rx *= s;
    ry *= s;
  }
  const double rx2 = rx * rx, ry2 = ry * ry;
  const double den = rx2 * y1p * y1p + ry2 * x1p * x1p;
  const double k = (rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) / den;
  // Two ellipses pass through both points, and the flags pick the centre. From (10, 0) to (0, 10)
  // with radius 10, differing flags give the centre (0, 0) and equal flags (10, 10).
  const double sign = aLargeArc == aSweep ? -1 : 1;
  // After the radii are enlarged k is zero in theory and may round to just below it; the centre is
  // then the chord's midpoint.
  const double f = k < 0 ? 0 : sign * std::sqrt(k);
  const double cxp = f * rx * y1p / ry;
  const double cyp = -f * ry * x1p / rx;
  const double cx = cosPhi * cxp - sinPhi * cyp + (x1 + x2) / 2;
  const double cy = sinPhi * cxp + cosPhi * cyp + (y1 + y2) / 2;
  const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
  const double wx = (-x1p - cxp) / rx, wy = (-y1p - cyp) / ry;
  // Rounding can push a cosine slightly past 1 or -1, where acos returns NaN.
  auto clamp = [](double c) { return c < -1 ? -1.0 : (c > 1 ? 1.0 : c); };
  const double nu = std::hypot(ux, uy), nw = std::hypot(wx, wy);
  double theta1 = std::acos(clamp(ux / nu));
  if (uy < 0) theta1 = -theta1;
  double dtheta = std::acos(clamp((ux * wx + uy * wy) / (nu * nw)));
  // acos loses the direction, which the cross product restores. The sweep flag then decides which
  // way round to go: a turn of 90 degrees with the flag off becomes -270.
  if (ux * wy - uy * wx < 0) dtheta = -dtheta;
  if (!aSweep && dtheta > 0) dtheta -= 2 * kPi;
  if (aSweep && dtheta < 0) dtheta += 2 * kPi;
  // Very large values end up here: a radius of 1e200 overflows when squared and the centre becomes
  // NaN.
  if (!Finite(rx) || !Finite(ry) || !Finite(cx) || !Finite(cy) || !Finite(theta1) || !Finite(dtheta) ||
      !Finite(nu) || !Finite(nw) || nu == 0 || nw == 0) {
    LineTo(aEnd);
    return;
  }

  // Built apart from the current contour, so that an unusable result can be dropped for a straight
  // line without leaving points behind.
  TContour arc(TBezierCurve::bcCubicCFF);
  AddArc(arc, {0, 0}, rx, ry, theta1, dtheta);
  TCM m;
  IdentityMatrix(m);
  // The points have to be turned about the origin first and moved to the centre second, so the
  // order of these two calls matters.
  MatrixTranslate(m, cx, cy);
  MatrixRotate(m, phi);
  arc.TransMatrix(m);
  bool usable = arc.Count() > 0;
  for (const TTrueTypePoint* p : arc) usable = usable && Finite(p->Coordinate.X) && Finite(p->Coordinate.Y);
  if (!usable) {
    LineTo(aEnd);
    return;
  }
  // The arc ends exactly where the command says.
  arc[arc.Count() - 1]->Coordinate = aEnd;
  EnsureContour();
  // AddFromContour bypasses Append, so the points are counted here.
  Charge(arc.Count());
  fCurrentContour->AddFromContour(arc);
}

void TSVGConverter::AddArc(TContour& aContour, const TCoordinatePoint& aCentre, double rx, double ry, double aStart,
                           double aSweep) {
  constexpr double kQuarter = kPi / 2;
  const double start = aStart - 2 * kPi * std::trunc(aStart / (2 * kPi));
  const double sweep = aSweep < -2 * kPi ? -2 * kPi : (aSweep > 2 * kPi ? 2 * kPi : aSweep);
  // Adds no points, which ArcTo treats as unusable and replaces by a line. It also keeps
  // AddArcSegment from dividing by a zero sine.
  if (std::fabs(sweep) < 1e-10) return;
  double l = 0;
  if (sweep > 0) {
    // The 0.01 margin avoids a tiny leftover piece when rounding puts the sweep just above a
    // multiple of 90 degrees; the last piece may exceed a quarter by that much. A sweep of 200
    // degrees gives pieces of 90, 90 and 20.
    while (l + kQuarter < sweep - 0.01) {
      AddArcSegment(aContour, aCentre, rx, ry, start + l, kQuarter);
      l += kQuarter;
    }
  } else {
    while (l - kQuarter > sweep + 0.01) {
      AddArcSegment(aContour, aCentre, rx, ry, start + l, -kQuarter);
      l -= kQuarter;
    }
  }
  AddArcSegment(aContour, aCentre, rx, ry, start + l, sweep - l);
}

void TSVGConverter::AddArcSegment(TContour& aContour, const TCoordinatePoint& aCentre, double rx, double ry,
                                  double a, double b) {
  // The piece is laid out symmetrically about the x axis of the unit circle, from -h to h, then
  // turned to its middle angle and scaled by the radii. Negative b works unchanged.
  const double h = b / 2;
  const double cosH = std::cos(h), sinH = std::sin(h);
  // k places the curve's midpoint exactly on the circle, and t keeps the control points on the end
  // tangents. For a quarter starting at angle 0, k is about 0.3905 and t about 0.3166, and the
  // first control point turns into (1, 0.5523).
  const double k = 4.0 / 3.0 * (1 - cosH);
  const double t = sinH - k * cosH / sinH;
  const double c = std::cos(a + h), s = std::sin(a + h);
  auto add = [&](double x, double y, bool aOnCurve) {
    aContour.AddNewCoordinatePoint(
        CoordinatePoint(aCentre.X + rx * (x * c - y * s), aCentre.Y + ry * (x * s + y * c)), aOnCurve);
  };
  add(cosH + k, -t, false);
  add(cosH + k, t, false);
  add(cosH, sinH, true);
}

}  // namespace vc
