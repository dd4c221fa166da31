// Repairs across the master layers of one glyph, in fonts built in code:
// adjacency of masters in design space, interpolation-kink fixing, curve
// conversion that keeps the masters compatible, and stroke expansion with
// one split schedule for every master.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../model/model_test_support.h"
#include "geometry/outline_contours.h"
#include "model/fontcontainer.h"
#include "outline/kink_helpers.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_garbagecollector.h"
#include "tools/stroke_expand_schedule.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"

namespace vc {
namespace {

using BC = TBezierCurve;

struct TPt {
  double X, Y;
  bool On;
};

std::unique_ptr<TContour> MakeContour(BC aKind, const std::vector<TPt>& aPoints, bool aClosed = true) {
  auto c = std::make_unique<TContour>(aKind);
  for (const TPt& p : aPoints) c->AddNewPointDouble(p.X, p.Y, p.On);
  c->SetClosed(aClosed);
  return c;
}

std::vector<TPt> PointsOf(const TContour& aContour) {
  std::vector<TPt> result;
  for (int32_t i = 0; i < aContour.Count(); ++i)
    result.push_back({aContour[i]->Coordinate.X, aContour[i]->Coordinate.Y, aContour[i]->OnCurve});
  return result;
}

std::vector<bool> Pattern(const TContour& aContour) {
  std::vector<bool> on;
  for (int32_t i = 0; i < aContour.Count(); ++i) on.push_back(aContour[i]->OnCurve);
  return on;
}

// A font with axes whose masters sit at the given normalised locations; the
// first is the default.
class Repairs : public ::testing::Test {
protected:
  void SetUp() override {
    testing::EnsureReferenceData();
    TGarbageCollector::SetActive(false);
    fFont.GlobalMetrics().fUnitsPerEm = 1000;
  }
  void TearDown() override {
    while (fFont.IsUpdating()) fFont.EndUpdate(false);
    TGarbageCollector::SetActive(true);
  }
  void MakeMasters(int aAxes, const std::vector<TVarTuple>& aLocations) {
    const char* tags[] = {"wght", "wdth"};
    for (int a = 0; a < aAxes; ++a) {
      TVariationAxis* axis = fFont.VariationAxes().AddVariationAxis(-1);
      axis->InitByTag(tags[a]);
      axis->minValue = 100;
      axis->defaultValue = 400;
      axis->maxValue = 900;
    }
    fFont.VariationAxes().RebuildIds();
    fMasters.push_back(fFont.FontMasters().AddDefault());
    for (size_t i = 1; i < aLocations.size(); ++i)
      fMasters.push_back(fFont.FontMasters().AddMasterAt(aLocations[i], false));
    fFont.BeginUpdate();
    fGlyph = fFont.AddGlyph();
    fGlyph->SetName("g");
  }
  TGlyphLayers& Layers() { return *fGlyph->Layers(); }
  void CheckKinkFix(size_t aDefault, TPt aRegular, TPt aBold);
  TGlyphLayerMaster* Layer(size_t aMaster) { return Layers().ForceMaster(fMasters[aMaster], false); }
  TContour& ContourOf(size_t aMaster, int32_t aElement = 0) {
    TOutlinePath* path = nullptr;
    EXPECT_TRUE(Layer(aMaster)->Outline().Elements().ElementAsPath(aElement, path));
    return path->Contour();
  }

  TFontContainer fFont;
  std::vector<TFontMaster*> fMasters;
  TGlyphContainer* fGlyph = nullptr;
};

TEST_F(Repairs, AdjacencyInDesignSpace) {
  // 0: (0,0) default, 1: (1,0), 2: (0,1), 3: (1,1), 4: (-1,0)
  MakeMasters(2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {-1, 0}});
  for (size_t i = 0; i < fMasters.size(); ++i) Layer(i);
  struct TCase {
    size_t A, B;
    bool Adjacent;
  };
  const TCase cases[] = {
      {0, 1, true},  {1, 0, true},   {0, 2, true}, {2, 3, true}, {4, 0, true},
      {0, 3, false},  // two axes differ
      {4, 1, false},  // the default lies between them
      {0, 0, false},  // same location
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.A) + "-" + std::to_string(c.B));
    EXPECT_EQ(Layers().KinkLayersAreAdjacentInDesignSpace(Layer(c.A), Layer(c.B)), c.Adjacent);
  }
  EXPECT_FALSE(Layers().KinkLayersAreAdjacentInDesignSpace(Layer(0), nullptr));

  // Near is the default, else the one closer to it.
  TGlyphLayerMaster *nearLayer = nullptr, *farLayer = nullptr;
  SelectKinkLayerPair(Layer(1), Layer(0), Layer(0), nearLayer, farLayer);
  EXPECT_EQ(nearLayer, Layer(0));
  EXPECT_EQ(farLayer, Layer(1));
  SelectKinkLayerPair(Layer(3), Layer(1), Layer(0), nearLayer, farLayer);
  EXPECT_EQ(nearLayer, Layer(1));
  SelectKinkLayerPair(Layer(1), Layer(2), Layer(0), nearLayer, farLayer);  // a tie
  EXPECT_EQ(nearLayer, Layer(1));
  SelectKinkLayerPair(Layer(3), Layer(1), nullptr, nearLayer, farLayer);
  EXPECT_EQ(nearLayer, Layer(3));
}

// A closed cubic contour whose first node N sits on the line from the
// handle before it (0,0) to the handle after it; in the second master the
// node divides its arms 1 : 19 along another direction, so interpolating
// bends it.
std::vector<TPt> KinkContour(double nx, double ny, double qx, double qy) {
  return {{nx, ny, true}, {qx, qy, false}, {300, 100, false}, {300, 300, true}, {0, 300, false}, {0, 0, false}};
}

// Node N of both masters after FixKinks with master aDefault as default.
void Repairs::CheckKinkFix(size_t aDefault, TPt aRegular, TPt aBold) {
  MakeMasters(1, {{0}, {1}});
  fFont.FontMasters().SetDefaultMaster(fMasters[aDefault]);
  Layer(0)->Outline().Elements().AddPath(MakeContour(BC::bcCubicCFF, KinkContour(100, 0, 200, 0)));
  Layer(1)->Outline().Elements().AddPath(MakeContour(BC::bcCubicCFF, KinkContour(10, 10, 200, 200)));
  ASSERT_TRUE(ContoursHaveInterpolationKink(&ContourOf(0), &ContourOf(1), 0));
  const double before = MaxInterpolatedKinkAngle(&ContourOf(0), &ContourOf(1), 0);
  EXPECT_NEAR(before, 28.0, 0.5);
  const size_t moving = 1 - aDefault;
  const double leftBefore = Layer(moving)->Outline().BoundingBoxInk().Left;

  EXPECT_TRUE(Layers().FixKinks());
  EXPECT_NEAR(ContourOf(0)[0]->Coordinate.X, aRegular.X, 1e-9);
  EXPECT_NEAR(ContourOf(0)[0]->Coordinate.Y, aRegular.Y, 1e-9);
  EXPECT_NEAR(ContourOf(1)[0]->Coordinate.X, aBold.X, 1e-9);
  EXPECT_NEAR(ContourOf(1)[0]->Coordinate.Y, aBold.Y, 1e-9);
  EXPECT_TRUE(ContourOf(moving)[0]->Flags.Contains(TTrueTypePointFlag::ttpIsSmooth));
  EXPECT_LE(MaxInterpolatedKinkAngle(&ContourOf(0), &ContourOf(1), 0), before - 0.5);
  // The moved outline dropped its cached boxes.
  EXPECT_NE(Layer(moving)->Outline().BoundingBoxInk().Left, leftBefore);
}

TEST_F(Repairs, FixKinksMovesTheMasterAwayFromTheDefault) { CheckKinkFix(0, {100, 0, true}, {73, 73, true}); }

TEST_F(Repairs, FixKinksWithTheSecondMasterAsDefault) { CheckKinkFix(1, {37, 0, true}, {10, 10, true}); }

TEST_F(Repairs, FixKinksLeavesMastersThatAreNotAdjacent) {
  MakeMasters(2, {{0, 0}, {1, 1}});
  Layer(0)->Outline().Elements().AddPath(MakeContour(BC::bcCubicCFF, KinkContour(100, 0, 200, 0)));
  Layer(1)->Outline().Elements().AddPath(MakeContour(BC::bcCubicCFF, KinkContour(10, 10, 200, 200)));
  EXPECT_FALSE(Layers().FixKinks());
  EXPECT_EQ(ContourOf(1)[0]->Coordinate.X, 10);
}

TEST_F(Repairs, KinkMeasures) {
  auto straight = MakeContour(BC::bcCubicCFF, KinkContour(100, 0, 200, 0));
  auto bent = MakeContour(BC::bcCubicCFF, KinkContour(10, 10, 200, 200));
  auto open = MakeContour(BC::bcCubicCFF, KinkContour(10, 10, 200, 200), false);
  EXPECT_NEAR(KinkTurnAngle({0, 0}, {1, 0}, {1, 1}), 3.141592653589793 / 2, 1e-12);
  EXPECT_EQ(KinkTurnAngle({0, 0}, {0, 0}, {1, 1}), 0);
  EXPECT_EQ(MaxInterpolatedKinkAngle(straight.get(), straight.get(), 0), 0);
  EXPECT_EQ(MaxInterpolatedKinkAngle(straight.get(), open.get(), 0), 0);  // an end point
  EXPECT_EQ(MaxInterpolatedKinkAngle(straight.get(), nullptr, 0), 0);
  EXPECT_FALSE(ContoursHaveInterpolationKink(straight.get(), bent.get(), 3));  // a corner
  EXPECT_EQ(KinkSeverityRatio(2, 0.5), 4);
  EXPECT_EQ(KinkSeverityRatio(0.5, 2), 4);
  EXPECT_EQ(KinkSeverityRatio(1e-7, 2), std::numeric_limits<double>::max());
}

// A closed cubic contour: two straight sides and one curve that bends one
// way (aS = false) or turns into an S (aS = true).
std::vector<TPt> CurveContour(bool aS, double aShift = 0) {
  const double y2 = aS ? -200 : 300;
  return {{0 + aShift, 0, true},  {0, 300, false},  {400, y2, false},
          {400, 400, true}, {600, 400, true}, {600, 0, true}};
}

TEST_F(Repairs, QuadraticConversionKeepsMastersCompatible) {
  MakeMasters(1, {{0}, {1}});
  Layer(0)->Outline().Elements().AddPath(MakeContour(BC::bcCubicCFF, CurveContour(false)));
  Layer(1)->Outline().Elements().AddPath(MakeContour(BC::bcCubicCFF, CurveContour(true, 20)));
  // A helper layer with another drawing stays as it is.
  TGlyphLayerDesignHelper* helper = Layers().AddHelper(fMasters[0], "sketch");
  helper->Outline().Elements().AddPath(MakeContour(BC::bcCubicCFF, CurveContour(true)));
  const std::vector<TPt> helperBefore = PointsOf(*helper->Outline().Elements().OutlineContours()[0]);
  ASSERT_TRUE(Layer(1)->CompatibleOutlines());

  fGlyph->ForceQuadraticBezierCurves();
  const TContour& regular = ContourOf(0);
  const TContour& bold = ContourOf(1);
  EXPECT_EQ(regular.BezierCurve(), BC::bcQuadraticTTF);
  EXPECT_EQ(bold.BezierCurve(), BC::bcQuadraticTTF);
  // The S in the bold master split the curve in both masters.
  EXPECT_EQ(Pattern(regular), Pattern(bold));
  EXPECT_GT(regular.Count(), 6);
  EXPECT_TRUE(Layer(1)->CompatibleOutlines());
  EXPECT_EQ(helper->Outline().Elements().OutlineContours()[0]->BezierCurve(), BC::bcCubicCFF);
  EXPECT_EQ(PointsOf(*helper->Outline().Elements().OutlineContours()[0]).size(), helperBefore.size());

  // Back to cubic: the structures stay equal and an instance between the
  // masters follows the new structure.
  fGlyph->ForceCubicBezierCurves();
  EXPECT_EQ(ContourOf(0).BezierCurve(), BC::bcCubicCFF);
  EXPECT_EQ(Pattern(ContourOf(0)), Pattern(ContourOf(1)));
  TLayerInterpolated middle(TVarTuple{0.5});
  auto instance = Layers().InstanceNeededEx(&middle);
  ASSERT_NE(instance->Layer(), nullptr);
  ASSERT_EQ(instance->Layer()->Outline().Elements().OutlineContours().Count(), 1);
  EXPECT_EQ(instance->Layer()->Outline().Elements().OutlineContours()[0]->Count(), ContourOf(0).Count());
}

TEST_F(Repairs, KeepCompatibleCurvesFollowsTheMainContour) {
  MakeMasters(1, {{0}, {1}});
  // Element 0 is quadratic in the main outline: nothing changes anywhere.
  Layer(0)->Outline().Elements().AddPath(
      MakeContour(BC::bcQuadraticTTF, {{0, 0, true}, {0, 100, false}, {100, 100, true}, {100, 0, true}}));
  Layer(1)->Outline().Elements().AddPath(MakeContour(BC::bcCubicCFF, CurveContour(false)));
  // Element 1 is cubic everywhere and converts in both masters.
  for (size_t m = 0; m < 2; ++m)
    Layer(m)->Outline().Elements().AddPath(MakeContour(BC::bcCubicCFF, CurveContour(m == 1)));
  const std::vector<TPt> untouched = PointsOf(ContourOf(1, 0));
  TElementSelection selection;
  selection.AddSelection(0);
  selection.AddSelection(1);
  fGlyph->SetAllBezierCurvesSel(selection, BC::bcQuadraticTTF);
  EXPECT_EQ(ContourOf(1, 0).BezierCurve(), BC::bcCubicCFF);
  EXPECT_EQ(PointsOf(ContourOf(1, 0)).size(), untouched.size());
  EXPECT_EQ(ContourOf(0, 1).BezierCurve(), BC::bcQuadraticTTF);
  EXPECT_EQ(Pattern(ContourOf(0, 1)), Pattern(ContourOf(1, 1)));
}

// ---------------------------------------------------------------- strokes

// A stroke expander double: each straight segment is split so no piece is
// longer than 100 units (so the split count follows the master's
// geometry), through the current schedule when there is one; the result is
// the closed polygon of the split path, once per side.
void SplittingExpander(const TContour& aContour, const TStrokeAttrs&, TBezierCurve aCurve, TOutlineContours& aDest) {
  TStrokeScheduleContext* schedule = CurrentStrokeSchedule();
  auto out = std::make_unique<TContour>(aCurve);
  for (int32_t seg = 0; seg + 1 < aContour.Count(); ++seg) {
    const TCoordinatePoint a = aContour[seg]->Coordinate, b = aContour[seg + 1]->Coordinate;
    std::vector<double> ts;
    if (schedule && schedule->Mode() == TStrokeScheduleMode::smForced) {
      ts = schedule->GetForcedSchedule(seg, 1);
    } else {
      const int pieces = static_cast<int>(std::ceil(std::hypot(b.X - a.X, b.Y - a.Y) / 100));
      for (int k = 1; k < pieces; ++k) ts.push_back(double(k) / pieces);
      if (schedule)
        for (double t : ts) schedule->RecordSplit(seg, 1, t);
    }
    out->AddNewPointDouble(a.X, a.Y, true);
    for (double t : ts) out->AddNewPointDouble(a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, true);
  }
  out->AddNewPointDouble(aContour[aContour.Count() - 1]->Coordinate.X, aContour[aContour.Count() - 1]->Coordinate.Y,
                         true);
  out->SetClosed(true);
  aDest.AddDuplicateFrom(*out);
}

class StrokeRepairs : public Repairs {
protected:
  void TearDown() override {
    SetStrokeExpandHook(nullptr);
    Repairs::TearDown();
  }
  void AddStroke(size_t aMaster, double aLength) {
    TOutlinePath* path = Layer(aMaster)->Outline().Elements().AddPath(
        MakeContour(BC::bcCubicCFF, {{0, 0, true}, {aLength, 0, true}}, false));
    TStrokeAttrs attrs = TStrokeAttrs::Default();
    attrs.Width = 20;
    path->SetStrokeAttrs(attrs);
  }
  TGlyphLayerList Masters() {
    TGlyphLayerList list;
    for (size_t i = 0; i < fMasters.size(); ++i) list.Items.push_back(Layer(i));
    return list;
  }
};

TEST_F(StrokeRepairs, SharedScheduleGivesEqualPointCounts) {
  MakeMasters(1, {{0}, {1}});
  AddStroke(0, 250);  // 3 pieces alone
  AddStroke(1, 420);  // 5 pieces alone
  SetStrokeExpandHook(SplittingExpander);
  SetStrokeKeepOverlaps(false);
  const TGlyphLayerList masters = Masters();
  Layers().ExpandStrokesCompatible(&masters, nullptr);
  ASSERT_EQ(Layer(0)->Outline().Elements().Count(), 1);
  EXPECT_FALSE(Layer(0)->Outline().Elements()[0]->IsStroked());
  EXPECT_EQ(ContourOf(0).Count(), ContourOf(1).Count());
  EXPECT_EQ(ContourOf(0).Count(), 2 + 2 + 4);  // the ends, 1/3, 2/3 and 1/5 .. 4/5
  EXPECT_EQ(CurrentStrokeSchedule(), nullptr);
  EXPECT_FALSE(StrokeKeepOverlaps());

  // One layer expands alone, by its own geometry.
  AddStroke(0, 250);
  TGlyphLayerList one;
  one.Items.push_back(Layer(0));
  Layers().ExpandStrokesCompatible(&one, nullptr);
  EXPECT_EQ(ContourOf(0, 1).Count(), 4);
}

TEST_F(StrokeRepairs, MastersWithoutStrokesOnlyInvalidateTheInstance) {
  MakeMasters(1, {{0}, {1}});
  for (size_t m = 0; m < 2; ++m)
    Layer(m)->Outline().Elements().AddPath(MakeContour(BC::bcCubicCFF, {{0, 0, true}, {300, 0, true}}, false));
  bool expanded = false;
  SetStrokeExpandHook([&](const TContour& c, const TStrokeAttrs& s, TBezierCurve k, TOutlineContours& d) {
    expanded = true;
    SplittingExpander(c, s, k, d);
  });
  const TGlyphLayerList masters = Masters();
  const int64_t generation = Layers().InstanceGeneration();
  Layers().ExpandStrokesCompatible(&masters, nullptr);
  EXPECT_FALSE(expanded);
  EXPECT_GT(Layers().InstanceGeneration(), generation);
  EXPECT_EQ(ContourOf(0).Count(), 2);
  EXPECT_EQ(CurrentStrokeSchedule(), nullptr);
  EXPECT_FALSE(StrokeKeepOverlaps());

  // A stroke in the last master alone is expanded by the shared schedule.
  AddStroke(1, 420);
  Layers().ExpandStrokesCompatible(&masters, nullptr);
  EXPECT_TRUE(expanded);
  ASSERT_EQ(Layer(1)->Outline().Elements().Count(), 2);
  EXPECT_FALSE(Layer(1)->Outline().Elements()[1]->IsStroked());
  EXPECT_EQ(ContourOf(0).Count(), 2);
}

TEST_F(StrokeRepairs, FailuresRestoreTheThreadState) {
  MakeMasters(1, {{0}, {1}});
  AddStroke(0, 250);
  AddStroke(1, 420);
  const TGlyphLayerList masters = Masters();
  TStrokeScheduleContext outer;
  SetCurrentStrokeSchedule(&outer);
  // Without an expander nothing changes.
  EXPECT_THROW(Layers().ExpandStrokesCompatible(&masters, nullptr), FontException);
  EXPECT_TRUE(Layer(0)->Outline().Elements()[0]->IsStroked());
  EXPECT_TRUE(Layer(1)->Outline().Elements()[0]->IsStroked());
  EXPECT_EQ(CurrentStrokeSchedule(), &outer);
  EXPECT_FALSE(StrokeKeepOverlaps());
  // An expander raising in the forced pass.
  SetStrokeExpandHook([](const TContour& c, const TStrokeAttrs& s, TBezierCurve k, TOutlineContours& d) {
    if (CurrentStrokeSchedule() && CurrentStrokeSchedule()->Mode() == TStrokeScheduleMode::smForced)
      throw FontException("offsetting failed");
    SplittingExpander(c, s, k, d);
  });
  EXPECT_THROW(Layers().ExpandStrokesCompatible(&masters, nullptr), FontException);
  EXPECT_EQ(CurrentStrokeSchedule(), &outer);
  EXPECT_FALSE(StrokeKeepOverlaps());
  EXPECT_TRUE(Layer(1)->Outline().Elements()[0]->IsStroked());
  SetCurrentStrokeSchedule(nullptr);
}

}  // namespace
}  // namespace vc
