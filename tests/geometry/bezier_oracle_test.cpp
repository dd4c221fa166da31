// Checks the curve routines against fontTools' misc.bezierTools on seeded
// random curves (tests/geometry/oracle/bezier_oracle.py prints the reference
// values) and the cubic-to-quadratic conversion on the cubic contours of
// Cantarell.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "geometry/bezier_records.h"
#include "geometry/intersecting.h"

namespace vc {
namespace {

using TI = TIntersecting;
using json = nlohmann::json;

// Runs the script once per process, on first use, and hands the same parsed result to every later
// caller. If the script cannot be started, fails or prints nothing, the result is a null value,
// which the tests turn into a readable failure.
const json& Oracle() {
  static const json data = [] {
    // The single quotes keep a source path with spaces together as one shell argument.
    const std::string cmd =
        std::string("/usr/bin/python3 '") + VC_SOURCE_DIR + "/tests/geometry/oracle/bezier_oracle.py' 800";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[65536];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      // A failing exit status discards the text read so far, so output cut off by a crash does not
      // reach the parser.
      if (pclose(p) != 0) out.clear();
    }
    return out.empty() ? json() : json::parse(out);
  }();
  return data;
}

TCoordinatePoint P(const json& j) { return CoordinatePoint(j[0].get<double>(), j[1].get<double>()); }
TBezierCubic Cubic(const json& j) { return TBezierCubic{P(j[0]), P(j[1]), P(j[2]), P(j[3])}; }
TBezierQuadratic Quadratic(const json& j) { return TBezierQuadratic{P(j[0]), P(j[1]), P(j[2])}; }

// The assertion returns from the enclosing function, so this belongs directly in a test body. It
// also declares the name oracle there. That reference is const, and indexing a const json object
// with a key it lacks is undefined, so each key used must be one the script prints.
#define REQUIRE_ORACLE()                                                        \
  ASSERT_FALSE(Oracle().is_null()) << "the fontTools reference script failed"; \
  const json& oracle = Oracle()

// Every expected root has one of ours within the tolerance, and the other way round.
void ExpectSameRoots(std::vector<double> ours, std::vector<double> expected, const std::string& aWhat) {
  // The tolerance is relative above 1 and absolute below: a root of 1000 may be off by 0.001, a
  // root of 0.01 by 0.000001. Matching by nearness makes the order irrelevant and lets a double
  // root be listed once on one side and twice on the other.
  auto covered = [](const std::vector<double>& a, const std::vector<double>& b) {
    for (double x : a) {
      const bool hit = std::any_of(b.begin(), b.end(),
                                   [&](double y) { return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x)); });
      if (!hit) return false;
    }
    return true;
  };
  EXPECT_TRUE(covered(ours, expected) && covered(expected, ours)) << aWhat << ": ours " << json(ours).dump()
                                                                  << " expected " << json(expected).dump();
}

TEST(BezierOracle, BoundingBoxesWithExtremes) {
  REQUIRE_ORACLE();
  for (const json& c : oracle["cubicBounds"]) {
    const TBezierCubic b = Cubic(c["curve"]);
    const TDoubleRect r = TI::MakeBoundingBoxFromCubic(b);
    const json& e = c["bounds"];
    EXPECT_NEAR(r.Left, e[0].get<double>(), 1e-7) << c.dump();
    EXPECT_NEAR(r.Top, e[1].get<double>(), 1e-7) << c.dump();
    EXPECT_NEAR(r.Right, e[2].get<double>(), 1e-7) << c.dump();
    EXPECT_NEAR(r.Bottom, e[3].get<double>(), 1e-7) << c.dump();
  }
  for (const json& c : oracle["quadraticBounds"]) {
    const TDoubleRect r = TI::MakeBoundingBoxFromQuadratic(Quadratic(c["curve"]));
    const json& e = c["bounds"];
    EXPECT_NEAR(r.Left, e[0].get<double>(), 1e-7) << c.dump();
    EXPECT_NEAR(r.Top, e[1].get<double>(), 1e-7) << c.dump();
    EXPECT_NEAR(r.Right, e[2].get<double>(), 1e-7) << c.dump();
    EXPECT_NEAR(r.Bottom, e[3].get<double>(), 1e-7) << c.dump();
  }
}

TEST(BezierOracle, EquationRoots) {
  REQUIRE_ORACLE();
  for (const json& c : oracle["cubicRoots"]) {
    const json& k = c["coef"];
    TSolutions s;
    TI::SolveCubicEquation(k[0], k[1], k[2], k[3], s);
    ExpectSameRoots(s, c["roots"].get<std::vector<double>>(), "cubic " + k.dump());
  }
  for (const json& c : oracle["quadraticRoots"]) {
    const json& k = c["coef"];
    // The solver appends to the list it is given, so each equation needs a new one; otherwise
    // earlier roots would count as extra.
    TSolutions s;
    SolveQuadraticEquation(k[0], k[1], k[2], s);
    ExpectSameRoots(s, c["roots"].get<std::vector<double>>(), "quadratic " + k.dump());
  }
}

TEST(BezierOracle, Splits) {
  REQUIRE_ORACLE();
  for (const json& c : oracle["cubicSplits"]) {
    const auto s = SplitCubicAt(Cubic(c["curve"]), c["t"].get<double>());
    const json& l = c["left"];
    const json& r = c["right"];
    // The halves share the split point, so the result holds seven points instead of eight: index 3
    // ends the left half and starts the right one, and r[0] is skipped.
    const TCoordinatePoint expected[7] = {P(l[0]), P(l[1]), P(l[2]), P(l[3]), P(r[1]), P(r[2]), P(r[3])};
    for (int i = 0; i < 7; ++i) {
      EXPECT_NEAR(s[i].X, expected[i].X, 1e-9) << c.dump() << " point " << i;
      EXPECT_NEAR(s[i].Y, expected[i].Y, 1e-9) << c.dump() << " point " << i;
    }
  }
  for (const json& c : oracle["quadraticSplits"]) {
    const auto s = SplitQuadraticAt(Quadratic(c["curve"]), c["t"].get<double>());
    const json& l = c["left"];
    const json& r = c["right"];
    // Five points for the same reason, with index 2 shared by both halves.
    const TCoordinatePoint expected[5] = {P(l[0]), P(l[1]), P(l[2]), P(r[1]), P(r[2])};
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(s[i].X, expected[i].X, 1e-9) << c.dump() << " point " << i;
      EXPECT_NEAR(s[i].Y, expected[i].Y, 1e-9) << c.dump() << " point " << i;
    }
  }
}

TEST(BezierOracle, ArcLengthsAreShortByTheLastThousandth) {
  REQUIRE_ORACLE();
  for (const json& c : oracle["arcLengths"]) {
    // The number of control points tells the kind of curve: four make a cubic, anything else is
    // read as a quadratic.
    const double ours = c["curve"].size() == 4 ? Cubic(c["curve"]).ArcLength() : Quadratic(c["curve"]).ArcLength();
    const double measured = c["measured"].get<double>();
    const double full = c["full"].get<double>();
    // 999 chords of the curve up to t = 0.999: never longer than the curve
    // there, and close to it.
    EXPECT_LE(ours, measured + 1e-6) << c.dump();
    // For a measured length of 1000 the result must lie above 999.9, so chords that are too coarse
    // fail here.
    EXPECT_GT(ours, measured * (1 - 1e-4)) << c.dump();
    EXPECT_LE(ours, full) << c.dump();
    // Leaving out the end of the parameter range may cost less than one percent of the whole
    // length.
    EXPECT_GT(ours, 0.99 * full) << c.dump();
  }
}

// An expected crossing: its place and the parameters belonging to it.
struct Hit {
  TCoordinatePoint point;
  double t1, t2;
};

std::vector<Hit> Hits(const json& aHits) {
  std::vector<Hit> hits;
  for (const json& h : aHits) hits.push_back({P(h[0]), h[1].get<double>(), h[2].get<double>()});
  return hits;
}

// Each expected crossing is found once, at the same place and parameters.
template <typename M>
void ExpectSameHits(const std::vector<M>& aMatches, const std::vector<Hit>& aExpected, const std::string& aWhat,
                    double (*aT1)(const M&), double (*aT2)(const M&), bool aCompareT2) {
  // A failed assertion leaves only this helper, so the calling loop still goes on to the next pair
  // of curves. The equal count is what catches a crossing reported twice.
  ASSERT_EQ(aMatches.size(), aExpected.size()) << aWhat;
  for (const Hit& e : aExpected) {
    // Matches are paired by place, not by position in the list, because the two sides may report
    // crossings in different orders. The parameters are then checked separately.
    const auto it = std::find_if(aMatches.begin(), aMatches.end(), [&](const M& m) {
      return TI::DistanceBetweenPoints(m.CrossPoint, e.point) < 0.05;
    });
    ASSERT_NE(it, aMatches.end()) << aWhat << " misses (" << e.point.X << ", " << e.point.Y << ")";
    EXPECT_NEAR(aT1(*it), e.t1, 2e-3) << aWhat;
    if (aCompareT2) {
      EXPECT_NEAR(aT2(*it), e.t2, 2e-3) << aWhat;
    }
  }
}

// Plain functions, because the helper above takes function pointers; through them one template
// serves both match types.
double BT1(const TIntersectingMatchBeziers& m) { return m.CrossT1; }
double BT2(const TIntersectingMatchBeziers& m) { return m.CrossT2; }
double LT(const TIntersectingMatchLineBezier& m) { return m.CrossT; }

TEST(BezierOracle, CurveCurveIntersections) {
  REQUIRE_ORACLE();
  TCoordinateList none, pass;
  for (const json& c : oracle["cubicCubic"]) {
    // A new result for each pair, so that the count compared below covers this pair alone.
    TIntersectingBeziers b;
    TI::IntersectingBeziersCubic(Cubic(c["c1"]), Cubic(c["c2"]), none, pass, b);
    ExpectSameHits(b.Match, Hits(c["hits"]), "cubic/cubic " + c.dump(), BT1, BT2, true);
  }
  for (const json& c : oracle["quadraticQuadratic"]) {
    TIntersectingBeziers b;
    TI::IntersectingBeziers(Quadratic(c["c1"]), Quadratic(c["c2"]), none, pass, b);
    ExpectSameHits(b.Match, Hits(c["hits"]), "quadratic/quadratic " + c.dump(), BT1, BT2, true);
  }
  for (const json& c : oracle["quadraticCubic"]) {
    TIntersectingBeziers b;
    TI::IntersectingBezierQuadraticCubic(Quadratic(c["c1"]), Cubic(c["c2"]), none, pass, b);
    ExpectSameHits(b.Match, Hits(c["hits"]), "quadratic/cubic " + c.dump(), BT1, BT2, true);
  }
}

TEST(BezierOracle, CurveLineIntersections) {
  REQUIRE_ORACLE();
  TCoordinateList none, pass;
  for (const json& c : oracle["cubicLine"]) {
    TIntersectingLineBezier l;
    TI::IntersectingBezierCubicWithDoubleLine(Cubic(c["curve"]), TLineDouble{P(c["line"][0]), P(c["line"][1])}, none,
                                              pass, l);
    // A line match offers a single parameter here, so the same accessor fills both places and the
    // second comparison is turned off.
    ExpectSameHits(l.Match, Hits(c["hits"]), "cubic/line " + c.dump(), LT, LT, false);
  }
  for (const json& c : oracle["quadraticLine"]) {
    TIntersectingLineBezier l;
    TI::IntersectingBezierWithDoubleLine(Quadratic(c["curve"]), TLineDouble{P(c["line"][0]), P(c["line"][1])}, none,
                                         pass, l);
    ExpectSameHits(l.Match, Hits(c["hits"]), "quadratic/line " + c.dump(), LT, LT, false);
  }
}

// Distance from a point to a polyline.
double DistanceToPolyline(const TCoordinatePoint& p, const std::vector<TCoordinatePoint>& poly) {
  // Starts above any distance that occurs. The polyline needs at least two points; with fewer the
  // loop does not run and this value is returned.
  double best = 1e300;
  for (size_t j = 1; j < poly.size(); ++j)
    best = std::min(best, TI::DistancePointToLineEx(p, TLineDouble{poly[j - 1], poly[j]}));
  return best;
}

TEST(BezierOracle, CantarellCubicsConvertWithinTolerance) {
  REQUIRE_ORACLE();
  const json& cubics = oracle["cantarellCubics"];
  // Keeps the test from passing on an empty or shortened list of curves.
  ASSERT_GE(cubics.size(), 500u);
  for (double tolerance : {1.0, 0.25}) {
    double worst = 0;
    size_t pieces = 0;
    for (const json& c : cubics) {
      const TBezierCubic cubic = Cubic(c);
      std::vector<TQuadraticOutlinePoint> pts;
      CubicAsQuadraticPoints(cubic, tolerance, pts);
      ASSERT_FALSE(pts.empty());
      // Dense polylines of the cubic and of the quadratic pieces (a trailing
      // lone on-curve point is a straight piece).
      std::vector<TCoordinatePoint> quad, cub;
      // Steps by two over an on-curve point and its control point, and by one over a lone on-curve
      // point. The end of the cubic is not in the list: with on, off, on, off the first piece ends
      // at the third point and the second at PointD.
      for (size_t i = 0; i < pts.size();) {
        const TCoordinatePoint start = pts[i].Point;
        if (i + 1 < pts.size() && !pts[i + 1].OnCurve) {
          const TCoordinatePoint end = i + 2 < pts.size() ? pts[i + 2].Point : cubic.PointD;
          // Stops at 0.99 because the piece's end is added as the start of the next one, or after
          // the loop for the last piece.
          for (int s = 0; s < 100; ++s) quad.push_back(QuadraticBezierPoint(start, pts[i + 1].Point, end, s / 100.0));
          i += 2;
          ++pieces;
        } else {
          quad.push_back(start);
          i += 1;
        }
      }
      quad.push_back(cubic.PointD);
      for (int s = 0; s <= 400; ++s) cub.push_back(CubicBezierPoint(cubic, s / 400.0));
      // Measured both ways, since a detour in one polyline can go unnoticed when only the points
      // of the other are tested. The limit below comes to 1.07 for a tolerance of 1 and 0.2825 for
      // 0.25.
      double deviation = 0;
      for (const TCoordinatePoint& p : cub) deviation = std::max(deviation, DistanceToPolyline(p, quad));
      for (const TCoordinatePoint& p : quad) deviation = std::max(deviation, DistanceToPolyline(p, cub));
      worst = std::max(worst, deviation);
      // The deviation is sampled in steps of 0.02 of the cubic and measured
      // against the chord where a piece is nearly straight: allow some slack.
      EXPECT_LE(deviation, tolerance * 1.05 + 0.02) << "tolerance " << tolerance << " cubic " << c.dump();
      // Without an inflection the piece count is the one the count search gives.
      TExtremes inflections;
      // Curves with an inflection are split there and converted part by part, so a count for the
      // whole cubic would not apply to them. Nearly flat ones are left out as well.
      if (!FindCubicInflections(cubic, inflections) && !TI::FlatCubic(cubic, 1)) {
        const int32_t count = cubic.QuadraticPieceCount(tolerance);
        // The search can answer 21, as it does for a half circle at a tolerance of 1e-9, so only
        // counts up to 20 are compared with the points.
        if (count <= 20) {
          // Each piece adds an on-curve point and a control point, hence half the number of
          // points.
          EXPECT_EQ(static_cast<int32_t>(pts.size() / 2), count) << c.dump();
        }
      }
    }
    // Goes into the test report for information; nothing is checked against it.
    RecordProperty("worst_deviation_" + std::to_string(tolerance), std::to_string(worst));
    EXPECT_GT(pieces, cubics.size());  // some cubics need more than one piece
  }
}

}  // namespace
}  // namespace vc
