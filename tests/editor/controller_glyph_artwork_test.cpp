// The geometry of reference artwork: the box of a placed image, the handle
// under the pointer, and the matrices of the scale, skew and rotate drags
// and of the panel's edits, each against fontTools' Transform of the same
// composition after the original placement.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "editor/controller_glyph_artwork.h"
#include "editor/editor_test_support.h"
#include "support/oracle.h"

namespace vc::testing {
namespace {

using W = TWorkingPoint;
constexpr double kDeg = 0.017453292519943295;

// The image is 200 x 100 pixels; the placement scales by 2 and moves it to
// (500, 300), so its box is (500, 300) .. (900, 500).
TCM Placement() {
  TCM m;
  IdentityMatrix(m);
  MatrixTranslate(m, 500, 300);
  MatrixScale(m, 2, 2);
  return m;
}
const TDoubleRect kBox{500, 300, 900, 500};

// One expected composition: transforms.py's case (pivot, scale, rotation,
// skew) after the original placement.
struct TOracleCase {
  std::string Name;
  std::vector<double> Case;  // px, py, sx, sy, rotate, skewx, skewy
  TCM Original;
  TCM Actual;
};

// Compares every case's matrix with fontTools' on the image corners and
// the unit vectors, within 1e-9.
void ExpectFontToolsAgree(const std::vector<TOracleCase>& aCases) {
  nlohmann::json cases = nlohmann::json::array(), originals = nlohmann::json::array();
  for (const TOracleCase& c : aCases) {
    cases.push_back(c.Case);
    const TCM& o = c.Original;
    originals.push_back({o[0], o[3], o[1], o[4], o[2], o[5]});
  }
  const std::vector<std::vector<double>> points = {{0, 0}, {200, 0}, {200, 100}, {0, 100}, {1, 0}, {0, 1}};
  const nlohmann::json input = {{"cases", cases}, {"points", points}, {"originals", originals}};
  const TOracleResult r = RunOracle("editor/oracle/transforms.py", {input.dump()});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const nlohmann::json expected = nlohmann::json::parse(r.Output);
  ASSERT_EQ(expected.size(), aCases.size());
  for (size_t i = 0; i < aCases.size(); ++i)
    for (size_t k = 0; k < points.size(); ++k) {
      const TCoordinatePoint p = TransformPoint(aCases[i].Actual, {points[k][0], points[k][1]});
      EXPECT_NEAR(p.X, expected[i][k][0].get<double>(), 1e-9) << aCases[i].Name << " point " << k;
      EXPECT_NEAR(p.Y, expected[i][k][1].get<double>(), 1e-9) << aCases[i].Name << " point " << k;
    }
}

TEST(ArtworkGeometry, BoxOfAPlacedImage) {
  const TDoubleRect box = ArtworkBox(Placement(), 200, 100);
  EXPECT_EQ(box, kBox);
  // A quarter turn about the origin: the corners span x -200 .. 0.
  TCM turned;
  IdentityMatrix(turned);
  MatrixRotate(turned, 90 * kDeg);
  const TDoubleRect t = ArtworkBox(turned, 200, 100);
  EXPECT_NEAR(t.Left, -100, 1e-9);
  EXPECT_NEAR(t.Right, 0, 1e-9);
  EXPECT_NEAR(t.Top, 0, 1e-9);
  EXPECT_NEAR(t.Bottom, 200, 1e-9);
  EXPECT_EQ(ArtworkBox(Placement(), 0, 100), TDoubleRect{});
  // On a canvas with units y 800 at the top the box stands upright.
  TTestView view;
  EXPECT_EQ(ArtworkCanvasRectOf(view, kBox), (TRect{500, 300, 900, 500}));
}

TEST(ArtworkGeometry, HandleUnderThePointer) {
  const TRect r{100, 50, 300, 150};
  struct Case {
    int32_t X, Y;
    W Expected;
  } cases[] = {
      {100, 150, W::wpLeftTop},  {200, 150, W::wpTop},    {300, 150, W::wpRightTop}, {300, 100, W::wpRight},
      {300, 50, W::wpRightBottom}, {200, 50, W::wpBottom}, {100, 50, W::wpLeftBottom}, {100, 100, W::wpLeft},
      {102, 147, W::wpLeftTop},  // within 4 pixels
      {104, 150, W::wpNone},     // 4 pixels away: not strictly closer
      {200, 100, W::wpNone},     // the middle is no handle
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArtworkHandleAt(r, c.X, c.Y, 4), c.Expected) << c.X << ", " << c.Y;
  // All handles on one pixel: the first in order wins.
  EXPECT_EQ(ArtworkHandleAt({10, 10, 10, 10}, 10, 10, 4), W::wpLeftTop);
}

TEST(ArtworkGeometry, ScaleDragsAgreeWithFontTools) {
  struct Case {
    const char* Name;
    W Handle;
    TCoordinatePoint End;
    bool Free;
    double Sx, Sy;        // expected factors
    TCoordinatePoint F;   // the fixed point
  } cases[] = {
      // Corner without Shift: the smaller factor wins.
      {"corner proportional", W::wpRightBottom, {1100, 550}, false, 1.25, 1.25, {500, 300}},
      {"corner free", W::wpRightBottom, {1100, 550}, true, 1.5, 1.25, {500, 300}},
      {"corner past the fixed point", W::wpLeftTop, {1100, 600}, false, -0.5, -0.5, {900, 500}},
      {"mixed signs keep their own", W::wpRightTop, {1300, 400}, false, 0.5, 0.5, {500, 500}},
      {"mixed signs, x flips", W::wpRightTop, {300, 400}, false, -0.5, 0.5, {500, 500}},
      {"right edge", W::wpRight, {1100, -999}, false, 1.5, 1, {500, 400}},
      {"left edge", W::wpLeft, {300, 999}, false, 1.5, 1, {900, 400}},
      {"top edge", W::wpTop, {-5, 100}, false, 1, 2, {700, 500}},
      {"bottom edge", W::wpBottom, {5, 400}, true, 1, 0.5, {700, 300}},
  };
  std::vector<TOracleCase> oracle;
  for (const Case& c : cases) {
    TCM m{};
    ASSERT_TRUE(ArtworkScaleMatrix(kBox, c.Handle, c.End, c.Free, Placement(), m)) << c.Name;
    oracle.push_back({c.Name, {c.F.X, c.F.Y, c.Sx, c.Sy, 0, 0, 0}, Placement(), m});
    // The opposite handle stays where it was.
    const TDoubleRect after = ArtworkBox(m, 200, 100);
    const TCoordinatePoint f = WorkingPointOfRect(after, OppositeWorkingPoint(c.Handle));
    if (c.Sx > 0 && c.Sy > 0) {
      EXPECT_NEAR(f.X, c.F.X, 1e-9) << c.Name;
      EXPECT_NEAR(f.Y, c.F.Y, 1e-9) << c.Name;
    }
  }
  ExpectFontToolsAgree(oracle);

  // Nothing for the centre and beyond, and for boxes under 0.1 units
  // across a scaled axis; a flat box still scales along its length.
  TCM unchanged{};
  for (W h : {W::wpCenter, W::wpNone, W::wpControlPoint})
    EXPECT_FALSE(ArtworkScaleMatrix(kBox, h, {0, 0}, false, Placement(), unchanged));
  const TDoubleRect flat{500, 300, 900, 300.05};
  EXPECT_FALSE(ArtworkScaleMatrix(flat, W::wpRightBottom, {1000, 400}, true, Placement(), unchanged));
  EXPECT_FALSE(ArtworkScaleMatrix(flat, W::wpTop, {1000, 400}, true, Placement(), unchanged));
  EXPECT_TRUE(ArtworkScaleMatrix(flat, W::wpRight, {1100, 400}, true, Placement(), unchanged));
  const TDoubleRect thin{500, 300, 500.05, 500};
  EXPECT_FALSE(ArtworkScaleMatrix(thin, W::wpLeft, {0, 0}, true, Placement(), unchanged));
  EXPECT_EQ(unchanged[0], 1.5 * 2);  // only the flat box's right-edge drag wrote it
}

TEST(ArtworkGeometry, SkewDragsKeepTheOppositeEdge) {
  struct Case {
    const char* Name;
    W Handle;
    TCoordinatePoint Travel;
    TCoordinatePoint Pivot;
    bool Horizontal;
    double Divisor;
  } cases[] = {
      {"top", W::wpTop, {80, 13}, {500, 500}, true, 200},
      {"bottom", W::wpBottom, {-60, 7}, {500, 300}, true, -200},
      {"right", W::wpRight, {9, 50}, {500, 500}, false, -400},
      {"left", W::wpLeft, {-3, -120}, {900, 500}, false, 400},
  };
  std::vector<TOracleCase> oracle;
  for (const Case& c : cases) {
    TCM m{};
    const TCoordinatePoint first{700, 400};
    ASSERT_TRUE(ArtworkSkewMatrix(kBox, c.Handle, first, {first.X + c.Travel.X, first.Y + c.Travel.Y}, Placement(),
                                  m))
        << c.Name;
    const double a = std::atan((c.Horizontal ? c.Travel.X : c.Travel.Y) / c.Divisor);
    oracle.push_back({c.Name,
                      {c.Pivot.X, c.Pivot.Y, 1, 1, 0, c.Horizontal ? -a : 0, c.Horizontal ? 0 : -a},
                      Placement(),
                      m});
    // The dragged edge's middle follows the pointer along the skew; the
    // opposite edge's middle stays.
    const TCM inverse = [] {
      TCM i = Placement();
      InvertMatrix(i);
      return i;
    }();
    const TCoordinatePoint handle = TransformPoint(inverse, WorkingPointOfRect(kBox, c.Handle));
    const TCoordinatePoint opposite = TransformPoint(inverse, WorkingPointOfRect(kBox, OppositeWorkingPoint(c.Handle)));
    const TCoordinatePoint h = TransformPoint(m, handle), o = TransformPoint(m, opposite);
    const TCoordinatePoint h0 = WorkingPointOfRect(kBox, c.Handle);
    const TCoordinatePoint o0 = WorkingPointOfRect(kBox, OppositeWorkingPoint(c.Handle));
    EXPECT_NEAR(h.X - h0.X, c.Horizontal ? c.Travel.X : 0, 1e-9) << c.Name;
    EXPECT_NEAR(h.Y - h0.Y, c.Horizontal ? 0 : c.Travel.Y, 1e-9) << c.Name;
    EXPECT_NEAR(o.X, o0.X, 1e-9) << c.Name;
    EXPECT_NEAR(o.Y, o0.Y, 1e-9) << c.Name;
  }
  ExpectFontToolsAgree(oracle);

  TCM unchanged{};
  for (W h : {W::wpLeftTop, W::wpRightBottom, W::wpCenter, W::wpNone})
    EXPECT_FALSE(ArtworkSkewMatrix(kBox, h, {0, 0}, {10, 10}, Placement(), unchanged));
  // A flat box would skew without end.
  EXPECT_FALSE(ArtworkSkewMatrix({500, 300, 900, 300}, W::wpTop, {0, 0}, {10, 0}, Placement(), unchanged));
}

TEST(ArtworkGeometry, RotationAnglesSnapSymmetrically) {
  // The pointer turns clockwise on the canvas (y down) by the given degrees
  // about the centre, starting straight above it, 1000 pixels out.
  const TPoint centre{2000, 2000};
  auto at = [&](double aDegrees) {
    return TPoint{centre.X + static_cast<int32_t>(RoundToInt(1000 * std::sin(aDegrees * kDeg))),
                  centre.Y - static_cast<int32_t>(RoundToInt(1000 * std::cos(aDegrees * kDeg)))};
  };
  const TPoint first = at(0);
  struct Case {
    double Turn;
    double Snapped;
  } cases[] = {{22, 15}, {23, 30}, {-22, -15}, {-23, -30}, {7, 0}, {8, 15}, {-8, -15}, {90, 90}, {-37, -30}};
  for (const Case& c : cases) {
    const TPoint last = at(c.Turn);
    // A clockwise turn on the canvas is a negative angle in font units.
    const double free = ArtworkRotationAngle(centre, first, last, false);
    EXPECT_NEAR(free, -c.Turn * kDeg, 0.1 * kDeg) << c.Turn;
    const double snapped = ArtworkRotationAngle(centre, first, last, true);
    EXPECT_EQ(snapped, -static_cast<double>(static_cast<float>(std::fabs(c.Snapped) * kDeg)) *
                           (c.Snapped < 0 ? -1 : 1))
        << c.Turn;
    EXPECT_NEAR(snapped, -c.Snapped * kDeg, 1e-7) << c.Turn;
  }
}

TEST(ArtworkGeometry, RotationAndPanelEditsAgreeWithFontTools) {
  TCM start = Placement();
  MatrixSkew(start, 0.2, 0);  // a placement with a skew already in it
  const TCoordinatePoint c{700, 400}, p{512.5, -37.25};
  const double snapped = static_cast<float>(30 * kDeg);
  std::vector<TOracleCase> cases = {
      {"rotation about the centre", {c.X, c.Y, 1, 1, snapped, 0, 0}, start, ArtworkRotateMatrix(c, snapped, start)},
      {"panel position", {0, 0, 1, 1, 0, 0, 0}, start, {}},
      {"panel scale", {p.X, p.Y, 1.5, -0.25, 0, 0, 0}, start, ArtworkScaleAboutMatrix(start, 1.5, -0.25, p)},
      {"panel rotation", {p.X, p.Y, 1, 1, -2.5, 0, 0}, start, ArtworkRotationAboutMatrix(start, -2.5, p)},
      // 1.5 radians, beyond the outline skew's 80 degree clamp.
      {"panel skew unclamped", {p.X, p.Y, 1, 1, 0, 1.5, 0}, start, ArtworkSkewAboutMatrix(start, 1.5, p)},
  };
  // The position edit takes the working point to (100, 250): a translation,
  // written as a pivot that moves by (100 - p.X, 250 - p.Y) with no scale.
  cases[1].Actual = ArtworkPositionMatrix(start, 100, 250, p);
  TCM shifted = start;
  shifted[2] += 100 - p.X;
  shifted[5] += 250 - p.Y;
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(cases[1].Actual[i], shifted[i], 1e-9);
  cases.erase(cases.begin() + 1);
  ExpectFontToolsAgree(cases);
}

}  // namespace
}  // namespace vc::testing
