// Adding, deleting and generating named instances: every step through the
// round trip, the names and classes an added instance derives, deleted
// instances back at their positions, generated lists that a redo brings
// back without generating again, and records that do not fit the font.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "design_space_action_support.h"
#include "document/font_actions_instances.h"

namespace vc {
namespace testing {
namespace {

class InstanceActions : public ActionTest {};

// The list in its saved form, so that two states can be compared byte for byte instead of field by
// field.
std::vector<uint8_t> InstanceStream(TFontContainer& aFont) {
  TMemoryStream s;
  aFont.VarInstances().SaveToProjectStream(s);
  return s.Bytes();
}

TEST_F(InstanceActions, AddedInstancesAreNamedAndClassedFromTheirLocation) {
  struct TCase {
    const char* Name;
    TVarCoordinates At;
    std::string Expected;
    int32_t Weight, Width;
  };
  // At a master the instance takes a plain style name; elsewhere the name is put together from
  // axis tags and values. Weight follows the wght value, with 362.5 rounding to the even 362.
  // Width 93.75 lies midway between the standard widths 87.5 (class 4) and 100 (class 5) and gets
  // the lower class.
  const TCase cases[] = {
      {"at a master", {400, 75}, "Condensed", 400, 3},
      {"between masters", {550, 90}, "wght 550 wdth 90", 550, 4},
      {"on a width limit", {100, 93.75f}, "wght 100 wdth 93.75", 100, 4},
      {"a half weight rounds to even", {362.5f, 100}, "wght 362.5 wdth 100", 362, 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new font for each case keeps the five starting instances, so the added one is always at
    // index 5.
    TSpaceFont f;
    TActionSteps steps(f.Font);
    TActionFontInstancesAdd add(&f.Font, TActionType::atFontInstancesAdd, TSelectionTarget::stFont);
    EXPECT_EQ(add.Name(), "Add Instance");
    add.fCoordinates.Assign(c.At);
    const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, add);
    // Undoing an added instance needs no stored data, so the record is empty.
    EXPECT_TRUE(trip.Performed.Record.Data.empty());
    // The round trip leaves the font undone; this replay brings the added instance back for the
    // checks.
    steps.Replay(trip.Undo2);
    ASSERT_EQ(f.Font.VarInstances().Count(), 6);
    TVarInstance& added = f.Font.VarInstances()[5];
    EXPECT_EQ(added.StyleName.DefaultName(), c.Expected);
    EXPECT_EQ(added.WeightClass, c.Weight);
    EXPECT_EQ(added.WidthClass, c.Width);
    EXPECT_TRUE(added.Selected);
    EXPECT_TRUE(added.Include);
    // Adding moves the selection to the new instance.
    EXPECT_FALSE(f.Font.VarInstances()[0].Selected);
  }
}

TEST_F(InstanceActions, AddShowsTheNewLocation) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  TActionFontInstancesAdd add(&f.Font, TActionType::atFontInstancesAdd, TSelectionTarget::stFont);
  // The location lies between masters, so the layer shown afterwards cannot be a master layer.
  add.fCoordinates.Assign(TVarCoordinates{550, 90});
  ASSERT_TRUE(steps.Perform(add).Recorded);
  TBaseLayer* shown = f.Font.LayerInstance().Layer();
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown->IsMaster());
  TVarTuple expected;
  // The expected tuple goes through the font's own axes, so that it is in the same form as the
  // tuple of the shown layer.
  f.Font.VariationAxes().SetTuple(expected, TVarCoordinates{550, 90});
  EXPECT_TRUE(shown->Tuple().Equals(&expected));
}

TEST_F(InstanceActions, WithoutWeightAndWidthAxesTheClassesStay) {
  TSpaceFont f;
  // Tags are compared with their case, so the upper case tags no longer count as the weight and
  // width axes. The added instance then keeps the classes of the list's Dummy entry.
  f.Font.VariationAxes()[0].AxisTag = TTag("WGHT");
  f.Font.VariationAxes()[1].AxisTag = TTag("WDTH");
  TActionSteps steps(f.Font);
  TActionFontInstancesAdd add(&f.Font, TActionType::atFontInstancesAdd, TSelectionTarget::stFont);
  add.fCoordinates.Assign(TVarCoordinates{550, 90});
  DesignSpaceRoundTrip(steps, f.Font, add);
  // The round trip above ended undone, so a second action adds the instance that is checked at
  // index 5.
  TActionFontInstancesAdd again(&f.Font, TActionType::atFontInstancesAdd, TSelectionTarget::stFont);
  again.fCoordinates.Assign(TVarCoordinates{550, 90});
  ASSERT_TRUE(steps.Perform(again).Recorded);
  EXPECT_EQ(f.Font.VarInstances()[5].WeightClass, f.Font.VarInstances().Dummy().WeightClass);
  EXPECT_EQ(f.Font.VarInstances()[5].WidthClass, f.Font.VarInstances().Dummy().WidthClass);
}

TEST_F(InstanceActions, DeletedInstancesComeBackSelectedAtTheirPositions) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  // Indexes 0 and 2 are "Regular" and "Black". They are not neighbours, so each must return to its
  // own position for the order to match.
  SelectInstances(f.Font, {0, 2});
  TActionFontInstancesDelete del(&f.Font, TActionType::atFontInstancesDelete, TSelectionTarget::stFont);
  EXPECT_EQ(del.Name(), "Delete Instances");
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, del);
  EXPECT_EQ(InstanceNames(f.Font), (std::vector<std::string>{"Regular", "Thin", "Black", "Condensed", "Bold"}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Font.VarInstances()[i].Selected, i == 0 || i == 2) << i;
  // The weight class shows that the whole instance comes back, not only its name.
  EXPECT_EQ(f.Font.VarInstances()[2].WeightClass, 900);
  steps.Replay(trip.Undo2);
  EXPECT_EQ(InstanceNames(f.Font), (std::vector<std::string>{"Thin", "Condensed", "Bold"}));
}

TEST_F(InstanceActions, GenerateIsUndoneAndRedoneWithoutGeneratingAgain) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  TActionFontInstancesGenerate generate(&f.Font, TActionType::atFontInstancesGenerate, TSelectionTarget::stFont);
  EXPECT_EQ(generate.Name(), "Generate Instances");
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, generate);
  // The STAT values give 2 x 2 combinations.
  const TActionRecord undone = steps.Replay(trip.Undo2);
  EXPECT_EQ(f.Font.VarInstances().Count(), 4);
  const std::vector<uint8_t> generated = InstanceStream(f.Font);
  // Each replay returns the record that reverses it: Undo2 brought the generated list back, this
  // one removes it, and the redo record restores it.
  const TActionRecord redo = steps.Replay(undone);
  // A STAT value added now must not reach the redone list.
  f.Font.AddAxisValue(&f.Font.VariationAxes()[0], 100, "Thin", false);
  steps.Replay(redo);
  // Generating again would also have combined the value added above, so equal bytes show that the
  // list came from the record.
  EXPECT_TRUE(InstanceStream(f.Font) == generated);
}

TEST_F(InstanceActions, RecordsThatDoNotFitAreMisfits) {
  struct TCase {
    const char* Name;
    // The action is made by a function because it needs the font of its own case, which does not
    // exist yet when the table is built.
    std::function<std::unique_ptr<TActionBase>(TFontContainer&)> Make;
    // Damages the record or the font after the perform.
    std::function<void(TFontContainer&, std::vector<uint8_t>&)> Damage;
  };
  const TCase cases[] = {
      {"a deleted instance's position beyond the list",
       [](TFontContainer& aFont) {
         SelectInstances(aFont, {1});
         return std::make_unique<TActionFontInstancesDelete>(&aFont, TActionType::atFontInstancesDelete,
                                                             TSelectionTarget::stFont);
       },
       [](TFontContainer&, std::vector<uint8_t>& d) {
         // The four bytes at offset 4 hold the deleted instance's position. With one of five
         // instances gone, four remain, so 6 lies past every place it could return to.
         const int32_t beyond = 6;
         std::memcpy(&d[4], &beyond, 4);
       }},
      {"the added instance is gone",
       [](TFontContainer& aFont) {
         auto add = std::make_unique<TActionFontInstancesAdd>(&aFont, TActionType::atFontInstancesAdd,
                                                              TSelectionTarget::stFont);
         add->fCoordinates.Assign(TVarCoordinates{550, 90});
         return add;
       },
       [](TFontContainer& aFont, std::vector<uint8_t>&) { aFont.VarInstances().Clear(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSpaceFont f;
    TActionSteps steps(f.Font);
    std::unique_ptr<TActionBase> action = c.Make(f.Font);
    TActionSteps::TPerformed done = steps.Perform(*action);
    ASSERT_TRUE(done.Recorded);
    c.Damage(f.Font, done.Record.Data);
    // Taken after the damage, so the last comparison shows that the refused replay itself changed
    // nothing.
    const std::vector<uint8_t> before = DesignSpaceStream(f.Font);
    try {
      steps.Replay(done.Record);
      // This notes a failure without leaving the test, so the font is still compared below.
      ADD_FAILURE() << "replayed";
    } catch (const FontException& e) {
      EXPECT_STREQ(e.what(), kUndoHistoryMisfit);
    }
    EXPECT_TRUE(DesignSpaceStream(f.Font) == before);
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
