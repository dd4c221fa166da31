// Tags, glyph type and glyph properties: every case goes through the round
// trip (perform, undo, redo, undo restore the font exactly); the cases
// check what the perform did in between.

#include <gtest/gtest.h>

#include "document/font_actions_glyph_props.h"
#include "glyph_list_test_support.h"

namespace vc {
namespace testing {
namespace {

class GlyphPropsTest : public ActionTest {};

// The index of a tag, -1 for none or a custom colour.
int GlyphTag(TGlyphContainer& aGlyph) { return aGlyph.TagObject().TagIndex(); }
// The layer is meant by its place in the glyph's list: in a box font 0 is Regular and 1 is Bold,
// while in the helper font 1 is the helper layer.
int LayerTag(TGlyphContainer& aGlyph, int32_t aLayer) { return (*aGlyph.Layers())[aLayer]->TagObject().TagIndex(); }

struct TTagCase {
  const char* Name;
  std::vector<int> Before;  // tag index per glyph 0, 1, 2 (-1 none)
  int Apply;
  bool Toggle;
  std::vector<int> After;
};

// Toggling removes the tag only if all selected glyphs have it. With 2, 1, 2 and tag 2 applied,
// one glyph differs, so all three become 2 instead of losing it.
TEST_F(GlyphPropsTest, TagIndexTogglesOnlyWhenEveryGlyphCarriesIt) {
  const TTagCase cases[] = {
      {"all equal, toggle", {2, 2, 2}, 2, true, {-1, -1, -1}},
      {"one differs, toggle", {2, 1, 2}, 2, true, {2, 2, 2}},
      {"all equal, no toggle", {2, 2, 2}, 2, false, {2, 2, 2}},
      {"untagged glyphs", {-1, -1, -1}, 3, true, {3, 3, 3}},
  };
  for (const TTagCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Four glyphs of which three are selected; the last one shows that the action leaves
    // unselected glyphs alone.
    TBoxFont box(4);
    TActionSteps steps(box.Font);
    box.Font.BeginUpdate();
    for (int32_t g = 0; g < 3; ++g) {
      box.Glyph(g).EditTagObject().SetTagIndex(c.Before[g]);
      steps.Selection.SetSelected(g, true);
    }
    box.Font.EndUpdate();
    TActionTagChange action(&box.Font, TActionType::atTagChange, TSelectionTarget::stGlyphs);
    action.TagObject().SetTagIndex(c.Apply);
    action.SetToggle(c.Toggle);
    RoundTrip(steps, box.Font, action);
    // The font is back before the perform: perform once more to look.
    TActionTagChange again(&box.Font, TActionType::atTagChange, TSelectionTarget::stGlyphs);
    again.TagObject().SetTagIndex(c.Apply);
    again.SetToggle(c.Toggle);
    steps.Perform(again);
    for (int32_t g = 0; g < 3; ++g) EXPECT_EQ(GlyphTag(box.Glyph(g)), c.After[g]) << "glyph " << g;
    EXPECT_EQ(GlyphTag(box.Glyph(3)), -1);
  }
}

TEST_F(GlyphPropsTest, CustomColourNeverToggles) {
  TBoxFont box(2);
  TActionSteps steps(box.Font);
  box.Font.BeginUpdate();
  box.Glyph(0).EditTagObject().SetTagColor(0xFF123456);
  box.Font.EndUpdate();
  steps.Selection.SetSelected(0, true);
  TActionTagChange action(&box.Font, TActionType::atTagChange, TSelectionTarget::stGlyphs);
  action.TagObject().SetTagColor(0xFF123456);
  action.SetToggle(true);
  RoundTrip(steps, box.Font, action);
  // The only selected glyph already has this very colour, and still it does not count as all the
  // same. That is what keeps the toggle from removing it.
  EXPECT_FALSE(action.AllSame());
  TActionTagChange again(&box.Font, TActionType::atTagChange, TSelectionTarget::stGlyphs);
  again.TagObject().SetTagColor(0xFF123456);
  again.SetToggle(true);
  steps.Perform(again);
  // After a second perform the colour is still there, where a tag index would have been toggled
  // away.
  EXPECT_EQ(box.Glyph(0).TagObject().TagType(), TTagType::ttCustom);
  EXPECT_EQ(box.Glyph(0).TagObject().TagColor(), 0xFF123456u);
}

TEST_F(GlyphPropsTest, RemovingAGlyphTagClearsItsMasterLayerTags) {
  TBoxFont box(2);
  TActionSteps steps(box.Font);
  box.Font.BeginUpdate();
  box.Glyph(0).EditTagObject().SetTagIndex(1);
  (*box.Glyph(0).Layers())[0]->TagObject().SetTagIndex(4);
  (*box.Glyph(0).Layers())[1]->TagObject().SetTagIndex(5);
  box.Font.EndUpdate();
  steps.Selection.SetSelected(0, true);
  TActionTagChange action(&box.Font, TActionType::atTagChange, TSelectionTarget::stGlyphs);
  // Index -1 stands for no tag, so this is a removal and not a toggle.
  action.TagObject().SetTagIndex(-1);
  const TRoundTrip trip = RoundTrip(steps, box.Font, action);
  EXPECT_EQ(GlyphTag(box.Glyph(0)), 1);  // undone
  EXPECT_EQ(LayerTag(box.Glyph(0), 0), 4);
  EXPECT_EQ(LayerTag(box.Glyph(0), 1), 5);
  steps.Replay(trip.Undo2);  // redo
  EXPECT_EQ(GlyphTag(box.Glyph(0)), -1);
  // The layers had tags 4 and 5 of their own, different from the glyph's 1; removing the glyph's
  // tag takes them away all the same.
  EXPECT_EQ(LayerTag(box.Glyph(0), 0), -1);
  EXPECT_EQ(LayerTag(box.Glyph(0), 1), -1);
}

// Both shown layers start with tag 6 and tag 3 is applied. Glyph 0 already has 3 itself, so its
// layer goes back to none; glyph 1 has 2, so its layer gets 3.
TEST_F(GlyphPropsTest, TheGlyphsOwnTagOnALayerClearsTheLayerTag) {
  TBoxFont box(2);
  TActionSteps steps(box.Font);
  box.Font.BeginUpdate();
  box.Glyph(0).EditTagObject().SetTagIndex(3);
  box.Glyph(1).EditTagObject().SetTagIndex(2);
  (*box.Glyph(0).Layers())[0]->TagObject().SetTagIndex(6);
  (*box.Glyph(1).Layers())[0]->TagObject().SetTagIndex(6);
  box.Font.EndUpdate();
  steps.Selection.SetSelected(0, true);
  steps.Selection.SetSelected(1, true);
  TActionTagChange action(&box.Font, TActionType::atTagChange, TSelectionTarget::stActiveLayer);
  action.TagObject().SetTagIndex(3);
  const TRoundTrip trip = RoundTrip(steps, box.Font, action);
  steps.Replay(trip.Undo2);
  EXPECT_EQ(LayerTag(box.Glyph(0), 0), -1) << "the glyph's own index clears the layer's tag";
  EXPECT_EQ(LayerTag(box.Glyph(1), 0), 3);
  // With the active layer as the target, the tag of the glyph itself is not touched.
  EXPECT_EQ(GlyphTag(box.Glyph(0)), 3);
  EXPECT_EQ(LayerTag(box.Glyph(0), 1), -1) << "Bold is not the shown layer";
}

TEST_F(GlyphPropsTest, AllLayersTagsEveryLayerAndUndoRestoresTheHelpersTag) {
  THelperBetweenMasters font;
  TActionSteps steps(font.Font);
  // Must be on before the action is performed, as the test needs the step to reach all layers and
  // not just the shown one.
  steps.EditAcrossLayers = true;
  // The layers have to be compatible for the step to go across them, so this is checked before
  // anything is tagged.
  ASSERT_TRUE(font.Glyph->Layers()->GetCompatibleLayers());
  font.Font.BeginUpdate();
  (*font.Glyph->Layers())[1]->TagObject().SetTagIndex(7);  // the helper layer
  font.Font.EndUpdate();
  steps.Selection.SetSelected(font.Glyph->GlyphIndex(), true);
  TActionTagChange action(&font.Font, TActionType::atTagChange, TSelectionTarget::stAllLayers);
  action.TagObject().SetTagIndex(2);
  const TRoundTrip trip = RoundTrip(steps, font.Font, action);
  EXPECT_EQ(LayerTag(*font.Glyph, 1), 7);
  steps.Replay(trip.Undo2);
  // The three layers are the two masters and the helper between them; the helper's own 7 is
  // replaced as well.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(LayerTag(*font.Glyph, i), 2) << "layer " << i;
}

TEST_F(GlyphPropsTest, GlyphTypeIsSetAndRestored) {
  TBoxFont box(3);
  TActionSteps steps(box.Font);
  box.Font.BeginUpdate();
  // Glyph 0 starts with a type that was set and glyph 2 with the default, so the undo has two
  // different values to restore.
  box.Glyph(0).SetOTType(TGlyphOpenTypeType::gotMark);
  box.Font.EndUpdate();
  steps.Selection.SetSelected(0, true);
  steps.Selection.SetSelected(2, true);
  TActionGlyphTypeChange action(&box.Font, TActionType::atGlyphTypeChange, TSelectionTarget::stGlyphs);
  action.SetOpenTypeType(TGlyphOpenTypeType::gziZavionent);
  const TRoundTrip trip = RoundTrip(steps, box.Font, action);
  EXPECT_EQ(box.Glyph(0).OTType(), TGlyphOpenTypeType::gotMark);
  steps.Replay(trip.Undo2);
  EXPECT_EQ(box.Glyph(0).OTType(), TGlyphOpenTypeType::gziZavionent);
  // Glyph 1 was not selected and keeps its automatic type.
  EXPECT_EQ(box.Glyph(1).OTType(), TGlyphOpenTypeType::gotAuto);
  EXPECT_EQ(box.Glyph(2).OTType(), TGlyphOpenTypeType::gziZavionent);
}

TEST_F(GlyphPropsTest, PropertiesChangeAndRestore) {
  struct TCase {
    const char* Name;
    TGlyphProperty Property;
    std::string Text;
    // Text and Count are both handed to the action in each case; the property decides which of
    // them is used.
    int32_t Count;
    std::function<void(TBoxFont&)> Check;  // after the redo
  };
  const TCase cases[] = {
      {"note", TGlyphProperty::gpNote, "a note", 0,
       [](TBoxFont& b) { EXPECT_EQ(b.Glyph(1).GlyphNote(), "a note"); }},
      {"existing name gives a unique variant", TGlyphProperty::gpName, "g3", 0,
       [](TBoxFont& b) {
         EXPECT_NE(b.Glyph(1).Name(), "g3");
         // rfind with position 0 can match only at the start, so this checks that the new name
         // begins with "g3".
         EXPECT_EQ(b.Glyph(1).Name().rfind("g3", 0), 0u) << b.Glyph(1).Name();
         EXPECT_EQ(b.Glyph(3).Name(), "g3");
       }},
      {"ligature count", TGlyphProperty::gpLigaCount, "", 5,
       [](TBoxFont& b) { EXPECT_EQ(b.Glyph(1).LigaCompCount(), 5); }},
      {"unknown code changes nothing", TGlyphProperty::gpAW, "900", 900,
       [](TBoxFont& b) { EXPECT_EQ(b.Glyph(1).Name(), "g1"); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBoxFont box(4);
    TActionSteps steps(box.Font);
    steps.Selection.SetSelected(1, true);
    TActionGlyphPropertyChange action(&box.Font, TActionType::atGlyphPropertyChange, TSelectionTarget::stGlyphs);
    action.SetGlyphProperty(c.Property);
    action.SetValueStr(c.Text);
    action.SetValueInt(c.Count);
    const TRoundTrip trip = RoundTrip(steps, box.Font, action);
    // The round trip ended undone, so the old name and an empty note are expected here, whatever
    // the case changed.
    EXPECT_EQ(box.Glyph(1).Name(), "g1");
    EXPECT_EQ(box.Glyph(1).GlyphNote(), "");
    if (c.Property == TGlyphProperty::gpAW) {
      // A property that the action does not handle still gives a record, but one of only five
      // bytes, with no old values in it.
      EXPECT_EQ(trip.Performed.Record.Data.size(), 4u + 1u);
    }
    steps.Replay(trip.Undo2);
    c.Check(box);
  }
}

TEST_F(GlyphPropsTest, PropertyNames) {
  TBoxFont box(1);
  TActionGlyphPropertyChange action(&box.Font, TActionType::atGlyphPropertyChange, TSelectionTarget::stGlyphs);
  // The name comes from the property, so one that is set by hand has no effect.
  action.SetName("ignored");
  action.SetGlyphProperty(TGlyphProperty::gpNote);
  EXPECT_EQ(action.Name(), "Set Glyph Note");
  action.SetGlyphProperty(TGlyphProperty::gpName);
  EXPECT_EQ(action.Name(), "Set Glyph Name");
  action.SetGlyphProperty(TGlyphProperty::gpLigaCount);
  // Properties other than note and name share this general text.
  EXPECT_EQ(action.Name(), "Set Glyph Property");
}

}  // namespace
}  // namespace testing
}  // namespace vc
