// The STAT axis-value actions: adding values of each format, deleting,
// regenerating, and the multi-axis entry edits, each through the round
// trip; the redo of an addition; refusals and damaged replays.

#include <gtest/gtest.h>

#include "document/font_actions_stat_values.h"
#include "property_actions_test_support.h"

namespace vc {
namespace testing {
namespace {

class StatValueActions : public ActionTest {
protected:
  TMadeVariableFont f;
  TActionSteps steps{f.Font};
  TStatAxisValues& values = f.Font.StyleAttributes().StatAxisValues;
  TVariationAxes& axes = f.Font.VariationAxes();

  // Four values: wght 300 "Light", wght 400 "Regular", wdth 75 "Condensed",
  // a combination wght 700 + wdth 125 "Bold Wide".
  void AddValues() {
    f.Font.AddAxisValue(&axes[0], 300, "Light", false);
    f.Font.AddAxisValue(&axes[0], 400, "Regular", true);
    f.Font.AddAxisValue(&axes[1], 75, "Condensed", false);
    f.Font.AddAxisValueCombi(&axes[0], 700, &axes[1], 125, "Bold Wide", false);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < values.Count(); ++i) names.push_back(values.Items(i).ValueNames.DefaultName());
    return names;
  }
};

TEST_F(StatValueActions, AddedValuesOfEachFormatTakeTheFirstAxis) {
  struct TCase {
    int32_t Format;
    double Min, Max, Linked;
  };
  for (const TCase& c : {TCase{1, 0, 0, 0}, TCase{2, 100, 900, 0}, TCase{3, 0, 0, 900}, TCase{4, 0, 0, 0}}) {
    SCOPED_TRACE(c.Format);
    auto action = NewAction<TActionFontAxisValuesAdd>(f.Font, TActionType::atFontAxisValuesAdd);
    action->fFormat = c.Format;
    EXPECT_EQ(action->GetName(), "Add Axis Value");
    const TRoundTrip r = RoundTrip(steps, f.Font, *action);
    EXPECT_TRUE(r.Performed.Record.Data.empty());
    TBytesStream undo(r.Undo1.Data);
    EXPECT_EQ(ReadInt32(undo), c.Format);
    f.Doc.PerformRedo(1);
    ASSERT_EQ(values.Count(), 1);
    TStatAxisValue& v = values.Items(0);
    EXPECT_EQ(v.format, c.Format);
    EXPECT_TRUE(v.Selected);
    EXPECT_EQ(v.ValueNames.DefaultName(), "New");
    ASSERT_EQ(v.axisCombinations.Count(), 1);
    EXPECT_EQ(v.axisCombinations.Items(0).axis, &axes[0]);
    EXPECT_EQ(v.axisCombinations.Items(0).value, 400);
    EXPECT_EQ(v.rangeMinValue.GetValue(), c.Min);
    EXPECT_EQ(v.rangeMaxValue.GetValue(), c.Max);
    EXPECT_EQ(v.linkedValue, c.Linked);
    f.Doc.PerformUndo(1);
  }
}

TEST_F(StatValueActions, TheRedoOfAnAdditionMakesAFreshValue) {
  AddValues();
  values.Items(0).Selected = true;
  auto add = NewAction<TActionFontAxisValuesAdd>(f.Font, TActionType::atFontAxisValuesAdd);
  add->fFormat = 2;
  ASSERT_TRUE(steps.Perform(*add).Recorded);
  EXPECT_EQ(Selected(values), (std::vector<int32_t>{4}));
  values.Items(4).ValueNames.SetDefaultName("Renamed");  // a later edit, not redone by this step
  f.Doc.PerformUndo(1);
  EXPECT_EQ(values.Count(), 4);
  EXPECT_TRUE(Selected(values).empty());
  f.Doc.PerformRedo(1);
  ASSERT_EQ(values.Count(), 5);
  EXPECT_EQ(values.Items(4).ValueNames.DefaultName(), "New");
  EXPECT_EQ(values.Items(4).format, 2);
}

TEST_F(StatValueActions, DeletedValuesComeBackAtTheirPositionsSelected) {
  AddValues();
  SelectOnly(values, {1, 3});
  auto action = NewAction<TActionFontAxisValuesDelete>(f.Font, TActionType::atFontAxisValuesDelete);
  const TRoundTrip r = RoundTrip(steps, f.Font, *action);
  TBytesStream s(r.Performed.Record.Data);
  TIntegerList listed;
  listed.LoadFromStream(s);
  EXPECT_EQ(listed.Items(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Light", "Regular", "Condensed", "Bold Wide"}));
  EXPECT_EQ(Selected(values), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(values.Items(3).axisCombinations.Count(), 2);
  f.Doc.PerformRedo(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Light", "Condensed"}));
}

TEST_F(StatValueActions, GeneratedValuesUndoToTheFormerListWithUnknownAxes) {
  TVariationAxis* custom = f.Font.AddVariationAxis(-1, false);
  custom->InitByTag(TTag("GRAD"));
  custom->minValue = -1;
  custom->maxValue = 1;
  for (int32_t i = 0; i < f.Font.FontMasters().Count(); ++i) f.Font.FontMasters()[i].RecalcTuple();
  AddValues();
  f.Font.AddAxisValue(custom, 1, "Graded", false);
  for (bool fromInstances : {false, true}) {
    SCOPED_TRACE(fromInstances);
    auto action = NewAction<TActionFontAxisValuesGenerate>(f.Font, TActionType::atFontAxisValuesGenerate);
    action->fFromInstances = fromInstances;
    const TRoundTrip r = RoundTrip(steps, f.Font, *action);
    EXPECT_NE(r.Before, r.After);
    EXPECT_EQ(values.Count(), 5);
    EXPECT_EQ(values.Items(4).ValueNames.DefaultName(), "Graded");
    f.Doc.PerformRedo(1);
    bool graded = false;
    for (int i = 0; i < values.Count(); ++i) graded |= values.Items(i).ValueNames.DefaultName() == "Graded";
    EXPECT_FALSE(graded);
    f.Doc.PerformUndo(1);
  }
}

TEST_F(StatValueActions, MultiAxisEntriesAddChangeAndDelete) {
  AddValues();
  TAxisCombinations& pairs = values.Items(3).axisCombinations;
  pairs.Items(1).Selected = true;

  auto add = NewAction<TActionFontAxisValuesMultiAdd>(f.Font, TActionType::atFontAxisValuesMultiAdd);
  add->fStatAxisValueIndex = 3;
  add->fAxisIndex = 2;
  add->fValue = 36;
  const TRoundTrip added = RoundTrip(steps, f.Font, *add);
  TBytesStream s(added.Performed.Record.Data);
  EXPECT_EQ(ReadInt32(s), 3);
  // A replay reads the entries back unselected; a perform selects the new
  // entry alone.
  pairs.Items(1).Selected = true;
  auto again = NewAction<TActionFontAxisValuesMultiAdd>(f.Font, TActionType::atFontAxisValuesMultiAdd);
  again->fStatAxisValueIndex = 3;
  again->fAxisIndex = 2;
  again->fValue = 36;
  steps.Perform(*again);
  ASSERT_EQ(pairs.Count(), 3);
  EXPECT_EQ(pairs.Items(2).axis, &axes[2]);
  EXPECT_EQ(pairs.Items(2).value, 36);
  EXPECT_TRUE(pairs.Items(2).Selected);
  EXPECT_FALSE(pairs.Items(1).Selected);

  pairs.Items(0).Selected = true;  // entries 0 and 2 selected
  auto makeChange = [&] {
    auto change = NewAction<TActionFontAxisValuesMultiChange>(f.Font, TActionType::atFontAxisValuesMultiChange);
    change->fStatAxisValueIndex = 3;
    change->fAxisIndex = 1;
    change->fValue = 110;
    return change;
  };
  RoundTrip(steps, f.Font, *makeChange());
  pairs.Items(0).Selected = pairs.Items(2).Selected = true;  // an undo reads the entries back unselected
  steps.Perform(*makeChange());
  EXPECT_EQ(pairs.Items(0).axis, &axes[1]);
  EXPECT_EQ(pairs.Items(0).value, 110);
  EXPECT_EQ(pairs.Items(1).value, 125);
  EXPECT_EQ(pairs.Items(2).value, 110);

  pairs.Items(0).Selected = pairs.Items(2).Selected = true;
  auto remove = NewAction<TActionFontAxisValuesMultiDelete>(f.Font, TActionType::atFontAxisValuesMultiDelete);
  remove->fStatAxisValueIndex = 3;
  EXPECT_EQ(remove->GetName(), "Delete Axis Value Combinations");
  RoundTrip(steps, f.Font, *remove);
  pairs.Items(0).Selected = pairs.Items(2).Selected = true;
  remove = NewAction<TActionFontAxisValuesMultiDelete>(f.Font, TActionType::atFontAxisValuesMultiDelete);
  remove->fStatAxisValueIndex = 3;
  steps.Perform(*remove);
  ASSERT_EQ(pairs.Count(), 1);
  EXPECT_EQ(pairs.Items(0).value, 125);
}

TEST_F(StatValueActions, AChangeWithNothingSelectedRecordsTheValueAndChangesNothing) {
  AddValues();
  auto change = NewAction<TActionFontAxisValuesMultiChange>(f.Font, TActionType::atFontAxisValuesMultiChange);
  change->fStatAxisValueIndex = 3;
  change->fAxisIndex = 2;
  change->fValue = 10;
  const TRoundTrip r = RoundTrip(steps, f.Font, *change);
  EXPECT_EQ(r.Before, r.After);
  TMemoryStream expected;
  WriteInt32(expected, 3);
  values.Items(3).SaveToProjectStream(expected);
  EXPECT_EQ(r.Performed.Record.Data, expected.Bytes());
}

TEST_F(StatValueActions, RefusalsAndMisfits) {
  AddValues();
  auto multi = [&](int32_t aValue, int32_t aAxis) {
    auto a = NewAction<TActionFontAxisValuesMultiAdd>(f.Font, TActionType::atFontAxisValuesMultiAdd);
    a->fStatAxisValueIndex = aValue;
    a->fAxisIndex = aAxis;
    return steps.Perform(*a).Recorded;
  };
  EXPECT_FALSE(multi(4, 0));
  EXPECT_FALSE(multi(-1, 0));
  EXPECT_FALSE(multi(0, 3));
  auto remove = NewAction<TActionFontAxisValuesMultiDelete>(f.Font, TActionType::atFontAxisValuesMultiDelete);
  remove->fStatAxisValueIndex = 9;
  EXPECT_FALSE(steps.Perform(*remove).Recorded);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);

  // A font without axes: no value can be added.
  TTestDocument plain;
  plain.FontContainer().Init(false, 0);
  TActionSteps plainSteps(plain.FontContainer());
  auto add = NewAction<TActionFontAxisValuesAdd>(plain.FontContainer(), TActionType::atFontAxisValuesAdd);
  EXPECT_FALSE(plainSteps.Perform(*add).Recorded);

  // A recorded value position that is gone.
  SelectOnly(values, {3});
  auto del = NewAction<TActionFontAxisValuesDelete>(f.Font, TActionType::atFontAxisValuesDelete);
  TActionSteps::TPerformed p = steps.Perform(*del);
  TActionRecord damaged = p.Record;
  damaged.Data[4] = 9;
  EXPECT_THROW(steps.Replay(damaged), FontException);
  EXPECT_EQ(values.Count(), 3);
}

}  // namespace
}  // namespace testing
}  // namespace vc
