// The SVG converter: documents, elements and transforms, path data, arcs
// and damaged input.

#include "sources/svg_unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "geometry/outline_contours.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "sources_test_support.h"

namespace vc {
namespace {

using test::ContoursDump;

// ---------------------------------------------------------------------------
// documents, elements, transforms

struct TDocumentCase {
  // Printed by SCOPED_TRACE when the case fails.
  const char* Name;
  std::string Svg;
  // The expected dump, or (starting with "=") the body of another document
  // whose contours must be the same.
  std::string Expected;
};

std::string Doc(const std::string& aRootAttributes, const std::string& aBody) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
         aRootAttributes + ">" + aBody + "</svg>";
}

// The inner element is itself the last level, so only aLevels - 1 groups are written: 17 levels
// are 16 groups and a path.
std::string Nested(int aLevels, const std::string& aInner) {
  std::string s;
  for (int i = 1; i < aLevels; ++i) s += "<g>";
  s += aInner;
  for (int i = 1; i < aLevels; ++i) s += "</g>";
  return s;
}

TEST(SVGConverter, DocumentsGiveTheirContours) {
  // A viewBox of height 1000 maps y to 1000 - y, so the edges at y 200 and 600 come out at 800 and
  // 400. A height alone flips about half of it: 500 - 200 = 300 and 500 - 600 = -100. For "297mm"
  // the unit is dropped and half of 297 is 148.5, so y 1 gives 147.5.
  const std::string rect = R"~(<rect x="100" y="200" width="300" height="400"/>)~";
  // With neither viewBox nor height, y is kept as written, which is why most transform cases show
  // unflipped coordinates.
  const std::string unit = R"~(<rect x="1" y="1" width="1" height="1"/>)~";
  // In a transform list the rightmost function acts first: translate(10 20) scale(2) takes 1,1 to
  // 2,2 and then to 12,22. Lengths are converted at 96 units per inch, so 2mm is 2 * 96 / 25.4 =
  // 7.5591. The clipboard case adds min x (1 + 10 = 11) and flips from max y (220 - 1 = 219),
  // where the viewBox would have given 999.
  const std::vector<TDocumentCase> cases = {
      {"viewBox", Doc(R"~(viewBox="0 0 1000 1000")~", rect), "100,800 400,800 400,400 100,400"},
      {"height only", Doc(R"~(height="1000")~", rect), "100,300 400,300 400,-100 100,-100"},
      {"height with a unit is its leading number", Doc(R"~(height="297mm")~", unit), "1,147.5 2,147.5 2,146.5 1,146.5"},
      {"viewBox wins over an earlier height", Doc(R"~(height="10" viewBox="0 0 1000 1000")~", rect),
       "100,800 400,800 400,400 100,400"},
      {"viewBox origin", Doc(R"~(viewBox="-50 -50 100 100")~", R"~(<rect x="-50" y="-50" width="10" height="10"/>)~"),
       "0,100 10,100 10,90 0,90"},
      {"viewBox of three numbers is ignored", Doc(R"~(viewBox="0 0 10")~", unit), "1,1 2,1 2,2 1,2"},
      {"group transforms", Doc("", R"~(<g transform="translate(10 20) scale(2)">)~" + unit + "</g>"),
       "12,22 14,22 14,24 12,24"},
      {"root transform is not applied", Doc(R"~(transform="scale(5)")~", unit), "1,1 2,1 2,2 1,2"},
      {"rotate", Doc("", R"~(<path transform="rotate(90)" d="M 1 0 L 2 0"/>)~"), "0,1 0,2"},
      {"rotate about a centre", Doc("", R"~(<path transform="rotate(90 10 10)" d="M 20 10 L 30 10"/>)~"),
       "10,20 10,30"},
      {"matrix", Doc("", R"~(<path transform="matrix(1,0,0,1,5,6)" d="M 1 1"/>)~"), "6,7"},
      {"skewX", Doc("", R"~(<path transform="skewX(45)" d="M 0 1 L 0 2"/>)~"), "1,1 2,2"},
      {"skewX near 90 degrees is the identity", Doc("", R"~(<path transform="skewX(89.95)" d="M 0 1"/>)~"), "0,1"},
      {"unknown transform function", Doc("", R"~(<path transform="wobble(3) translate(1)" d="M 0 0"/>)~"), "1,0"},
      {"nested transforms", Doc("", R"~(<g transform="translate(100)"><path transform="scale(2)" d="M 1 1"/></g>)~"),
       "102,2"},
      {"sibling does not inherit", Doc("", R"~(<g transform="translate(100)"/><path d="M 1 1"/>)~"), "1,1"},
      {"width with px", Doc("", R"~(<rect width="10px" height="1"/>)~"), "0,0 10,0 10,1 0,1"},
      {"width in millimetres", Doc("", R"~(<rect width="2mm" height="1in"/>)~"), "0,0 7.5591,0 7.5591,96 0,96"},
      {"percentages of the viewBox", Doc(R"~(viewBox="0 0 200 100")~", R"~(<rect width="50%" height="10%"/>)~"),
       "0,100 100,100 100,90 0,90"},
      {"percentage without a viewBox is 0", Doc("", R"~(<rect width="50%" height="10"/>)~"), ""},
      {"zero width gives nothing", Doc("", R"~(<rect width="0" height="10"/>)~"), ""},
      {"circle outside defs", Doc("", R"~(<circle cx="10" cy="0" r="5"/>)~"), "=<circle cx=\"10\" cy=\"0\" r=\"5\"/>"},
      {"use of a circle in defs", Doc("", R"~(<defs><circle id="c" cx="5" cy="0" r="5"/></defs><use x="5" xlink:href="#c"/>)~"),
       "=<circle cx=\"10\" cy=\"0\" r=\"5\"/>"},
      {"use of an element outside defs gives nothing",
       Doc("", R"~(<g><circle id="c" cx="10" r="5"/></g><use x="5" href="#c"/>)~"), "=<circle cx=\"10\" r=\"5\"/>"},
      {"use below a defs child gives nothing",
       Doc("", R"~(<defs><g><rect id="r" width="1" height="1"/></g></defs><use href="#r"/>)~"), ""},
      {"use with a unit and a transform",
       Doc("", R"~(<defs><rect id="r" width="1" height="1"/></defs><use transform="scale(2)" x="1px" href="#r"/>)~"),
       "2,0 4,0 4,2 2,2"},
      {"ellipse", Doc("", R"~(<ellipse cx="0" cy="0" rx="20" ry="10"/>)~"), "bounds -20,-10 20,10"},
      {"polygon", Doc("", R"~(<polygon points="0,0 10,0 10,10 0,0"/>)~"), "0,0 10,0 10,10"},
      {"polygon without points", Doc("", R"~(<polygon points=""/>)~"), "0,0"},
      {"ignored elements",
       Doc("", R"~(<line x2="5"/><polyline points="0 0 1 1"/><text>x</text><svg><rect width="1" height="1"/></svg>)~"),
       ""},
      {"17 levels deep are converted", Doc("", Nested(17, R"~(<path d="M 1 1"/>)~")), "1,1"},
      {"18 levels deep are ignored", Doc("", Nested(18, R"~(<path d="M 1 1"/>)~")), ""},
      {"a use loop ends at the depth limit", Doc("", R"~(<defs><g id="a"><use href="#a"/></g></defs><use href="#a"/>)~"),
       ""},
      {"inkscape clipboard overrides the viewBox",
       Doc(R"~(viewBox="0 0 1000 1000")~", R"~(<inkscape:clipboard min="10,20" max="110,220"/>)~" + unit),
       "11,219 12,219 12,218 11,218"},
      {"other root", "<html><rect width=\"1\" height=\"1\"/></html>", ""},
      {"undeclared entity stays as text",
       Doc("", R"~(<defs><rect id="a&foo;b" width="1" height="1"/></defs><use href="#a&foo;b"/>)~"), "0,0 1,0 1,1 0,1"},
      {"DOCTYPE with entities is not expanded",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY ns \"http://x\"><!ENTITY big \"aaaa\">]>\n"
       "<svg xmlns:x=\"&ns;\"><path d=\"M 1 2\"/></svg>",
       "1,2"},
      {"upper-case names", Doc("", R"~(<PATH D="M 1 2"/><Rect X="1" Width="1" Height="1"/>)~"),
       "1,2 | 1,0 2,0 2,1 1,1"},
  };
  for (const TDocumentCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSVGConverter converter;
    // An ASSERT leaves the whole test function, so the first document that throws also ends the
    // cases after it.
    ASSERT_NO_THROW(converter.LoadFromText(c.Svg));
    // The reference body is wrapped in a root without attributes, so it gets neither a flip nor a
    // scale. Curved shapes are checked this way because their control points would make long
    // dumps.
    if (c.Expected.rfind("=", 0) == 0) {
      TSVGConverter same;
      same.LoadFromText(Doc("", c.Expected.substr(1)));
      EXPECT_EQ(ContoursDump(converter.Contours()), ContoursDump(same.Contours()));
      // Two empty dumps are equal too, so the comparison needs at least one contour to mean
      // anything.
      EXPECT_GT(converter.Contours().Count(), 0);
    } else if (c.Expected.rfind("bounds ", 0) == 0) {
      // The bounds cover off-curve points as well, so the ellipse passes only if its control
      // points also stay within the 40 by 20 box.
      ASSERT_EQ(converter.Contours().Count(), 1);
      EXPECT_EQ(test::BoundsDump(converter.Contours()), c.Expected);
    } else {
      EXPECT_EQ(ContoursDump(converter.Contours()), c.Expected);
    }
  }
}

TEST(SVGConverter, RepositionRuleFollowsTheRoot) {
  // The cases climb in precedence: height, viewBox, then the clipboard element, which counts even
  // inside a group. Here the viewBox stands before the height, and in the table above after it, so
  // the attribute order is shown not to matter.
  struct {
    std::string Svg;
    TInitialCoordinateSystem System;
  } cases[] = {
      {Doc("", ""), TInitialCoordinateSystem::icsNone},
      {Doc(R"~(height="5")~", ""), TInitialCoordinateSystem::icsBasedOnHeight},
      {Doc(R"~(viewBox="0 0 1 1" height="5")~", ""), TInitialCoordinateSystem::icsBasedOnViewBox},
      {Doc(R"~(viewBox="0 0 1 1")~", R"~(<g><inkscape:clipboard min="0,0" max="1,1"/></g>)~"),
       TInitialCoordinateSystem::icsBasedOnInkscapeClipboard},
  };
  for (const auto& c : cases) {
    TSVGConverter converter;
    converter.LoadFromText(c.Svg);
    EXPECT_EQ(converter.InitialCoordinateSystem(), c.System) << c.Svg;
  }
}

// ---------------------------------------------------------------------------
// path data

struct TPathCase {
  // Doubles as the trace text of a failing case, so it needs no separate name.
  const char* Data;
  std::string Expected;  // a dump, or "=" and path data drawing the same
};

TEST(SVGConverter, PathDataGivesItsContours) {
  // Quadratics are expected as cubics with controls two thirds of the way to the quadratic one: Q
  // 10 10 20 0 from 0,0 gives 6.6667,6.6667 and 13.3333,6.6667. T mirrors 10,10 about 20,0 to
  // 30,-10, hence 26.6667,-6.6667. After a line there is nothing to mirror, so S and T take the
  // current point as control. Arc flags are single digits, so "0120" reads as 0, 1 and 20.
  const std::vector<TPathCase> cases = {
      {"M 10 10 L 20 10 L 20 20 Z", "10,10 20,10 20,20"},
      {"M 0 0 L 10 0 L 10 10 L 0 0 Z", "0,0 10,0 10,10"},
      {"M 0 0 10 0 10 10", "0,0 10,0 10,10"},
      {"m 5 5 10 0", "5,5 15,5"},
      {"M0,0L10-5", "0,0 10,-5"},
      {"M0 0L.5.5", "0,0 0.5,0.5"},
      {"M 1e+5 1E5 L -.5e-3 +2", "100000,100000 -0.0005,2"},
      {"M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0", "0,0 (0,10) (10,10) 10,0 (10,-10) (20,-10) 20,0"},
      {"M 0 0 L 10 0 S 20 -10 20 0", "0,0 10,0 (10,0) (20,-10) 20,0"},
      {"M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0 30 10 30 0",
       "0,0 (0,10) (10,10) 10,0 (10,-10) (20,-10) 20,0 (20,10) (30,10) 30,0"},
      {"M 0 0 c 0 10 10 10 10 0 s 10 -10 10 0", "=M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0"},
      {"M 0 0 Q 10 10 20 0 T 40 0",
       "0,0 (6.6667,6.6667) (13.3333,6.6667) 20,0 (26.6667,-6.6667) (33.3333,-6.6667) 40,0"},
      {"M 0 0 q 10 10 20 0 t 20 0", "=M 0 0 Q 10 10 20 0 T 40 0"},
      {"M 0 0 L 5 0 T 10 0", "0,0 5,0 (5,0) (6.6667,0) 10,0"},
      {"M 0 0 H 10, 20 V 5 h -1 v -1", "0,0 10,0 20,0 20,5 19,5 19,4"},
      {"M 0 0 L 10 0 L 10 10 Z L 20 20 l 1 1", "0,0 10,0 10,10 20,20 1,1"},
      {"M 0 0 L 10 0 L 10 10 Zm 5 5 l 1 0", "0,0 10,0 10,10 | 5,5 6,5"},
      {"M 10 10 M", "10,10 | 0,0"},
      {"M 0 0 L 10 0 x 5 5", "0,0 10,0"},
      {", M 0 0", ""},
      {"M\t0\n0\rL 1 1", "0,0 1,1"},
      {"L 3 4", "3,4"},
      {"M 0 0 A 10 10 0 0 1 20 0",
       "0,0 (0,-5.5228) (4.4772,-10) 10,-10 (15.5228,-10) (20,-5.5228) 20,0"},
      {"M 0 0 A 10 10 0 0 0 20 0", "0,0 (0,5.5228) (4.4772,10) 10,10 (15.5228,10) (20,5.5228) 20,0"},
      {"M 0 0 a10 10 0 0120 0", "=M 0 0 A 10 10 0 0 1 20 0"},
      {"M 0 0 A -10 -10 0 0 1 20 0", "=M 0 0 A 10 10 0 0 1 20 0"},
      {"M 0 0 A 1 1 0 0 1 20 0", "=M 0 0 A 10 10 0 0 1 20 0"},
      {"M 0 0 A 0 10 0 0 1 20 0 A 5 0 0 0 0 30 0", "0,0 20,0 30,0"},
      {"M 5 5 A 10 10 0 0 1 5 5", "5,5"},
      {"M 0 0 A 10 10 0 1 1 0 0.00001", "0,0"},
  };
  for (const TPathCase& c : cases) {
    SCOPED_TRACE(c.Data);
    TSVGConverter converter;
    // No document is involved, so the points come out as written, with y neither flipped nor
    // scaled.
    ASSERT_NO_THROW(converter.ParsePathData(c.Data));
    // This form ties relative commands, negative radii and radii that are too small to the plain
    // absolute spelling. Radii of 1 cannot span a chord of 20, so they grow to 10.
    if (c.Expected.rfind("=", 0) == 0) {
      TSVGConverter same;
      same.ParsePathData(c.Expected.substr(1));
      EXPECT_EQ(ContoursDump(converter.Contours()), ContoursDump(same.Contours()));
    } else {
      EXPECT_EQ(ContoursDump(converter.Contours()), c.Expected);
    }
  }
}

// ---------------------------------------------------------------------------
// arcs, against the geometry of SVG's arc: the ends, a smooth join between
// the pieces, every sampled point on the ellipse and the angle swept. Mapped
// back by the rotation and the radii, the arc is one of a circle whose
// radius is 1 (or half the chord when the radii were too small).

struct TArcCase {
  // Phi is in degrees, and the radii may be negative; the test takes their absolute values.
  double X1, Y1, Rx, Ry, Phi;
  // Kept as int because the path text is printed with %d, which must give the flags as 0 or 1.
  int LargeArc, Sweep;
  double X2, Y2;
};

// The Bernstein form, giving a at t = 0 and d at t = 1. Rotating and scaling the four points first
// yields the same point as mapping the finished curve, so the test may pass in control points
// already taken into the circle's space.
TCoordinatePoint CubicAt(const TCoordinatePoint& a, const TCoordinatePoint& b, const TCoordinatePoint& c,
                         const TCoordinatePoint& d, double t) {
  const double u = 1 - t;
  return {u * u * u * a.X + 3 * u * u * t * b.X + 3 * u * t * t * c.X + t * t * t * d.X,
          u * u * u * a.Y + 3 * u * u * t * b.Y + 3 * u * t * t * c.Y + t * t * t * d.Y};
}

TEST(SVGConverter, ArcsFollowTheEllipse) {
  constexpr double kPi = std::numbers::pi;
  // A radius of 15 over a chord of 20 allows four different arcs, one for each pair of flags; with
  // radius 10 the chord is a diameter and both sweeps are half turns. The other rows cover radii
  // too small for the chord, an almost straight arc with radius 1e6, an almost full circle ending
  // 0.001 from its start, and rotations that are negative or beyond 360.
  const TArcCase cases[] = {
      {0, 0, 10, 10, 0, 0, 1, 20, 0},   {0, 0, 10, 10, 0, 0, 0, 20, 0},   {0, 0, 15, 15, 0, 0, 0, 20, 0},
      {0, 0, 15, 15, 0, 0, 1, 20, 0},   {0, 0, 15, 15, 0, 1, 0, 20, 0},   {0, 0, 15, 15, 0, 1, 1, 20, 0},
      {3, -4, 20, 10, 30, 0, 1, 25, 9}, {3, -4, 20, 10, 30, 1, 0, 25, 9}, {3, -4, 20, 10, -120, 1, 1, 25, 9},
      {0, 0, 1, 2, 45, 0, 1, 20, 5},    {0, 0, -7, -7, 0, 0, 1, 10, 0},   {0, 0, 1e6, 1e6, 0, 0, 1, 10, 0},
      {0, 0, 5, 5, 0, 1, 1, 0.001, 0},  {0, 0, 5, 5, 0, 0, 1, 5, 5},      {0, 0, 5, 5, 0, 1, 0, 5, 5},
      {10, 10, 50, 20, 370, 1, 1, -30, 40},
  };
  for (const TArcCase& c : cases) {
    char path[200];
    // Seventeen significant digits carry a double through text unchanged, which the exact
    // comparisons of the ends below rely on.
    std::snprintf(path, sizeof path, "M %.17g %.17g A %.17g %.17g %.17g %d %d %.17g %.17g", c.X1, c.Y1, c.Rx, c.Ry,
                  c.Phi, c.LargeArc, c.Sweep, c.X2, c.Y2);
    SCOPED_TRACE(path);
    TSVGConverter converter;
    converter.ParsePathData(path);
    ASSERT_EQ(converter.Contours().Count(), 1);
    const TContour& contour = *converter.Contours()[0];
    const int32_t n = contour.Count();
    // A run of k cubics has a start point and three points for each piece, so n is 3k + 1. The
    // loops below step by three and depend on it.
    ASSERT_EQ((n - 1) % 3, 0);
    ASSERT_GE(n, 4);
    // Four quarter turns make a full ellipse; one piece more is tolerated.
    EXPECT_LE((n - 1) / 3, 4 + 1);
    // Exact, not near: the ends have to be the numbers from the data, because a value recomputed
    // from the centre would leave a small gap or jump before the next segment.
    EXPECT_EQ(contour[0]->Coordinate.X, c.X1);
    EXPECT_EQ(contour[n - 1]->Coordinate.X, c.X2);
    EXPECT_EQ(contour[n - 1]->Coordinate.Y, c.Y2);
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(contour[i]->OnCurve, i % 3 == 0) << i;

    // Into the circle's space: rotate back by phi, divide by the radii.
    const double phi = c.Phi * kPi / 180, rx = std::fabs(c.Rx), ry = std::fabs(c.Ry);
    // This turns the ellipse into a circle of radius 1, so that one set of circle formulas serves
    // every row, whatever its radii and rotation.
    auto unit = [&](const TCoordinatePoint& p) {
      const double x = std::cos(phi) * p.X + std::sin(phi) * p.Y;
      const double y = -std::sin(phi) * p.X + std::cos(phi) * p.Y;
      return TCoordinatePoint{x / rx, y / ry};
    };
    const TCoordinatePoint a = unit({c.X1, c.Y1}), b = unit({c.X2, c.Y2});
    const double chord = std::hypot(b.X - a.X, b.Y - a.Y);
    // Radii that cannot reach both ends are enlarged until the chord is a diameter. For radii 1
    // and 2 at 45 degrees the mapped chord is about 18.456, so r becomes 9.228; for radius 15 it
    // is 1.3333 and r stays 1.
    const double r = std::max(1.0, chord / 2);
    // When the chord is a diameter the difference should be 0 but may round to just below it, and
    // the square root would then be NaN.
    const double h = std::sqrt(std::max(0.0, r * r - chord * chord / 4));  // centre to chord
    // y points down: sweep 1 turns the positive way, and the centre lies to
    // the chord's right (sweep 1, small arc) or left.
    const double dx = (b.X - a.X) / chord, dy = (b.Y - a.Y) / chord;
    // For radius 15 with flags 0 and 1 the side is 1, the chord runs along +x and h is 0.7454, so
    // the centre is 0.6667,0.7454. Swapping either flag puts it at y -0.7454.
    const double side = (c.LargeArc != c.Sweep) ? 1 : -1;
    const TCoordinatePoint centre{(a.X + b.X) / 2 - side * dy * h, (a.Y + b.Y) / 2 + side * dx * h};
    // Half the chord over the radius is the sine of half the angle. A chord of 1.3333 gives 1.4595
    // radians for the small arc and 2 pi - 1.4595 = 4.8237 for the large one. The min keeps
    // rounding from pushing asin out of its domain.
    const double small = 2 * std::asin(std::min(1.0, chord / (2 * r)));
    const double expectedSweep = (c.LargeArc ? 2 * kPi - small : small) * (c.Sweep ? 1 : -1);

    double swept = 0;
    TCoordinatePoint previous = a;
    // Neighbouring pieces share a node: the p3 of one is the p0 of the next.
    for (int32_t i = 0; i + 3 < n; i += 3) {
      const TCoordinatePoint p0 = unit(contour[i]->Coordinate), p1 = unit(contour[i + 1]->Coordinate),
                             p2 = unit(contour[i + 2]->Coordinate), p3 = unit(contour[i + 3]->Coordinate);
      if (i > 0) {
        // The join is smooth: the controls on either side are collinear with the node.
        const TCoordinatePoint q = unit(contour[i - 1]->Coordinate);
        // The cross product of the control arm into the node and the one out of it, which is 0
        // when they lie on one line. It multiplies two lengths, so its tolerance grows with r
        // squared.
        const double cross = (p0.X - q.X) * (p1.Y - p0.Y) - (p0.Y - q.Y) * (p1.X - p0.X);
        EXPECT_NEAR(cross, 0, 1e-9 * r * r) << i;
      }
      // An eighth is exact in binary, so t reaches 1.0 without drift and each piece gives eight
      // samples, the last on its end node.
      for (double t = 0.125; t <= 1.0; t += 0.125) {
        const TCoordinatePoint p = CubicAt(p0, p1, p2, p3, t);
        // A cubic can't follow a circle exactly. The usual quarter-turn approximation strays by
        // about 2.7e-4 of the radius, so 3e-4 leaves little room for pieces much longer than a
        // quarter.
        EXPECT_NEAR(std::hypot(p.X - centre.X, p.Y - centre.Y), r, 3e-4 * r) << i << " " << t;
        // The signed angle from the previous sample to this one, as atan2 of cross and dot
        // product. Steps this small stay far from half a turn, so the sum keeps growing past pi,
        // where a single angle between the ends would wrap.
        swept += std::atan2((previous.X - centre.X) * (p.Y - centre.Y) - (previous.Y - centre.Y) * (p.X - centre.X),
                            (previous.X - centre.X) * (p.X - centre.X) + (previous.Y - centre.Y) * (p.Y - centre.Y));
        previous = p;
      }
    }
    // Both arcs over a chord share their ends, and each radius check looks at single points only;
    // the signed total is what shows that the arc went the right way round and the right length.
    EXPECT_NEAR(swept, expectedSweep, 1e-6);
  }
}

// ---------------------------------------------------------------------------
// failures

TEST(SVGConverter, FailuresSayWhere) {
  // Lines and path characters both count from 1. In "M 10 10 L 20 x" the x is character 14, and in
  // the seven characters of "M 1 1 H" the missing number is reported at 8, just past the end. The
  // overflow case multiplies 1e300 by 1e300, which is beyond a double, and its message names only
  // the source.
  const struct {
    std::string Svg;
    std::string Message;
  } cases[] = {
      {Doc("", "\n<path d=\"M 10 10 L 20 x\"/>"),
       "'' is not a valid floating point value (test.svg, line 2, path data character 14)"},
      {Doc("", "<path d=\"M 1e+\"/>"), "'1e+' is not a valid floating point value (test.svg, line 1, path data character 3)"},
      {Doc("", "<path d=\"M 1 1 H\"/>"), "'' is not a valid floating point value (test.svg, line 1, path data character 8)"},
      {Doc("", "<path d=\"M 1 1 A 1 1 0 2 0 5 5\"/>"),
       "'2' is not a valid arc flag (test.svg, line 1, path data character 15)"},
      {Doc("", "<path d=\"M 1e400 0\"/>"),
       "'1e400' is not a valid floating point value (test.svg, line 1, path data character 3)"},
      {"\n\n" + Doc("", "\n<rect width=\"10em\" height=\"1\"/>"), "'10em' is not a valid length (test.svg, line 4)"},
      {Doc("", "<circle r=\"-x\"/>"), "'-x' is not a valid length (test.svg, line 1)"},
      {Doc("", "<g>\n<g transform=\"translate(1\"/></g>"), "'translate(1' is not a valid transform list (test.svg, line 2)"},
      {Doc("", "<g transform=\"matrix(1 2)\"/>"), "'matrix(1 2)' is not a valid transform list (test.svg, line 1)"},
      {Doc("", "<g transform=\"scale(x)\"/>"), "'scale(x)' is not a valid transform list (test.svg, line 1)"},
      {Doc("height=\"mm\"", ""), "'' is not a valid floating point value (test.svg, line 1)"},
      {Doc("", "<path d=\"M 0 0 L 1e300 0\" transform=\"scale(1e300)\"/>"), "SVG coordinates out of range (test.svg)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Svg);
    TSVGConverter converter;
    // Set before loading, as the name is part of the message that the load throws.
    converter.SetSourceName("test.svg");
    try {
      converter.LoadFromText(c.Svg);
      // Reached only when the load returned normally. An exception of another type isn't caught
      // here and fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  TSVGConverter malformed;
  malformed.SetSourceName("clipboard");
  try {
    malformed.LoadFromText("<svg>\n<path d='M 0 0'>\n</svg>");
    ADD_FAILURE() << "no error";
  } catch (const EReadException& e) {
    EXPECT_EQ(e.Message(), "Start-end tags mismatch (clipboard, line 3)");
  }
}

TEST(SVGConverter, DamagedFilesGiveTheirMessages) {
  const std::string dir = std::string(VC_TEST_DATA_DIR) + "/sources/damaged/";
  const struct {
    const char* File;
    const char* Message;
  } cases[] = {
      {"bad-path.svg", "'' is not a valid floating point value (bad-path.svg, line 4, path data character 14)"},
      {"use-bomb.svg", "SVG document too complex (use-bomb.svg, line 4)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    // No source name is set here: the expected messages carry the bare file name, without the
    // folder it was loaded from.
    TSVGConverter converter;
    try {
      converter.LoadFromFile(dir + c.File);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  TSVGConverter missing;
  // Only the base type is required, and no message is compared.
  EXPECT_THROW(missing.LoadFromFile(dir + "no-such-file.svg"), Exception);
}

// Damaged documents from seeded mutations of real ones and from generators
// of the hostile shapes (deep nesting, use cycles and fan-out, huge numbers,
// entities): each gives contours or a refusal with a message, and nothing
// else.
TEST(SVGConverter, MutatedDocumentsGiveContoursOrARefusal) {
  std::vector<std::string> seeds;
  for (const char* name : {"shapes.svg", "paths.svg", "clipboard.svg"}) {
    TFileStream file(std::string(VC_SOURCE_DIR) + "/fuzz/seeds/svg/" + name, TFileMode::fmOpenRead);
    // The string gets its full length first, because ReadBuffer writes straight into its storage.
    std::string text(static_cast<size_t>(file.Size()), '\0');
    file.ReadBuffer(text.data(), file.Size());
    seeds.push_back(text);
  }
  std::string deep;
  // Far beyond the 17 levels that are converted. Multiplying the scales all the way down would
  // also overflow, since 2 to the power 20000 is far above the largest double, near 2 to the power
  // 1024.
  for (int i = 0; i < 20000; ++i) deep += "<g transform='scale(2)'>";
  deep += "<path d='M 0 0 L 1 1'/>";
  for (int i = 0; i < 20000; ++i) deep += "</g>";
  seeds.push_back(Doc("", deep));
  // Each group uses the other twice, so following the references doubles the work at every level
  // until a limit stops it.
  seeds.push_back(Doc("", "<defs><g id='a'><use href='#b'/><use href='#b'/></g><g id='b'><use href='#a'/>"
                          "<use href='#a'/><rect width='1' height='1'/></g></defs><use href='#a'/>"));
  // The values lie just under the largest double, about 1.8e308, so a single further step
  // overflows: 1e308in would be multiplied by 96.
  seeds.push_back(Doc("viewBox='0 0 1e308 1e308'", "<path d='M 1e308 1e308 A 1e308 1e-308 90 1 1 -1e308 0'/>"
                                                   "<rect width='1e308in' height='1e308'/>"));
  // Fragments that open or close something without its partner, numbers at the edge of the range
  // or cut short, entity references with and without a declaration, and the byte ff, which never
  // occurs in valid UTF-8.
  const char* tokens[] = {"<g>", "</g>", "<use href='#dot'/>", "<use href='#pair'/>", "1e308", "-", ".", "e", ",",
                          "&e;", "&undeclared;", "A", "a 1 1 0 1 1", "Z", "M", "999999999999", "(", ")",
                          "rotate(", "<!DOCTYPE x [<!ENTITY e 'q'>]>", "%", "\xff"};
  // A fixed seed makes a failing round repeatable. The standard fixes the output of mt19937, and
  // the code reduces it with % instead of the library's distributions, whose results may differ
  // between implementations.
  std::mt19937 random(162);
  int refused = 0, converted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = seeds[random() % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 4);
    // An erase can leave the text empty, and the modulo by its size would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      // Always below the size, so insert, erase and substr never get a position they would reject.
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0: text[at] = static_cast<char>(random() % 256); break;
        case 1: text.insert(at, tokens[random() % std::size(tokens)]); break;
        // Removes 0 to 15 bytes; erase stops at the end of the text by itself when fewer are left.
        case 2: text.erase(at, random() % 16); break;
        // Repeats up to 63 bytes in place, which can double attributes, tags or digits.
        default: text.insert(at, text.substr(at, random() % 64)); break;
      }
    }
    TSVGConverter converter;
    try {
      converter.LoadFromText(text);
      ++converted;
    } catch (const EConvertError& e) {
      EXPECT_FALSE(e.Message().empty());
      ++refused;
    } catch (const EReadException& e) {
      EXPECT_FALSE(e.Message().empty());
      ++refused;
    }
  }
  // Both outcomes occur, so the mutations reach the converter.
  EXPECT_GT(refused, 0);
  // If no document converted, the rounds would exercise only the error paths.
  EXPECT_GT(converted, 0);
}

TEST(SVGConverter, StreamIsReadFromItsPosition) {
  TMemoryStream stream;
  const std::string text = "junk" + Doc("viewBox=\"0 0 10 10\"", "<path d='M 1 1 L 2 1'/>");
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  // Skips the four bytes of "junk". A reader that went back to the start would meet them ahead of
  // the root tag.
  stream.SetPosition(4);
  TSVGConverter converter;
  converter.LoadFromStream(stream);
  // The viewBox of height 10 turns y 1 into 10 - 1 = 9, so the root's attributes were read as well
  // as the path.
  EXPECT_EQ(ContoursDump(converter.Contours()), "1,9 2,9");
}

}  // namespace
}  // namespace vc
