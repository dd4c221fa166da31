// The master metrics calculation and the gasp-range action: every step
// through the exact round trip, the ranges and every primary master's
// slots after it, and the intermediate master that nothing touches.

#include <gtest/gtest.h>

#include "document/font_actions_metrics_gasp.h"
#include "model/gasp_ranges.h"
#include "property_actions_test_support.h"

namespace vc {
namespace testing {
namespace {

class GaspActions : public ActionTest {
protected:
  // The declaration order matters here: steps and ranges are both initialised from f.Font, so f
  // has to come first.
  TMadeVariableFont f;
  TActionSteps steps{f.Font};
  TGaspRanges& ranges = f.Font.GaspRanges();
  // The third master holds no metrics of its own.
  TFontMaster* Intermediate = nullptr;

  void SetUp() override {
    ActionTest::SetUp();
    Intermediate = f.Font.FontMasters().AddMaster();
    Intermediate->SetCoordinates(TVarCoordinates{700, 100, 14});
    f.Font.FontMasters().ForceIntermediate(Intermediate);
    // The values 1000 to 1009 fill all ten slots and match no limit used in these tests, so any
    // write to this master shows up in ExpectIntermediateUntouched.
    for (int k = 0; k < 10; ++k) Intermediate->Metrics().SetGasp(k, 1000 + k);
    // The list is emptied first so that UpdateGasp builds the defaults the tests start from:
    // limits 8, 17 and 65535 with behaviors 10, 5 and 15.
    ranges.Clear();
    f.Font.UpdateGasp();  // 8, 17, 65535 in the list and the primary masters
  }
  // The arguments left at 0 are for actions that do not need them: raDelete, for example, takes
  // its ranges from their Selected flags and not from aIndex.
  std::unique_ptr<TActionFontMastersGaspRange> Gasp(TRangeAction aAction, int32_t aIndex = 0, int32_t aMax = 0,
                                                    int32_t aBehavior = 0) {
    auto action = NewAction<TActionFontMastersGaspRange>(f.Font, TActionType::atFontGaspRange);
    action->fRangeAction = aAction;
    action->fRangeIndex = aIndex;
    action->fRangeMaxPPEM = aMax;
    action->fRangeGaspBehavior = aBehavior;
    return action;
  }
  // Performs, checks the round trip, then performs again for the checks.
  void Step(TRangeAction aAction, int32_t aIndex = 0, int32_t aMax = 0, int32_t aBehavior = 0) {
    // The flags are saved because raDelete depends on them and the round trip may leave them
    // different. After it the step is undone, so the list has its former length again and every
    // saved flag fits its range.
    std::vector<bool> selected;
    for (int i = 0; i < ranges.Count(); ++i) selected.push_back(ranges[i].Selected);
    RoundTrip(steps, f.Font, *Gasp(aAction, aIndex, aMax, aBehavior));
    for (int i = 0; i < ranges.Count(); ++i) ranges[i].Selected = selected[static_cast<size_t>(i)];
    // A second, new action performs the step for good. A failed assertion leaves only this helper,
    // and the calling test goes on.
    ASSERT_TRUE(steps.Perform(*Gasp(aAction, aIndex, aMax, aBehavior)).Recorded);
  }
  std::vector<int32_t> Limits() const {
    std::vector<int32_t> v;
    for (int i = 0; i < ranges.Count(); ++i) v.push_back(ranges[i].RangeMaxPPEM);
    return v;
  }
  std::vector<int32_t> Behaviors() const {
    std::vector<int32_t> v;
    for (int i = 0; i < ranges.Count(); ++i) v.push_back(ranges[i].RangeGaspBehavior);
    return v;
  }
  // Reads the first aCount of a master's slots; a 0 after the 65535 marks a slot that is not in
  // use.
  static std::vector<int32_t> Slots(const TFontMaster& aMaster, int aCount) {
    std::vector<int32_t> v;
    for (int k = 0; k < aCount; ++k) v.push_back(aMaster.Metrics().GetGasp(k));
    return v;
  }
  void ExpectIntermediateUntouched() {
    for (int k = 0; k < 10; ++k) EXPECT_EQ(Intermediate->Metrics().GetGasp(k), 1000 + k);
  }
};

TEST_F(GaspActions, AnAddedLimitIsSortedInForEveryPrimaryMaster) {
  ASSERT_EQ(Limits(), (std::vector<int32_t>{8, 17, 65535}));
  // The limit 12 belongs between 8 and 17, so the new range lands at index 1 although the index
  // passed is 0.
  Step(TRangeAction::raAdd, 0, 12, 7);
  EXPECT_EQ(Limits(), (std::vector<int32_t>{8, 12, 17, 65535}));
  // Behaviors travel with their ranges: the new 7 sits at index 1, and the 5 of limit 17 moves on
  // to index 2.
  EXPECT_EQ(Behaviors(), (std::vector<int32_t>{10, 7, 5, 15}));
  EXPECT_TRUE(ranges[1].Selected);
  EXPECT_FALSE(ranges[3].Selected);
  for (TFontMaster* m : {f.Regular, f.Light, f.Bold}) EXPECT_EQ(Slots(*m, 5), (std::vector<int32_t>{8, 12, 17, 65535, 0}));
  ExpectIntermediateUntouched();
  auto action = Gasp(TRangeAction::raAdd);
  EXPECT_EQ(action->GetName(), "Gasp Range");
}

TEST_F(GaspActions, AChangeWithOnlyANonDefaultMasterSelectedMovesThatMastersSlot) {
  // The selection goes by master index, where 0 is the default master Regular and 2 is Bold.
  SelectOnly(f.Font.FontMasters(), {2});  // Bold
  // The limit 20 goes into Bold's slot alone, and the list keeps 17 because the default master is
  // not selected. The behavior 7 has no slot in a master, so it goes into the list in either case.
  Step(TRangeAction::raChange, 1, 20, 7);
  EXPECT_EQ(Limits(), (std::vector<int32_t>{8, 17, 65535}));
  EXPECT_EQ(Behaviors(), (std::vector<int32_t>{10, 7, 15}));
  EXPECT_EQ(Slots(*f.Bold, 3), (std::vector<int32_t>{8, 20, 65535}));
  EXPECT_EQ(Slots(*f.Regular, 3), (std::vector<int32_t>{8, 17, 65535}));
  EXPECT_EQ(Slots(*f.Light, 3), (std::vector<int32_t>{8, 17, 65535}));
  ExpectIntermediateUntouched();

  // With the default master selected the list takes the limit too, and the
  // sort reorders every primary master's slots.
  SelectOnly(f.Font.FontMasters(), {0, 2});
  // Range 1 takes the limit 5 and sorts before 8, so slots 0 and 1 change places in every primary
  // master. Regular goes from 8, 17 through 8, 5 to 5, 8. Light is not selected and keeps its 17,
  // which moves to the front with the range.
  Step(TRangeAction::raChange, 1, 5, 3);
  EXPECT_EQ(Limits(), (std::vector<int32_t>{5, 8, 65535}));
  EXPECT_EQ(Behaviors(), (std::vector<int32_t>{3, 10, 15}));
  EXPECT_EQ(Slots(*f.Regular, 3), (std::vector<int32_t>{5, 8, 65535}));
  EXPECT_EQ(Slots(*f.Bold, 3), (std::vector<int32_t>{5, 8, 65535}));
  EXPECT_EQ(Slots(*f.Light, 3), (std::vector<int32_t>{17, 8, 65535}));  // its own limit follows its range
}

TEST_F(GaspActions, DeletingTheLastRangeMakesTheNewLastOneOpenEnded) {
  ranges[2].Selected = true;
  // With 65535 gone, the range that ended at 17 is the last one and takes 65535 as its limit, in
  // the list and in the masters.
  Step(TRangeAction::raDelete);
  EXPECT_EQ(Limits(), (std::vector<int32_t>{8, 65535}));
  for (TFontMaster* m : {f.Regular, f.Light, f.Bold}) EXPECT_EQ(Slots(*m, 3), (std::vector<int32_t>{8, 65535, 0}));
  ExpectIntermediateUntouched();
  // The first one: the slots above move down.
  ranges[0].Selected = true;
  Step(TRangeAction::raDelete);
  EXPECT_EQ(Limits(), (std::vector<int32_t>{65535}));
  EXPECT_EQ(Slots(*f.Bold, 2), (std::vector<int32_t>{65535, 0}));
}

TEST_F(GaspActions, GeneratingOverExistingRangesGivesTheDefaults) {
  // These ranges differ from the defaults in every behavior and in the first two limits, so
  // anything kept from them would show in the result.
  ranges.Clear();
  ranges.AddGaspRange(5, 2);
  ranges.AddGaspRange(30, 1);
  ranges.AddGaspRange(65535, 8);
  Step(TRangeAction::raGenerate);
  EXPECT_EQ(Limits(), (std::vector<int32_t>{8, 17, 65535}));
  EXPECT_EQ(Behaviors(), (std::vector<int32_t>{10, 5, 15}));
  EXPECT_EQ(Slots(*f.Light, 3), (std::vector<int32_t>{8, 17, 65535}));
  ExpectIntermediateUntouched();
}

TEST_F(GaspActions, TheRecordHoldsTheListAndThePrimaryMastersSlots) {
  // The record describes the state before the step, so the added limit 12 must not appear in it.
  const TActionSteps::TPerformed p = steps.Perform(*Gasp(TRangeAction::raAdd, 0, 12, 7));
  TMemoryStream expected;
  TGaspRanges former;
  former.AddGaspRange(8, 10);
  former.AddGaspRange(17, 5);
  former.AddGaspRange(65535, 15);
  former.SaveToStream(expected);
  // After the list come ten four-byte slots for each of the three primary masters, 120 bytes in
  // all, with unused slots written as 0. The intermediate master has no part in the record.
  for (int m = 0; m < 3; ++m)
    for (int32_t v : {8, 17, 65535, 0, 0, 0, 0, 0, 0, 0}) WriteInt32(expected, v);
  EXPECT_EQ(p.Record.Data, expected.Bytes());
}

TEST_F(GaspActions, AChangeOutsideTheRangesIsRefused) {
  // With three ranges the valid indexes are 0 to 2, so 3 and -1 are the nearest ones outside. A
  // refused change must not leave an undo step either.
  EXPECT_FALSE(steps.Perform(*Gasp(TRangeAction::raChange, 3, 20, 1)).Recorded);
  EXPECT_FALSE(steps.Perform(*Gasp(TRangeAction::raChange, -1, 20, 1)).Recorded);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
}

TEST_F(GaspActions, MetricsCalculationsUndoExactlyAndLeaveIntermediateMastersAlone) {
  TMemoryStream intermediate;
  // These bytes, taken before any calculation, are what the intermediate master is compared with
  // after each round trip.
  Intermediate->Metrics().SaveToProjectStream(intermediate);
  const TCalcProperty kinds[] = {TCalcProperty::cpMetricsHorizontal, TCalcProperty::cpMetricsCapx,
                                 TCalcProperty::cpMetricsAdditional};
  const char* names[] = {"Calculate Metrics for Horizontal Writing Mode", "Calculate Cap Height and x-Height",
                         "Calculate Additional Metrics"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    auto action = NewAction<TActionFontMastersCalc>(f.Font, TActionType::atFontMastersCalc);
    action->fCalcProperty = kinds[i];
    EXPECT_EQ(action->GetName(), names[i]);
    const TRoundTrip r = RoundTrip(steps, f.Font, *action);
    // Each calculation has to change something, or the exact undo would prove nothing.
    EXPECT_NE(r.Before, r.After);
    TMemoryStream now;
    Intermediate->Metrics().SaveToProjectStream(now);
    EXPECT_EQ(now.Bytes(), intermediate.Bytes());
  }
  // The last round trip ended undone, so the document's own history has a step to redo. Undoing it
  // again gives the calculation below the original metrics to start from.
  f.Doc.PerformRedo(1);
  f.Doc.PerformUndo(1);
  auto capx = NewAction<TActionFontMastersCalc>(f.Font, TActionType::atFontMastersCalc);
  capx->fCalcProperty = TCalcProperty::cpMetricsCapx;
  steps.Perform(*capx);
  EXPECT_EQ(f.Bold->Metrics().f_cpht, 720);  // the top of Bold's "H"
  // Each master is measured on its own layer, so Regular gets 700 while Bold gets 720 from the
  // same step.
  EXPECT_EQ(f.Regular->Metrics().f_cpht, 700);
}

}  // namespace
}  // namespace testing
}  // namespace vc
