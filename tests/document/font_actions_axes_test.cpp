// Adding, deleting and moving axes: every step through the round trip, the
// coordinates the registered tags derive for masters and instances, global
// and custom axes, deletions that restore locations, instances and STAT
// values, and the refused moves.

#include <gtest/gtest.h>

#include <cstring>

#include "design_space_action_support.h"
#include "document/font_actions_axes.h"

namespace vc {
namespace testing {
namespace {

class AxisActions : public ActionTest {};

// A font without axes: masters "Light" (the default), "Bold" and "Other";
// instances "Light" (weight class 300), "Regular" (400) and "Bold" (700,
// width class 3).
struct TStaticFont {
  // Doc owns the container that Font refers to. Members are initialised in the order of
  // declaration, so Doc has to come first.
  TTestDocument Doc;
  TFontContainer& Font = Doc.FontContainer();
  TStaticFont() {
    EnsureReferenceData();
    Font.Init(false, 0);
    // Two masters share their name with an instance and "Other" does not, so the derived
    // coordinates show both a match by name and the fallback.
    Font.FontMasters().DefaultMaster()->SetName("Light");
    Font.FontMasters().AddMaster()->SetName("Bold");
    Font.FontMasters().AddMaster()->SetName("Other");
    // The instances are cleared first, so that the three added below have the indexes 0 to 2 which
    // the expected lists use.
    Font.VarInstances().Clear();
    const std::tuple<const char*, int32_t, int32_t> named[] = {{"Light", 300, 5}, {"Regular", 400, 5}, {"Bold", 700, 3}};
    for (const auto& [name, weight, width] : named) {
      TVarInstance* instance = Font.AddVarInstance();
      instance->StyleName.SetDefaultName(name);
      instance->WeightClass = weight;
      instance->WidthClass = width;
    }
    Font.MastersChanged();
  }
};

TEST_F(AxisActions, RegisteredTagsDeriveMasterAndInstanceCoordinates) {
  struct TCase {
    const char* Tag;
    bool Space;  // on the five-master font, else on the font without axes
    std::vector<float> Masters, Instances;
  };
  // In the font without axes "Light" and "Bold" get the 300 and 700 of the instances with their
  // names, and "Other" gets 400. For wdth, class 5 gives 100 and class 3 gives 75. The instance
  // between a master at -12 and one at 0 gets -4.8, which is 60 percent of the way, while its ital
  // value is a full 1: the lean is interpolated, the italic flag is not.
  const TCase cases[] = {
      {"wght", false, {300, 700, 400}, {300, 400, 700}},
      {"wdth", false, {100, 75, 100}, {100, 100, 75}},
      // Regular (the default) leans by -12 degrees, the other masters not;
      // Bold lies between Regular and Black.
      {"ital", true, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 1}},
      {"slnt", true, {-12, 0, 0, 0, 0}, {-12, 0, 0, 0, -4.8f}},
      {"opsz", true, {11, 11, 11, 11, 11}, {11, 11, 11, 11, 11}},
      {"Wght", false, {0, 0, 0}, {0, 0, 0}},  // tags are compared exactly
      {"", true, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tag);
    // One of the two is filled per case. They are declared outside the branches because font
    // points into the one that was made and is used to the end of the loop body.
    std::unique_ptr<TSpaceFont> space;
    std::unique_ptr<TStaticFont> plain;
    TFontContainer* font;
    if (c.Space) {
      space = std::make_unique<TSpaceFont>();
      // The angle is set before the axis is added, since slnt and ital take their values from it.
      space->M[0]->MetricsEx().SetItalicAngle(-12);
      font = &space->Font;
    } else {
      plain = std::make_unique<TStaticFont>();
      font = &plain->Font;
    }
    TActionSteps steps(*font);
    TActionFontAxesAdd add(font, TActionType::atFontAxesAdd, TSelectionTarget::stFont);
    add.fAxisTag = TTag(c.Tag);
    const TRoundTrip trip = DesignSpaceRoundTrip(steps, *font, add);
    // Undoing an addition needs no data. The undo's own record has to hold what adding the axis
    // again takes.
    EXPECT_TRUE(trip.Performed.Record.Data.empty());
    // The undo record: the tag, blank padded, and the global flag.
    const std::vector<uint8_t>& u = trip.Undo1.Data;
    ASSERT_EQ(u.size(), 5u);
    EXPECT_EQ(std::string(u.begin(), u.begin() + 4), TagToString(TTag(c.Tag)));
    EXPECT_EQ(u[4], 0);
    // The round trip ends with the action undone, so the last record is replayed to have the new
    // axis back for the checks below.
    steps.Replay(trip.Undo2);
    // The new axis is expected at the end of the list.
    const int at = font->VariationAxes().Count() - 1;
    TVariationAxis& axis = font->VariationAxes()[at];
    EXPECT_TRUE(axis.Selected());
    EXPECT_TRUE(axis.AxisTag == TTag(c.Tag));
    // Coordinates are read by LocationIndex and not by the place in the axis list, because global
    // axes are in that list but have no coordinate.
    for (size_t m = 0; m < c.Masters.size(); ++m)
      EXPECT_NEAR(font->FontMasters()[static_cast<int>(m)].Coordinates()[axis.LocationIndex()], c.Masters[m], 1e-4)
          << "master " << m;
    for (size_t i = 0; i < c.Instances.size(); ++i)
      EXPECT_NEAR(font->VarInstances()[static_cast<int>(i)].Coordinates[axis.LocationIndex()], c.Instances[i], 1e-4)
          << "instance " << i;
  }
}

TEST_F(AxisActions, GlobalAxesTakeNoCoordinates) {
  TSpaceFont f;
  // With this lean an slnt axis in use would give the default master -12, so a tag rule applied by
  // mistake would show.
  f.M[0]->MetricsEx().SetItalicAngle(-12);
  TActionSteps steps(f.Font);
  const std::vector<float> weights = MasterCoordinates(f.Font, 0);
  TActionFontAxesAdd add(&f.Font, TActionType::atFontAxesAdd, TSelectionTarget::stFont);
  add.fAxisTag = TTag("slnt");  // the tag rules are for axes in use only
  add.fIsGlobal = true;
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, add);
  ASSERT_EQ(trip.Undo1.Data.size(), 5u);
  EXPECT_EQ(trip.Undo1.Data[4], 1);
  steps.Replay(trip.Undo2);
  // The list grows from two axes to three, while the number in use and the length of the default
  // master's location stay at two.
  EXPECT_EQ(f.Font.VariationAxes().Count(), 3);
  EXPECT_FALSE(f.Font.VariationAxes()[2].axisUsed);
  EXPECT_EQ(f.Font.VariationAxes().Used(), 2);
  EXPECT_EQ(f.Font.FontMasters()[0].Coordinates().Count(), 2);
  EXPECT_EQ(MasterCoordinates(f.Font, 0), weights);
}

TEST_F(AxisActions, DeletingAUsedAndAGlobalAxisIsUndoneWithLocationsInstancesAndStatValues) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  // The global axis comes after the two axes in use, so it has index 2, and selecting 1 and 2
  // below takes one axis of either kind.
  TVariationAxis* global = f.Font.AddVariationAxis(-1, true);
  global->InitByTag(TTag("GLOB"));
  const int statBefore = f.Font.StyleAttributes().StatAxisValues.Count();
  const std::vector<float> widths = InstanceCoordinates(f.Font, 1);
  SelectAxes(f.Font, {1, 2});
  TActionFontAxesDelete del(&f.Font, TActionType::atFontAxesDelete, TSelectionTarget::stFont);
  EXPECT_EQ(del.Name(), "Delete Axes");
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, del);
  // The trip has ended with the undo, so these checks see the restored font: three axes, the old
  // number of STAT values, the instance coordinates, the 75 of master 3 and the selection of both
  // axes.
  EXPECT_EQ(f.Font.VariationAxes().Count(), 3);
  EXPECT_EQ(f.Font.StyleAttributes().StatAxisValues.Count(), statBefore);
  EXPECT_EQ(InstanceCoordinates(f.Font, 1), widths);
  EXPECT_FLOAT_EQ(f.M[3]->Coordinates()[1], 75);
  EXPECT_TRUE(f.Font.VariationAxes()[1].Selected());
  EXPECT_TRUE(f.Font.VariationAxes()[2].Selected());
  steps.Replay(trip.Undo2);
  // With the deletion done again one axis is left, and the masters' locations shrink with it to
  // one coordinate.
  EXPECT_EQ(f.Font.VariationAxes().Count(), 1);
  EXPECT_EQ(f.M[3]->Coordinates().Count(), 1);
  EXPECT_EQ(f.Font.StyleAttributes().StatAxisValues.Count(), 2);  // the wght values stay
}

TEST_F(AxisActions, MovesGoBackAndForth) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  SelectAxes(f.Font, {1});
  TActionFontAxisOrder move(&f.Font, TActionType::atFontAxisOrder, TSelectionTarget::stFont);
  move.fOrderAction = TOrderAction::oaUp;
  EXPECT_EQ(move.Name(), "Axis Move Up");
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, move);
  // A record is two little-endian 32-bit indexes, from and then to. Moving axis 1 up records 1, 0,
  // and undoing that move records 0, 1.
  EXPECT_EQ(trip.Performed.Record.Data, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(trip.Undo1.Data, (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0}));
  steps.Replay(trip.Undo2);
  EXPECT_TRUE(f.Font.VariationAxes()[0].AxisTag == TTag("wdth"));
  // The coordinates move with their axes: master 3 had 400, 75 and now has 75, 400.
  EXPECT_FLOAT_EQ(f.M[3]->Coordinates()[0], 75);
  EXPECT_FLOAT_EQ(f.M[3]->Coordinates()[1], 400);
}

TEST_F(AxisActions, MovesThatCannotHappenAreRefused) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Selected;
    TOrderAction Order;
  };
  // The font has two axes, so index 0 cannot go up and index 1 cannot go down.
  const TCase cases[] = {{"no axis selected", {}, TOrderAction::oaUp},
                         {"the first axis up", {0}, TOrderAction::oaUp},
                         {"the last axis down", {1}, TOrderAction::oaDown}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSpaceFont f;
    TActionSteps steps(f.Font);
    SelectAxes(f.Font, c.Selected);
    TActionFontAxisOrder move(&f.Font, TActionType::atFontAxisOrder, TSelectionTarget::stFont);
    move.fOrderAction = c.Order;
    // The snapshot is taken after the selection is made, so a difference could come only from the
    // perform.
    const std::vector<uint8_t> before = DesignSpaceStream(f.Font);
    EXPECT_FALSE(steps.Perform(move).Recorded);
    EXPECT_TRUE(DesignSpaceStream(f.Font) == before);
  }
}

TEST_F(AxisActions, RecordedAxesOutsideTheListAreMisfits) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  SelectAxes(f.Font, {0});
  TActionFontAxisOrder move(&f.Font, TActionType::atFontAxisOrder, TSelectionTarget::stFont);
  move.fOrderAction = TOrderAction::oaDown;
  // The result is not const, because its record is altered below.
  TActionSteps::TPerformed done = steps.Perform(move);
  ASSERT_TRUE(done.Recorded);
  // The move recorded 0, 1. Overwriting the second index at byte 4 with 2 points just past a list
  // whose indexes are 0 and 1.
  const int32_t beyond = 2;
  std::memcpy(&done.Record.Data[4], &beyond, 4);
  // Taken after the perform: the failing replay must leave the moved state as it is, not go back
  // to the state before the move.
  const std::vector<uint8_t> before = DesignSpaceStream(f.Font);
  try {
    steps.Replay(done.Record);
    // This line is reached only if the replay did not throw, and without it such a replay could
    // pass unnoticed.
    ADD_FAILURE() << "replayed";
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), kUndoHistoryMisfit);
  }
  EXPECT_TRUE(DesignSpaceStream(f.Font) == before);
}

}  // namespace
}  // namespace testing
}  // namespace vc
