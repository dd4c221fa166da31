// Interpolators on small design spaces: the region search, deltas measured
// against what nearer masters predict, combining, incompatible, ignored and
// disabled masters, the advance-width kind, extrapolation, the stack's
// interpolated operations and the font-wide metric kinds.

#include "variation/interpolators.h"

#include <gtest/gtest.h>

#include <memory>

#include "interpolator_fixture.h"
#include "variation/fontvariationmetrics.h"

namespace vc {
namespace {

std::vector<TFontMaster*> List(const TFontMasterReferenceList& aList) { return {aList.begin(), aList.end()}; }

using testing::InterpolatorFixture;

struct TRegionCase {
  const char* Name;
  std::vector<TVarTuple> Corners;
  TVarTuple Peak;
  bool Found;
  TVarTuple Start, End;
};

TEST(FindRegion, Cases) {
  const std::vector<TRegionCase> cases = {
      {"half of two", {{0}, {0.5}, {1}}, {0.5}, true, {0}, {1}},
      {"end of two", {{0}, {0.5}, {1}}, {1}, true, {0.5}, {1}},
      {"minus side", {{0}, {-1}, {1}}, {-1}, true, {-1}, {0}},
      {"plus side", {{0}, {-1}, {1}}, {1}, true, {0}, {1}},
      {"alone beside the default", {{0}, {0.5}}, {0.5}, true, {0}, {0.5}},
      {"corner", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {1, 1}, true, {0, 0}, {1, 1}},
      {"axis master of a square", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {1, 0}, true, {0, 0}, {1, 0}},
      {"at the default", {{0, 0}, {0, 0}, {1, 0}}, {0, 0}, true, {0, 0}, {0, 0}},
      {"between two masters", {{0}, {0.2}, {0.8}, {1}}, {0.5}, true, {0.2}, {0.8}},
      {"no partner", {{0.5}}, {0.5}, false, {0.5}, {0.5}},
      {"peak at the start", {{0.5}, {1}}, {0.5}, true, {0.5}, {1}},
      {"crossing the default", {{-1}, {1}}, {0.5}, false, {0.5}, {0.5}},
  };
  for (const TRegionCase& c : cases) {
    std::vector<const TVarTuple*> corners;
    for (const TVarTuple& t : c.Corners) corners.push_back(&t);
    TVarTuple start, end;
    EXPECT_EQ(FindRegion(corners, c.Peak, start, end), c.Found) << c.Name;
    EXPECT_EQ(start.Items(), c.Start.Items()) << c.Name;
    EXPECT_EQ(end.Items(), c.End.Items()) << c.Name;
  }
}

// What ForEachMasterRegion hands its visitor, compared against the region
// search of each master in the expected order.
struct TVisited {
  TFontMaster* Master;
  bool Found;
  std::vector<double> Start, End;
  bool operator==(const TVisited&) const = default;
};

std::vector<TVisited> Visits(const TFontMasterReferenceList& aList, TFontMaster& aOrigin) {
  std::vector<TVisited> visits;
  TGlyphLayerInterpolatorBase::ForEachMasterRegion(
      aList, aOrigin, [&](TFontMaster* aMaster, const TVarTuple* aStart, const TVarTuple* aEnd) {
        visits.push_back({aMaster, aStart != nullptr, aStart ? aStart->Items() : std::vector<double>{},
                          aEnd ? aEnd->Items() : std::vector<double>{}});
      });
  return visits;
}

std::vector<TVisited> Expected(const TFontMasterReferenceList& aList, const std::vector<TFontMaster*>& aOrder) {
  std::vector<TVisited> visits;
  for (TFontMaster* m : aOrder) {
    TVarTuple start, end;
    const bool found = aList.FindSE(*m, start, end);
    visits.push_back({m, found, found ? start.Items() : std::vector<double>{},
                      found ? end.Items() : std::vector<double>{}});
  }
  return visits;
}

// Lists of other masters at the same locations, a master listed twice and a
// master moved between two walks each get their own visits.
TEST(ForEachMasterRegion, VisitsTheListsOwnMastersAtTheirCurrentLocations) {
  std::vector<std::unique_ptr<TFontMaster>> owned;
  auto master = [&](const TVarTuple& aTuple) {
    owned.push_back(std::make_unique<TFontMaster>(nullptr));
    owned.back()->Tuple().Assign(aTuple);
    return owned.back().get();
  };
  TFontMaster *o1 = master({0}), *a1 = master({1}), *b1 = master({0.5});
  TFontMaster *o2 = master({0}), *a2 = master({1}), *b2 = master({0.5});
  TFontMasterReferenceList first, second;
  for (TFontMaster* m : {o1, a1, b1}) first.Add(m);
  for (TFontMaster* m : {o2, a2, b2, a2}) second.Add(m);

  EXPECT_EQ(Visits(first, *o1), Expected(first, {b1, a1}));
  EXPECT_EQ(Visits(second, *o2), Expected(second, {b2, a2, a2}));
  EXPECT_EQ(Visits(first, *o1), Expected(first, {b1, a1}));
  a1->Tuple().Assign(TVarTuple{-1});
  EXPECT_EQ(Visits(first, *o1), Expected(first, {b1, a1}));
  // The origin counts by identity: o2 in the first list is a master to visit.
  EXPECT_EQ(Visits(first, *o2), Expected(first, {o1, b1, a1}));
}

class GlyphInterpolatorTest : public InterpolatorFixture {
protected:
  GlyphInterpolatorTest() { Axis("wght", 100, 400, 900); }
  // The header whose peak is aPeak (one axis); null when there is none.
  static TTupleVariationHeader* HeaderAt(TTupleVariationHeaders& aHeaders, double aPeak) {
    for (int i = 0; i < aHeaders.Count(); ++i)
      if (SameValueE7(aHeaders[i]->PeakTuple().Get(0), aPeak)) return aHeaders[i];
    return nullptr;
  }
};

TEST_F(GlyphInterpolatorTest, DeltasAreMeasuredAgainstNearerMasters) {
  TFontMaster* def = Default();
  TFontMaster* bold = Master({1});
  TFontMaster* half = Master({0.5});  // nearer to the default: built first
  Box(def, 0, 100);
  Box(bold, 0, 300);
  Box(half, 0, 150);
  TGlyphLayerInterpolator* ip = stack.PrepareInterpolator();
  EXPECT_EQ(List(ip->Masters()), (std::vector<TFontMaster*>{def, bold, half}));
  TTupleVariationHeaders& headers = ip->TupleVariationHeaders();
  ASSERT_EQ(headers.Count(), 2);
  TTupleVariationHeader* h = HeaderAt(headers, 0.5);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->StartTuple().Items(), std::vector<double>{0});
  EXPECT_EQ(h->EndTuple().Items(), std::vector<double>{1});
  // Four points, no component, four phantom deltas: the right edge and the
  // advance move by 50.
  ASSERT_EQ(h->Deltas().Count(), 8);
  EXPECT_EQ(h->Deltas()[2].delta.X, 50);
  EXPECT_EQ(h->Deltas()[0].delta.X, 0);
  EXPECT_EQ(h->Deltas()[5].delta.X, 50);
  // The first region ends at 1, so the master at 1 is measured against the
  // default: the whole 200 (not 150 = 300 - 150).
  h = HeaderAt(headers, 1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->StartTuple().Items(), std::vector<double>{0.5});
  EXPECT_EQ(h->EndTuple().Items(), std::vector<double>{1});
  EXPECT_EQ(h->Deltas()[2].delta.X, 200);

  EXPECT_DOUBLE_EQ(RightAt({0.5}), 150);
  EXPECT_DOUBLE_EQ(RightAt({0.75}), 225);
  EXPECT_DOUBLE_EQ(RightAt({0.25}), 125);
  TLayerInterpolated at(TVarTuple{0.75});
  auto instance = stack.InstanceNeededEx(&at);
  EXPECT_TRUE(instance->OwnsLayer());
  EXPECT_EQ(instance->Layer()->Metrics().IntValueAW(), 245);
  EXPECT_FALSE(instance->Layer()->States().Contains(TLayerState::lsInterpolating));
}

TEST_F(GlyphInterpolatorTest, BothSidesOfTheDefaultAndCombining) {
  TFontMaster* def = Default();
  TFontMaster* light = Master({-1});
  TFontMaster* bold = Master({1});
  TFontMaster* half = Master({0.5});
  Box(def, 0, 100);
  Box(light, 0, 60);
  Box(bold, 0, 300);
  Box(half, 0, 200);  // on the line from the default to bold: folded into bold's header
  TTupleVariationHeaders& headers = stack.PrepareInterpolator()->TupleVariationHeaders();
  ASSERT_EQ(headers.Count(), 2);
  TTupleVariationHeader* minus = HeaderAt(headers, -1);
  TTupleVariationHeader* plus = HeaderAt(headers, 1);
  ASSERT_TRUE(minus && plus);
  EXPECT_EQ(minus->StartTuple().Items(), std::vector<double>{-1});
  EXPECT_EQ(minus->EndTuple().Items(), std::vector<double>{0});
  EXPECT_EQ(minus->Deltas()[2].delta.X, -40);
  EXPECT_EQ(plus->StartTuple().Items(), std::vector<double>{0});
  EXPECT_EQ(plus->EndTuple().Items(), std::vector<double>{1});
  EXPECT_EQ(plus->Deltas()[2].delta.X, 200);
  EXPECT_DOUBLE_EQ(RightAt({-0.5}), 80);
  EXPECT_DOUBLE_EQ(RightAt({0.5}), 200);
  // A master that matches the prediction leaves no header at all.
  EXPECT_EQ(HeaderAt(headers, 0.5), nullptr);
}

TEST_F(GlyphInterpolatorTest, CornerMasterAddsOnlyWhatTheAxisMastersMiss) {
  Axis("wdth", 50, 100, 200);
  TFontMaster* def = Default();
  TFontMaster* w = Master({1, 0});
  TFontMaster* d = Master({0, 1});
  TFontMaster* corner = Master({1, 1});
  Box(def, 0, 100, 100);
  Box(w, 0, 200, 100);
  Box(d, 0, 100, 300);
  Box(corner, 0, 210, 300);  // the sum of both axes plus 10 in X
  TTupleVariationHeaders& headers = stack.PrepareInterpolator()->TupleVariationHeaders();
  ASSERT_EQ(headers.Count(), 3);
  TTupleVariationHeader* c = nullptr;
  for (int i = 0; i < headers.Count(); ++i)
    if (headers[i]->PeakTuple().Items() == std::vector<double>{1, 1}) c = headers[i];
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->StartTuple().Items(), (std::vector<double>{0, 0}));
  EXPECT_EQ(c->EndTuple().Items(), (std::vector<double>{1, 1}));
  EXPECT_EQ(c->Deltas()[2].delta.X, 10);
  EXPECT_EQ(c->Deltas()[2].delta.Y, 0);
  EXPECT_DOUBLE_EQ(RightAt({0.5, 0.5}), 100 + 50 + 2.5);
  TLayerInterpolated at(TVarTuple{0.5, 0.5});
  auto instance = stack.InstanceNeededEx(&at);
  EXPECT_DOUBLE_EQ(Points(*instance->Layer()).at(1).Y, 200);
}

TEST_F(GlyphInterpolatorTest, MasterAtTheDefaultLocation) {
  TFontMaster* def = Default();
  TFontMaster* twin = Master({0});
  TFontMaster* bold = Master({1});
  Box(def, 0, 100);
  Box(twin, 0, 140);
  Box(bold, 0, 300);
  TGlyphLayerInterpolator* ip = stack.PrepareInterpolator();
  TTupleVariationHeaders& headers = ip->TupleVariationHeaders();
  TTupleVariationHeader* h = HeaderAt(headers, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->StartTuple().Items(), std::vector<double>{0});
  EXPECT_EQ(h->EndTuple().Items(), std::vector<double>{0});
  EXPECT_TRUE(ip->SkippedMasters().empty());
}

TEST_F(GlyphInterpolatorTest, IncompatibleMasterEmptiesInstancesInsideItsRegion) {
  TFontMaster* def = Default();
  TFontMaster* light = Master({-1});
  TFontMaster* bold = Master({1});
  Box(def, 0, 100);
  Box(light, 0, 60);
  Box(bold, 0, 300);
  AddRect(*stack.FindByMaster(bold), 400, 500, 50);  // one contour too many
  stack.InvalidateInstance();
  TGlyphLayerInterpolator* ip = stack.PrepareInterpolator();
  EXPECT_EQ(ip->IncompatibleMasters(), std::vector<TFontMaster*>{bold});
  EXPECT_FALSE(ip->TupleVariationHeaders().FullyCompatible());

  TGlyphLayerInterpolated inside(&stack, TVarTuple{0.5}, nullptr);
  inside.Metrics().InitAW(999);
  EXPECT_FALSE(stack.InterpolateInstance(inside));
  EXPECT_TRUE(inside.Outline().IsEmpty());
  EXPECT_EQ(inside.Metrics().IntValueAW(), 120);  // the default's
  TGlyphLayerInterpolated outside(&stack, TVarTuple{-0.5}, nullptr);
  EXPECT_TRUE(stack.InterpolateInstance(outside));
  EXPECT_DOUBLE_EQ(Points(outside).at(2).X, 80);
}

TEST_F(GlyphInterpolatorTest, IgnoredLayersAndDisabledMastersTakeNoPart) {
  TFontMaster* def = Default();
  TFontMaster* light = Master({-1});
  TFontMaster* bold = Master({1});
  TFontMaster* half = Master({0.5});
  Box(def, 0, 100);
  Box(light, 0, 60);
  Box(bold, 0, 300);
  Box(half, 0, 500);
  stack.FindByMaster(half)->SetIgnore(true);
  light->SetEnabled(false);
  stack.InvalidateInstance();
  TGlyphLayerInterpolator* ip = stack.PrepareInterpolator();
  EXPECT_EQ(List(ip->Masters()), (std::vector<TFontMaster*>{def, bold}));
  EXPECT_EQ(ip->TupleVariationHeaders().Count(), 1);
  EXPECT_DOUBLE_EQ(RightAt({0.25}), 150);
  EXPECT_DOUBLE_EQ(RightAt({-0.5}), 100);
  // A disabled master never lends its layer: its instance is interpolated.
  auto instance = stack.InstanceNeededEx(light);
  EXPECT_TRUE(instance->OwnsLayer());
  EXPECT_DOUBLE_EQ(Points(*instance->Layer()).at(2).X, 100);

  TGlyphLayerInterpolatorAdvanceWidth aw(&axes, stack);
  aw.Prepare();
  EXPECT_EQ(List(aw.Masters()), List(ip->Masters()));
  ASSERT_EQ(aw.TupleVariationHeaders().Count(), 1);
  const TTupleVariationHeaderAdvanceWidth* h = aw.TupleVariationHeaders()[0];
  EXPECT_EQ(h->DeltaAdvanceWidth(), 200);
  EXPECT_EQ(h->PeakTuple().Items(), std::vector<double>{1});
  EXPECT_EQ(h->StartTuple().Items(), std::vector<double>{0});
}

TEST_F(GlyphInterpolatorTest, MastersWithoutRegionAreListedAsSkipped) {
  // The default master is disabled: the two masters on opposite sides find
  // no region that does not cross the default.
  TFontMaster* def = Default();
  TFontMaster* light = Master({-1});
  TFontMaster* bold = Master({1});
  Box(def, 0, 100);
  Box(light, 0, 60);
  Box(bold, 0, 300);
  def->SetEnabled(false);
  TGlyphLayerInterpolator* ip = stack.PrepareInterpolator();
  EXPECT_EQ(List(ip->Masters()), (std::vector<TFontMaster*>{light, bold}));
  EXPECT_EQ(ip->SkippedMasters(), (std::vector<TFontMaster*>{light, bold}));
  EXPECT_EQ(ip->TupleVariationHeaders().Count(), 0);
  EXPECT_DOUBLE_EQ(RightAt({0.5}), 100);
}

TEST_F(GlyphInterpolatorTest, InstancesExtrapolateWhilePredictionsDoNot) {
  TFontMaster* def = Default();
  TFontMaster* bold = Master({1});
  Box(def, 0, 100);
  Box(bold, 0, 300);
  EXPECT_DOUBLE_EQ(RightAt({1.5}), 400);
  EXPECT_DOUBLE_EQ(RightAt({1}), 300);
}

TEST_F(GlyphInterpolatorTest, StackOperationsInterpolate) {
  TFontMaster* def = Default();
  TFontMaster* bold = Master({1});
  TFontMaster* half = Master({0.5});
  TFontMaster* light = Master({-1});
  Box(def, 0, 100);
  Box(bold, 0, 300);
  TGlyphLayerMaster* h = stack.ForceMaster(half, true);
  EXPECT_DOUBLE_EQ(Points(*h).at(2).X, 200);
  EXPECT_EQ(h->Metrics().IntValueAW(), 220);
  EXPECT_EQ(stack.ForceMaster(half, true), h);
  // Reinterpolating recomputes the layer from the others and keeps Ignore.
  (*h->Outline().Elements().OutlineContours()[0])[2]->Coordinate.X = 999;
  h->SetIgnore(true);
  EXPECT_EQ(stack.Reinterpolate(half), h);
  EXPECT_TRUE(h->Ignore());
  EXPECT_DOUBLE_EQ(Points(*h).at(2).X, 200);
  h->SetIgnore(false);
  // Every master gets a layer; the light one equals the default (no master
  // on that side).
  const int count = stack.Count();
  stack.ForceIntersections(masters);
  EXPECT_EQ(stack.Count(), count + 1);
  TGlyphLayerMaster* l = stack.FindByMaster(light);
  ASSERT_NE(l, nullptr);
  EXPECT_DOUBLE_EQ(Points(*l).at(2).X, 100);
  // Editing a master's outline drops the interpolator.
  TGlyphLayerInterpolator* before = stack.PrepareInterpolator();
  EXPECT_EQ(stack.PrepareInterpolator(), before);
  stack.FindByMaster(bold)->Outline().MoveOutline(10, 0);
  EXPECT_DOUBLE_EQ(RightAt({1}), 310);

  // A failing reinterpolation restores the flag too (a location shorter than
  // the default's cannot be measured).
  bold->Tuple().Clear();
  EXPECT_THROW(stack.Reinterpolate(half), EListError);
  EXPECT_FALSE(h->Ignore());
}

// A master inside the regions of others: at (0.5, 1) the first axis's
// header counts half and the second axis's fully, and the master's header
// holds what that prediction misses, for points, component offset and
// matrix, advance and (where they vary) smart coordinates.
TEST_F(GlyphInterpolatorTest, MasterInsideOtherRegionsIsMeasuredAgainstTheirSum) {
  Axis("wdth", 50, 100, 200);
  struct TMasterShape {
    TVarTuple Tuple;
    double Right, Top, OffsetX, XScale, Advance;
    float Smart;
  };
  // Predicted at (0.5, 1): right 100 + 160 / 2 = 180, top 170, offset 37.5,
  // xScale 0.875, advance 225, smart 5.
  const std::vector<TMasterShape> shapes = {
      {{0, 0}, 100, 100, 30, 1.0, 120, 0},
      {{1, 0}, 260, 100, 45, 1.25, 300, 10},
      {{0, 1}, 100, 170, 30, 0.75, 135, 0},
      {{0.5, 1}, 207, 181, 41.5, 1.125, 241, 7},
  };
  for (const bool smart : {false, true}) {
    SCOPED_TRACE(smart ? "with smart coordinates" : "without smart coordinates");
    TFontMasters list(&axes);
    TGlyphLayers layers(nullptr);
    for (const TMasterShape& m : shapes) {
      TFontMaster* master = layers.Count() == 0 ? list.AddDefault() : list.AddMasterAt(m.Tuple, false);
      TGlyphLayerMaster* layer = layers.AddMaster(master);
      AddRect(*layer, 0, m.Right, m.Top);
      TCompositeMember& member = layer->Outline().Elements().AddComponent()->Component();
      member.offsetX = m.OffsetX;
      member.xScale = m.XScale;
      if (smart) member.SetSmartCoordinates(TVarCoordinates{m.Smart});
      layer->Metrics().InitAW(m.Advance);
    }
    layers.InvalidateInstance();
    TGlyphLayerInterpolator* ip = layers.PrepareInterpolator();
    ASSERT_TRUE(ip->IncompatibleMasters().empty());
    ASSERT_TRUE(ip->SkippedMasters().empty());
    TTupleVariationHeaders& headers = ip->TupleVariationHeaders();
    TTupleVariationHeader* h = nullptr;
    for (int i = 0; i < headers.Count(); ++i)
      if (headers[i]->PeakTuple().Items() == std::vector<double>{0.5, 1}) h = headers[i];
    ASSERT_NE(h, nullptr);
    // Four points, the component, four phantom deltas.
    ASSERT_EQ(h->Deltas().Count(), 9);
    EXPECT_DOUBLE_EQ(h->Deltas()[2].delta.X, 27);
    EXPECT_DOUBLE_EQ(h->Deltas()[2].delta.Y, 11);
    EXPECT_DOUBLE_EQ(h->Deltas()[0].delta.X, 0);
    EXPECT_DOUBLE_EQ(h->Deltas()[4].delta.X, 4);
    ASSERT_EQ(h->Transform().size(), 1u);
    EXPECT_DOUBLE_EQ(h->Transform()[0].DeltaxScale, 0.25);
    EXPECT_DOUBLE_EQ(h->Deltas()[6].delta.X, 16);
    ASSERT_EQ(h->SmartDeltas().size(), 1u);
    if (smart) {
      ASSERT_EQ(h->SmartDeltas()[0].Count(), 1);
      EXPECT_FLOAT_EQ(h->SmartDeltas()[0].Get(0), 2);
    } else {
      EXPECT_EQ(h->SmartDeltas()[0].Count(), 0);
    }
  }
}

class MetricsInterpolatorTest : public InterpolatorFixture {
protected:
  MetricsInterpolatorTest() {
    Axis("wght", 100, 400, 900);
    Axis("wdth", 50, 100, 100);
  }
};

TEST_F(MetricsInterpolatorTest, MastersAndGeneratedMetrics) {
  TFontMaster* def = Default();
  def->Metrics().f_hasc = 700;
  def->Metrics().f_xhgt = 500;
  def->MetricsEx().fItalicAngle = 0;
  def->MetricsEx().fAscender = 800;
  TFontMaster* bold = Master({1, 0});
  bold->Metrics().Assign(def->Metrics());
  bold->MetricsEx().Assign(def->MetricsEx());
  TFontMaster* mid = Master({0.5, -0.5});
  mid->SetLayerType(TLayerType::ltIntermediateMaster);
  mid->Metrics().f_hasc = 1;  // an intermediate master's own values are not consulted
  masters.InvalidateInstance();
  EXPECT_FALSE(masters.HasVariableMetrics());  // equal metrics: no header

  bold->Metrics().f_hasc = 900;
  bold->Metrics().f_xhgt = 520;
  bold->MetricsEx().fAscender = 900;
  bold->MetricsEx().fItalicAngle = -12;
  masters.InvalidateInstance();
  EXPECT_TRUE(masters.HasVariableMetrics());
  {
    auto instance = masters.MetricsNeeded(mid);
    EXPECT_TRUE(instance->OwnsLayer());
    EXPECT_EQ(instance->Metrics().f_hasc, 800);
    EXPECT_EQ(instance->Metrics().f_xhgt, 510);
    EXPECT_EQ(instance->Metrics().f_hcrs, 1);  // unchanged values stay the default's
    EXPECT_EQ(instance->MetricsEx().fAscender, 850);
    EXPECT_DOUBLE_EQ(instance->MetricsEx().fItalicAngle, -6);
  }
  TVariationMetricsInterpolated m(TVarTuple{0.25, 0});
  TVariationMetricsExInterpolated x(TVarTuple{0.25, 0});
  masters.GenerateMetrics(m, x);
  EXPECT_EQ(m.f_hasc, 750);
  EXPECT_EQ(x.fAscender, 825);
  EXPECT_DOUBLE_EQ(x.fItalicAngle, -3);

  // An intermediate master turned primary takes the interpolated values.
  masters.ForcePrimary(mid);
  EXPECT_TRUE(mid->IsPrimary());
  EXPECT_EQ(mid->Metrics().f_hasc, 800);
  // A new master placed on the axis gets generated metrics; stack layers
  // for it are interpolated.
  TVarTuple place{0.5, 0};
  TFontMaster* placed = masters.ForceMaster(place, true);
  EXPECT_TRUE(placed->IsPrimary());
  EXPECT_EQ(placed->Metrics().f_hasc, 800);
  TVarTuple off{0.5, -0.25};
  TFontMaster* between = masters.ForceMaster(off, true);
  EXPECT_FALSE(between->IsPrimary());
  auto instance = masters.MetricsNeeded(between);
  EXPECT_EQ(instance->Metrics().f_hasc, 800);

  Box(def, 0, 100);
  Box(bold, 0, 300);
  EXPECT_DOUBLE_EQ(Points(*stack.ForceMaster(placed, true)).at(2).X, 200);
  EXPECT_DOUBLE_EQ(Points(*stack.ForceMaster(between, true)).at(2).X, 200);

  // Reinterpolating bold from the others: no region of theirs reaches 1.
  masters.Reinterpolate(bold);
  EXPECT_TRUE(bold->IsPrimary());
  EXPECT_EQ(bold->Metrics().f_hasc, 700);
}

TEST_F(MetricsInterpolatorTest, WithoutDefaultMasterNothingIsInterpolated) {
  TVariationMetricsInterpolated m(TVarTuple{0.25, 0});
  TVariationMetricsExInterpolated x(TVarTuple{0.25, 0});
  EXPECT_THROW(masters.GenerateMetrics(m, x), FontException);
}

}  // namespace
}  // namespace vc
