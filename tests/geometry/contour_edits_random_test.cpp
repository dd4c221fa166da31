// Every editing, repair and simplification member on seeded random contours
// with coincident points, straight runs and odd on/off patterns: nothing
// crashes or hangs and no coordinate becomes infinite or NaN.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "contour_shape.h"
#include "geometry/contour.h"
#include "geometry/coordinate_list.h"
#include "geometry/point_selection.h"

namespace vc {
namespace {

// Draws all random input of the test from one generator, so a fixed seed repeats the same contours
// and arguments, and adding, removing or reordering a draw changes everything drawn after it.
struct TRandomContours {
  std::mt19937 Rng;
  explicit TRandomContours(uint32_t aSeed) : Rng(aSeed) {}
  // Both ends are included, and aLo must not exceed aHi, as the distribution requires.
  int Int(int aLo, int aHi) { return std::uniform_int_distribution<int>(aLo, aHi)(Rng); }
  // Draws from 1 to 100, so 0 never succeeds and 100 always does.
  bool Chance(int aPercent) { return Int(1, 100) <= aPercent; }

  std::unique_ptr<TContour> Make() {
    auto c = std::make_unique<TContour>(Chance(50) ? TBezierCurve::bcCubicCFF : TBezierCurve::bcQuadraticTTF);
    const int n = Int(1, 12);
    double x = Int(0, 30), y = Int(0, 30);
    for (int i = 0; i < n; ++i) {
      // A quarter of the points repeat the previous coordinates. Of the rest, 30% change only x,
      // 21% change only y and 49% change both, all on whole numbers from 0 to 30, so straight runs
      // and coincident points are frequent.
      if (!Chance(25)) {  // otherwise repeat the point
        if (Chance(30))
          x = Int(0, 30);  // keep y: a level run
        else if (Chance(30))
          y = Int(0, 30);
        else {
          x = Int(0, 30);
          y = Int(0, 30);
        }
      }
      // On and off are drawn without regard to the curve kind, so a contour may start off-curve,
      // hold long runs of controls or have no on-curve point at all.
      c->AddNewPointDouble(x, y, Chance(55));
    }
    c->SetClosed(!Chance(15));
    return c;
  }
  // Gives -2.0 to 50.0 in steps of 0.1, reaching past the 0 to 30 range of the contour points, so
  // some positions miss the outline.
  TCoordinatePoint Point() { return CoordinatePoint(Int(-20, 500) / 10.0, Int(-20, 500) / 10.0); }
};

TEST(ContourEditsRandom, EveryOperationStaysFinite) {
  using A = TPointAction;
  const std::vector<std::pair<const char*, std::function<void(TContour&, TRandomContours&)>>> operations{
      {"RemoveRedundantPoints", [](TContour& c, TRandomContours& r) {
         c.RemoveRedundantPoints(r.Chance(50), r.Chance(50), r.Int(0, 3), r.Int(0, 3));
       }},
      {"CheckRedundantPoints", [](TContour& c, TRandomContours&) {
         TPointSelection redundant, suspicious;
         c.CheckRedundantPoints(0, &redundant, &suspicious, true, true, 1, 1);
         for (const TPointSelectionItem& s : redundant.Items()) EXPECT_TRUE(c.ValidIndex(s.PointIndex));
         for (const TPointSelectionItem& s : suspicious.Items()) EXPECT_TRUE(c.ValidIndex(s.PointIndex));
       }},
      {"duplicate knots", [](TContour& c, TRandomContours&) {
         TPointSelection knots;
         c.CheckDuplicateKnots(0, knots);
         c.FixDuplicateKnots();
       }},
      {"pattern repairs", [](TContour& c, TRandomContours&) {
         // Each repair works on what the previous one left, and finiteness is checked only after
         // the last.
         c.FixOffOff();
         c.ForceValidCurve();
         c.AddOffCurvesBetweenOnCurves();
         c.AddOnCurvesBetweenOffCurves();
         c.DeleteVirtualsEx();
         c.DeleteRedundantOnBetweenOffs();
         c.RemoveCloseOnOffOn();
         c.DeleteLastPointIfEqualToFirst();
       }},
      {"InsertOnCurveExtremePoints", [](TContour& c, TRandomContours& r) {
         TCoordinateList extremes;
         c.InsertOnCurveExtremePoints(true, &extremes, r.Chance(50), r.Chance(50), TDoubleRect{5, 5, 25, 25});
       }},
      {"OptimizeContour", [](TContour& c, TRandomContours& r) { c.OptimizeContour(r.Int(0, 4), r.Chance(50)); }},
      {"SplitContourSegmentAtPos", [](TContour& c, TRandomContours& r) {
         int32_t index = -1;
         // The index is checked only when a split is reported; a fifth of the calls pass -1 as the
         // distance.
         if (c.SplitContourSegmentAtPos(r.Point(), r.Chance(20) ? -1 : r.Int(0, 5), index)) {
           EXPECT_TRUE(c.ValidIndex(index));
         }
       }},
      {"PerformSegmentMove", [](TContour& c, TRandomContours& r) {
         c.PerformSegmentMove(r.Point(), r.Point(), r.Chance(20) ? -1 : r.Int(0, 5));
       }},
      {"PerformSegmentMove from a point", [](TContour& c, TRandomContours& r) {
         // Starting exactly on a point lets the small 0.01 distance still find something. The
         // count guard keeps the range of Int valid.
         if (c.Count() > 0) c.PerformSegmentMove(c[r.Int(0, c.Count() - 1)]->Coordinate, r.Point(), 0.01);
       }},
      {"inflection split", [](TContour& c, TRandomContours&) { c.SplitCubicCurve(c.FindFirstInflection()); }},
      {"selected-point move", [](TContour& c, TRandomContours& r) {
         TPointActions actions;
         // Each of the 11 actions joins with a 25% chance, so contradictory mixes occur, and about
         // one set in 24 is empty.
         for (A a : {A::paKeepG1, A::paKeepC1, A::paKeepOnInLine, A::paMoveForceG1, A::paMoveForceC1,
                     A::paSetForceG1, A::paForceAlign, A::paSetForceRound, A::paSet, A::paSetOnCurve,
                     A::paSetOffCurve})
           if (r.Chance(25)) actions.Include(a);
         c.InitFlags();
         for (TTrueTypePoint* p : c)
           if (r.Chance(40)) p->Flags.Include(TTrueTypePointFlag::ttpfSelected);
         c.TransformSelectedPointsPrepare(actions);
         c.TransformSelectedPointsPerform(r.Int(-10, 10), r.Int(-10, 10), actions);
       }},
      {"deletion", [](TContour& c, TRandomContours& r) {
         c.InitFlags();
         // Marks are independent: none or all of the points may be marked, which a one-point
         // contour meets in 30% of cases.
         for (TTrueTypePoint* p : c)
           if (r.Chance(30)) p->MarkForDeletion();
         c.DeleteSelectedPointsPrepare();
         c.DeleteSelectedPointsPerform(r.Chance(70), r.Int(0, 3));
       }},
  };
  TRandomContours r(20261217);
  for (int round = 0; round < 1000; ++round) {
    const auto original = r.Make();
    for (const auto& [name, op] : operations) {
      // Every operation gets its own copy, so one edit never feeds the next and the failure
      // message can print the untouched input.
      TContour c(original->BezierCurve());
      c.Assign(*original);
      op(c, r);
      ASSERT_TRUE(AllFinite(c)) << name << " round " << round << ": " << original->ToPath(true);
    }
  }
}

}  // namespace
}  // namespace vc
