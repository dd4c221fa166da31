// Replacing whole localized name lists of the font, its axes, STAT values,
// masters and instances, each through the round trip; the order of the
// entries an undo restores and the records of properties without a list.

#include <gtest/gtest.h>

#include "document/font_actions_names.h"
#include "fontdata/name_data_types.h"
#include "property_actions_test_support.h"

namespace vc {
namespace testing {
namespace {

using P = TUniversalFontProperty;

// Run fills a fresh action with a property and a replacement list, then sends it through the round
// trip, which ends with the step undone. That is why the tests compare the lists with their state
// before the step right after Run returns.
class NameActions : public ActionTest {
protected:
  TMadeVariableFont f;
  // Bound to f.Font while the fixture is built, so f has to stay declared above it.
  TActionSteps steps{f.Font};
  TSingleNameList french;
  void SetUp() override {
    ActionTest::SetUp();
    french.AddName(1036, "Droits r\u00e9serv\u00e9s");
  }
  template <class TAction>
  TRoundTrip Run(TActionType aType, P aProperty, const TSingleNameList& aNames) {
    auto action = NewAction<TAction>(f.Font, aType);
    action->fFontProperty = aProperty;
    // The action holds a pointer, so the list must outlive the round trip; the fixture's own
    // french list does.
    action->fSingleNameList = &aNames;
    return RoundTrip(steps, f.Font, *action);
  }
  // Keeps the entries in list order, so comparing two results also catches a reordered list, which
  // a lookup by language would miss.
  static std::vector<std::pair<int32_t, std::string>> Entries(const TSingleNameList& aList) {
    std::vector<std::pair<int32_t, std::string>> entries;
    for (int i = 0; i < aList.Count(); ++i) entries.emplace_back(aList.Items(i).Language, aList.Items(i).Value);
    return entries;
  }
};

TEST_F(NameActions, FontListsReplacedAndRestoredInTheirOrder) {
  TSingleNameList& copyright = f.Font.GlobalMetrics().fNameCopyright;
  copyright.AddName(1033, "All rights reserved");
  copyright.AddName(1031, "Alle Rechte vorbehalten");
  // Taken after both AddName calls, so it fixes 1033 ahead of 1031 as the order an undo has to
  // bring back.
  const auto before = Entries(copyright);
  const TRoundTrip r = Run<TActionFontSetSingleName>(TActionType::atFontSetSingleName, P::ufpFontCopyright, french);
  EXPECT_EQ(Entries(copyright), before);
  // The record holds the property number first and then the complete old list, not the new one.
  TBytesStream s(r.Performed.Record.Data);
  EXPECT_EQ(ReadInt32(s), int32_t(P::ufpFontCopyright));
  TSingleNameList recorded;
  recorded.LoadFromStream(s);
  EXPECT_EQ(Entries(recorded), before);
  // The round trip left the step undone, so one redo must bring the French list in; the undo below
  // puts the old entries back before the loop starts.
  f.Doc.PerformRedo(1);
  EXPECT_EQ(Entries(copyright), Entries(french));
  f.Doc.PerformUndo(1);

  // Every font list, the elided fallback names included.
  for (P p : {P::ufpFontName, P::ufpFontTrademark, P::ufpFontDescription, P::ufpFontLicense, P::ufpFontLicenseURL,
              P::ufpFontVendor, P::ufpFontVendorURL, P::ufpFontDesigner, P::ufpFontDesignerURL, P::ufpFontSample,
              P::ufpFontVarPostScriptPrefix, P::ufpFontElidedFallbackName}) {
    SCOPED_TRACE(UniversalFontPropertyToString(p));
    const TRoundTrip each = Run<TActionFontSetSingleName>(TActionType::atFontSetSingleName, p, french);
    // Shows that the property really has a list: one without a list would pass the round trip too,
    // but with equal snapshots.
    EXPECT_NE(each.Before, each.After);
  }
  auto action = NewAction<TActionFontSetSingleName>(f.Font, TActionType::atFontSetSingleName);
  action->fFontProperty = P::ufpFontCopyright;
  EXPECT_EQ(action->GetName(), "Set Font Copyright");
}

TEST_F(NameActions, EachSelectedItemGetsItsOwnListBack) {
  TVariationAxes& axes = f.Font.VariationAxes();
  // A second entry makes the list of axis 0 differ from that of axis 2, so lists handed back to
  // the wrong axis would show.
  axes[0].Names.AddName(1031, "Strichst\u00e4rke");
  SelectOnly(axes, {0, 2});
  const TRoundTrip r = Run<TActionFontAxesSetSingleName>(TActionType::atFontAxesSetSingleName, P::ufpAxisName, french);
  TBytesStream s(r.Performed.Record.Data);
  ReadInt32(s);
  TIntegerList listed;
  listed.LoadFromStream(s);
  EXPECT_EQ(listed.Items(), (std::vector<int32_t>{0, 2}));
  // The old lists follow the index list directly, in the same order: first belongs to axis 0 and
  // second to axis 2.
  TSingleNameList first, second;
  first.LoadFromStream(s);
  second.LoadFromStream(s);
  EXPECT_EQ(Entries(first), Entries(axes[0].Names));
  EXPECT_EQ(Entries(second), Entries(axes[2].Names));
  EXPECT_EQ(s.Position(), s.Size());
  // With nothing selected, the redo can find its axes only through the recorded indices, and it
  // must select them again.
  SelectOnly(axes, {});
  f.Doc.PerformRedo(1);
  EXPECT_EQ(Selected(axes), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Entries(axes[0].Names), Entries(french));
  EXPECT_EQ(Entries(axes[2].Names), Entries(french));
  // Axis 1 lies between the two selected ones and must keep its name.
  EXPECT_EQ(axes[1].Names.DefaultName(), "Width");
  f.Doc.PerformUndo(1);
  EXPECT_EQ(axes[0].Names.NameByLanguage(1031), "Strichst\u00e4rke");
}

TEST_F(NameActions, StatValuesAndInstances) {
  f.Font.AddAxisValue(&f.Font.VariationAxes()[0], 700, "Bold", false);
  SelectOnly(f.Font.StyleAttributes().StatAxisValues, {0});
  const TRoundTrip value = Run<TActionFontAxisValuesSetSingleName>(TActionType::atFontAxisValuesSetSingleName,
                                                                   P::ufpAxisValueName, french);
  EXPECT_NE(value.Before, value.After);
  EXPECT_EQ(f.Font.StyleAttributes().StatAxisValues.Items(0).ValueNames.DefaultName(), "Bold");

  SelectOnly(f.Font.VarInstances(), {1});
  for (int32_t p = int32_t(P::ufpInstanceName); p <= int32_t(P::ufpInstanceCompatibleFull); ++p) {
    // Skips the properties strictly between the two enumerators, so the loop tests the instance
    // name and then the run from the typographic family to the compatible full name. It relies on
    // the order of the enumerators.
    if (p > int32_t(P::ufpInstanceName) && p < int32_t(P::ufpInstanceTypographicFamily)) continue;
    SCOPED_TRACE(p);
    const TRoundTrip r = Run<TActionFontInstancesSetSingleName>(TActionType::atFontInstancesSetSingleName,
                                                                static_cast<P>(p), french);
    EXPECT_NE(r.Before, r.After);
  }
}

TEST_F(NameActions, PropertiesWithoutAListAndTheMasterClassChangeNothing) {
  SelectOnly(f.Font.FontMasters(), {0, 2});
  const TRoundTrip master =
      Run<TActionFontMastersSetSingleName>(TActionType::atFontMastersSetSingleName, P::ufpMasterName, french);
  EXPECT_EQ(master.Before, master.After);
  // Property number 4 bytes, index count 4, two indices 2 * 4 = 8: 16 bytes, with no name list
  // behind them.
  EXPECT_EQ(master.Performed.Record.Data.size(), 4u + 4u + 8u);
  SelectOnly(f.Font.VarInstances(), {0, 1});
  const TRoundTrip weight = Run<TActionFontInstancesSetSingleName>(TActionType::atFontInstancesSetSingleName,
                                                                   P::ufpInstanceWeightClass, french);
  EXPECT_EQ(weight.Before, weight.After);
  EXPECT_EQ(weight.Performed.Record.Data.size(), 4u + 4u + 8u);
  const TRoundTrip font = Run<TActionFontSetSingleName>(TActionType::atFontSetSingleName, P::ufpFontUnitsPerEm, french);
  // A font-level record has no index list, so only the 4 bytes of the property number remain.
  EXPECT_EQ(font.Performed.Record.Data.size(), 4u);
}

TEST_F(NameActions, ARecordedItemOutsideItsListRaisesTheMisfit) {
  SelectOnly(f.Font.VariationAxes(), {1});
  auto action = NewAction<TActionFontAxesSetSingleName>(f.Font, TActionType::atFontAxesSetSingleName);
  action->fFontProperty = P::ufpAxisName;
  action->fSingleNameList = &french;
  TActionRecord damaged = steps.Perform(*action).Record;
  // Bytes 0 to 3 are the property and 4 to 7 the count, so byte 8 starts the only recorded index
  // and turns axis 1 into axis 3.
  damaged.Data[8] = 3;
  EXPECT_THROW(steps.Replay(damaged), FontException);
  // The step was performed and never undone, so the French names must still be there: the failed
  // replay changed nothing on axis 1.
  EXPECT_EQ(Entries(f.Font.VariationAxes()[1].Names), Entries(french));
}

}  // namespace
}  // namespace testing
}  // namespace vc
