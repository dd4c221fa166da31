// Component actions: turning selected elements into a component glyph,
// adding components of chosen glyphs, auto attach and COLR to monochrome,
// each through the round trip with the result checked on the redo.

#include <gtest/gtest.h>

#include "document/font_actions_components.h"
#include "glyph_list_test_support.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace vc {
namespace testing {
namespace {

class ComponentActionTest : public ActionTest {};

// Returns the live elements of the glyph's layer for that master, not a copy. The layer must
// exist, as the lookup is not checked.
TOutlineElements& Elements(TGlyphContainer& aGlyph, TFontMaster* aMaster) {
  return aGlyph.Layers()->FindByMaster(aMaster)->Outline().Elements();
}

// "P" for a path, "C:<glyph name>" for a component, per element.
std::vector<std::string> Kinds(TOutlineElements& aElements) {
  std::vector<std::string> kinds;
  for (int32_t e = 0; e < aElements.Count(); ++e) {
    TOutlineComponent* component = nullptr;
    // The call says whether the element is a component and sets the pointer if so. A component
    // without a glyph shows as "C:?", so the list can be built for it too.
    kinds.push_back(aElements.ElementAsComponent(e, component) ? "C:" + (component->Component().GetGlyph() ? component->Component().GetGlyph()->GlyphName() : std::string("?")) : "P");
  }
  return kinds;
}

// Glyph 10 gets two more boxes in Regular and one more in Bold.
void AddBoxes(TBoxFont& aBox) {
  // Each layer has one box to begin with, so Regular ends up with three elements and Bold with
  // two. The unequal counts let a selected index be missing in Bold.
  aBox.Font.BeginUpdate();
  TGlyphContainer& g = aBox.Glyph(10);
  THelperBetweenMasters::AddBox(*g.Layers()->FindByMaster(aBox.Regular), 200, 0, 260, 100);
  THelperBetweenMasters::AddBox(*g.Layers()->FindByMaster(aBox.Regular), 300, 0, 360, 100);
  THelperBetweenMasters::AddBox(*g.Layers()->FindByMaster(aBox.Bold), 210, 0, 280, 110);
  aBox.Font.EndUpdate();
}

TEST_F(ComponentActionTest, TurnSelectedElementsIntoAComponent) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Elements;  // selected in the default master layer
    std::vector<std::string> SourceRegular, SourceBold;
    int32_t NewRegular, NewBold;  // elements of the new glyph
  };
  // Elements 0 and 2 are selected in Regular. Both leave it, so one path and the new component
  // remain, and "part" gets two. Bold has no element 2, so it gives up element 0 alone and "part"
  // gets one there. With nothing selected the new glyph is empty, but the component is still added
  // to both layers.
  const TCase cases[] = {
      {"two contours; the second beyond Bold's count", {0, 2}, {"P", "C:part"}, {"P", "C:part"}, 2, 1},
      {"nothing selected", {}, {"P", "P", "P", "C:part"}, {"P", "P", "C:part"}, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBoxFont box(14);
    AddBoxes(box);
    TActionSteps steps(box.Font);
    steps.Selection.SetSelected(10, true);
    for (int32_t e : c.Elements) box.Glyph(10).MainSelection()->AddElementSelection(e);
    const TOutlineMetrics* boldMetrics = &box.Glyph(10).Layers()->FindByMaster(box.Bold)->Metrics();
    // Read before the perform, as the new glyph is expected to take over the width that Bold has
    // in the source glyph.
    const double boldWidth = boldMetrics->AdvanceWidth();
    TActionFontTurnElementsIntoComponent action(&box.Font, TActionType::atFontTurnElementsIntoComponent,
                                                TSelectionTarget::stFont);
    action.SetGlyphName("part");
    const TRoundTrip trip = FontRoundTrip(steps, box.Font, action);
    // The trip has ended with the undo, so the added glyph must be gone again.
    ASSERT_EQ(box.Font.Count(), 14);
    steps.Replay(trip.Undo2);
    ASSERT_EQ(box.Font.Count(), 15);
    // The new glyph goes in right after its source at 10, so the old glyph 11 is now at 12.
    TGlyphContainer& part = box.Glyph(11);
    EXPECT_EQ(part.Name(), "part");
    EXPECT_EQ(box.Glyph(12).Name(), "g11");
    EXPECT_EQ(Kinds(Elements(box.Glyph(10), box.Regular)), c.SourceRegular);
    EXPECT_EQ(Kinds(Elements(box.Glyph(10), box.Bold)), c.SourceBold);
    EXPECT_EQ(Elements(part, box.Regular).Count(), c.NewRegular);
    EXPECT_EQ(Elements(part, box.Bold).Count(), c.NewBold);
    EXPECT_EQ(part.Layers()->FindByMaster(box.Bold)->Metrics().AdvanceWidth(), boldWidth);
  }
}

TEST_F(ComponentActionTest, TurningIntoAComponentNeedsASelectedGlyph) {
  TBoxFont box(3);
  TActionSteps steps(box.Font);
  TActionFontTurnElementsIntoComponent action(&box.Font, TActionType::atFontTurnElementsIntoComponent,
                                              TSelectionTarget::stFont);
  // With no glyph selected there is no source for the component, so the action is refused and no
  // glyph is added.
  EXPECT_FALSE(steps.Perform(action).Recorded);
  EXPECT_EQ(box.Font.Count(), 3);
}

TEST_F(ComponentActionTest, AddComponentsOfChosenGlyphs) {
  TBoxFont box(6);
  TActionSteps steps(box.Font);
  steps.EditAcrossLayers = true;
  // Editing across layers reaches Bold only if its layer is compatible with Regular's, so this is
  // made sure of before both masters are checked.
  ASSERT_TRUE(box.Glyph(5).Layers()->GetCompatibleLayers());
  steps.Selection.SetSelected(5, true);
  TSelectedGlyphList members;  // A and B, then what must be skipped
  // The font has glyphs 0 to 5, so 99 does not exist, and 5 is the glyph being edited, which
  // cannot be a component of itself. Glyphs 1 and 2 remain.
  for (int32_t g : {1, 2, 99, 5}) members.SetSelected(g, true);
  TActionOutlineAddComponents action(&box.Font, TActionType::atOutlineAddGlyphMembers, TSelectionTarget::stAllLayers);
  action.SetGlyphList(&members);
  const TRoundTrip trip = RoundTrip(steps, box.Font, action);
  EXPECT_EQ(Kinds(Elements(box.Glyph(5), box.Regular)), std::vector<std::string>{"P"});
  steps.Replay(trip.Undo2);
  for (TFontMaster* master : {box.Regular, box.Bold}) {
    // The components go after the existing path in the order of the list, and both master layers
    // get them.
    EXPECT_EQ(Kinds(Elements(box.Glyph(5), master)), (std::vector<std::string>{"P", "C:g1", "C:g2"}));
    const TElementSelection& selected = box.Glyph(5).Layers()->FindByMaster(master)->GetSelection().ElementSelection();
    // The new components end up selected in either layer. They follow the path at 0, so their
    // indexes are 1 and 2.
    ASSERT_EQ(selected.Count(), 2);
    EXPECT_EQ(selected.ElementIndex(0), 1);
    EXPECT_EQ(selected.ElementIndex(1), 2);
  }
}

TEST_F(ComponentActionTest, AutoAttachIsSetAndRestored) {
  TBoxFont box(3);
  TActionSteps steps(box.Font);
  steps.Selection.SetSelected(2, true);
  TActionGlyphAutoAttach action(&box.Font, TActionType::atGlyphAutoAttach, TSelectionTarget::stGlyphs);
  action.SetAutoAttach(true);
  const TRoundTrip trip = RoundTrip(steps, box.Font, action);
  // The undo gives back the false the glyph started with, and the redo below sets the flag again.
  EXPECT_FALSE(box.Glyph(2).AutoAttach());
  steps.Replay(trip.Undo2);
  EXPECT_TRUE(box.Glyph(2).AutoAttach());
}

TEST_F(ComponentActionTest, ColrToMonoGivesOneComponentPerColourLayer) {
  std::unique_ptr<TTestDocument> doc = ImportFont(ColourFixturePath());
  TFontContainer& font = doc->FontContainer();
  TGlyphContainer& c = *GlyphByName(font, "C");
  ASSERT_EQ(c.ColorGlyphs().Count(), 3);
  // Kept as a list of strings, because the outline it describes is changed by the action. It
  // serves both the check after the undo and the expected result.
  const std::vector<std::string> before = Kinds(c.MainOutline()->Elements());
  TActionSteps steps(font);
  steps.Selection.SetSelected(c.GlyphIndex(), true);
  TActionGlyphCOLRtoMono action(&font, TActionType::atGlyphCOLRtoMono, TSelectionTarget::stGlyphs);
  const TRoundTrip trip = RoundTrip(steps, font, action);
  EXPECT_EQ(Kinds(c.MainOutline()->Elements()), before);
  steps.Replay(trip.Undo2);
  // C is its own second layer: its former outline stays at that place.
  std::vector<std::string> expected = {"C:square"};
  // Three colour layers give two components, with the former elements between them where a
  // component of C would have referred to itself.
  expected.insert(expected.end(), before.begin(), before.end());
  expected.push_back("C:ring");
  EXPECT_EQ(Kinds(c.MainOutline()->Elements()), expected);
  EXPECT_EQ(c.ColorGlyphs().Count(), 3) << "the colour data stays";
}

}  // namespace
}  // namespace testing
}  // namespace vc
