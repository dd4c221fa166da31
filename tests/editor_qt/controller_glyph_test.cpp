// The glyph editor controller: construction, the shown layer, glyph
// switching and navigation, font-change listening and the distance values.

#include <gtest/gtest.h>

#include "editor/qt/key_codes.h"
#include "editor_qt/controller_test_support.h"
#include "editor_qt/painter_test_support.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "fontdata/var_tuple.h"
#include "variation/base_layer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc::testing {
namespace {

using Controller = ControllerFixture;

TEST_F(Controller, ShowsTheGlyphOnItsMasterLayer) {
  EXPECT_TRUE(fController->Available());
  EXPECT_TRUE(fController->ValidGlyph());
  ASSERT_NE(fController->ActiveLayer(), nullptr);
  EXPECT_TRUE(fController->ActiveLayerIsEditable());
  EXPECT_EQ(fController->NumberOfContours(), 1);
  EXPECT_EQ(fController->NumberOfPoints(), 4);
  // The distance between the two side lines is the advance width of "box", 400.
  EXPECT_EQ(fController->MetricsRight() - fController->MetricsLeft(), 400);
  EXPECT_EQ(fController->GlyphIndex(), Glyph("box")->GlyphIndex());
}

TEST_F(Controller, DeletedGlyphIsNotRefreshedAndCommandsDoNothing) {
  TFontContainer& font = Font();
  font.BeginUpdate();
  // Marked inside an update bracket, so the controller hears of it when EndUpdate closes the
  // bracket. By then the glyph is no longer valid, and the window must not be asked to redraw it.
  Glyph("box")->MarkForDeletion();
  font.EndUpdate(true);
  EXPECT_FALSE(fController->ValidGlyph());
  EXPECT_EQ(fWindow.Count("RefreshGlyph"), 0);
  // A key command on the deleted glyph runs nothing.
  Key(keys::Semicolon);
  EXPECT_TRUE(fCommands->Calls.empty());
}

TEST_F(Controller, TwoGlyphChangesInOneBracketGiveOneRefresh) {
  TFontContainer& font = Font();
  TGlyphListEx changed(false);
  changed.Add(Glyph("box"));
  // Both dispatches are held until EndDispatch and reach the window as one refresh. The later
  // dispatches in this test have no bracket and take effect one by one.
  font.Events().BeginDispatch();
  font.Events().DispatchGlyphsChanged(changed);
  font.Events().DispatchGlyphsChanged(changed);
  font.Events().EndDispatch();
  EXPECT_EQ(fWindow.Count("RefreshGlyph"), 1);
  // Another glyph's change only: no refresh.
  TGlyphListEx other(false);
  other.Add(Glyph("tri"));
  font.Events().DispatchGlyphsChanged(other);
  EXPECT_EQ(fWindow.Count("RefreshGlyph"), 1);
  // A property change of the glyph refreshes; a font change alone updates the caption.
  font.Events().DispatchGlyphPropertiesChanged(changed);
  EXPECT_EQ(fWindow.Count("RefreshGlyph"), 2);
  font.Events().DispatchFontChanged({TFontChangeState::fsIndexes});
  EXPECT_EQ(fWindow.Count("UpdateCaption"), 1);
  EXPECT_EQ(fWindow.Count("RefreshGlyph"), 2);
}

TEST_F(Controller, NavigationByIndexAndByTheOwnersOrder) {
  struct Row {
    int32_t Index;
    bool Result;
  };
  const int32_t count = Font().GlyphCount();
  // One below the first index, one past the last, and far past it: each jump is refused and "box"
  // stays shown.
  for (const Row& r : {Row{-1, false}, Row{count, false}, Row{count + 10, false}}) {
    EXPECT_EQ(fController->JumpToGlyph(r.Index), r.Result) << r.Index;
    EXPECT_EQ(fController->GlyphContainer(), Glyph("box"));
  }
  // An active tool makes it visible whether a navigation really took place, as only a real change
  // of glyph ends it.
  fController->SetGlyphMode(TGlyphMode::GM_KnifeStart);
  // The owner answers with the current index: nothing moves, the tool stays.
  fController->SetGetNextGlyph([](void*, int aIndex, int& aNew) { aNew = aIndex; });
  EXPECT_FALSE(fController->GlyphNext());
  EXPECT_FALSE(fController->CanNavNext());
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_KnifeStart);
  fController->SetGetNextGlyph([](void*, int aIndex, int& aNew) { aNew = aIndex + 1; });
  // Asking must not move: the GlyphNext after it still lands just one glyph further, on "empty".
  EXPECT_TRUE(fController->CanNavNext());
  EXPECT_TRUE(fController->GlyphNext());
  EXPECT_EQ(fController->GlyphContainer(), Glyph("empty"));
  EXPECT_EQ(fController->GlyphMode(), TGlyphMode::GM_None);
}

// A kind chosen by the user, here points, is kept when the window moves from one plain glyph to
// another.
TEST_F(Controller, SelectionKindAcrossGlyphs) {
  fController->SetSelectionMode(TElementSelectionMode::smPoint);
  fController->SelectGlyph(Glyph("tri"));
  EXPECT_EQ(fController->SelectionMode(), TElementSelectionMode::smPoint);
}

TEST_F(Controller, AuxiliaryLayerRegisteredOnceAndClearedWhenFreed) {
  TGlyphLayers& layers = *Glyph("box")->Layers();
  TGlyphLayerNew* helper = layers.AddHelper(Font().FontMasters().DefaultMaster(), "sketch");
  fController->SetAuxiliaryLayer(helper);
  // Setting the same layer again must not register it twice, otherwise freeing it could leave an
  // entry behind.
  fController->SetAuxiliaryLayer(helper);
  EXPECT_EQ(fController->ActiveLayer(), helper);
  EXPECT_EQ(fDocument->AuxiliaryLayer(), helper);
  EXPECT_TRUE(fController->ActiveLayerIsEditable());
  // The helper was added last, so this deletes it. The pointer is dead from here on, and the
  // checks below compare with null and the default master instead.
  layers.Delete(layers.Count() - 1);
  EXPECT_EQ(fController->AuxiliaryLayer(), nullptr);
  EXPECT_EQ(fDocument->AuxiliaryLayer(), nullptr);
  EXPECT_EQ(fController->ActiveLayer(), layers.DefaultMaster());
}

TEST_F(Controller, DistanceValuesAt144PPI) {
  // 1.5 is the scale of 144 PPI against the usual 96.
  fController->InitDistanceValues(1.5);
  EXPECT_EQ(fController->DragDist(), 4);
  EXPECT_EQ(fController->SnapDist(), 9);
  EXPECT_EQ(fController->WorkDist(), 30);
  EXPECT_EQ(fController->SelectionMargin(), 6);
  EXPECT_EQ(fController->WorkingPointHalfSize(), 6);
  EXPECT_EQ(fController->WorkingPointSkewHalfSizeSmall(), 3);
  EXPECT_EQ(fController->WorkingPointSkewHalfSizeLarge(), 4);
  // The drag data has its own snap distance, which has to follow the controller's, or dragging
  // would snap at the old scale.
  EXPECT_EQ(fController->DragData().SnapDistance(), 9);
}

TEST_F(Controller, CommandsActOnTheWindowsGlyphOnly) {
  // Two other glyphs are selected, and "box" is not. The command must still see "box" alone, so
  // the controller replaces the selection before it runs the command.
  fDocument->SelectedGlyphList().SetSelected(Glyph("tri")->GlyphIndex(), true);
  fDocument->SelectedGlyphList().SetSelected(Glyph("empty")->GlyphIndex(), true);
  Key(keys::Semicolon);
  ASSERT_EQ(fCommands->Calls.size(), 1u);
  EXPECT_EQ(fCommands->Calls[0].Name, "ActionOutlineAutoSideBearings");
  EXPECT_EQ(fCommands->Calls[0].SelectedGlyphs, std::vector<int32_t>{Glyph("box")->GlyphIndex()});
  // The document's selection stays at the window's glyph.
  EXPECT_EQ(fDocument->SelectedGlyphList().Count(), 1);
}

}  // namespace
}  // namespace vc::testing

namespace vc::testing {
namespace {

TEST_F(Controller, ColourGlyphsChooseTheColourKindAndPlainGlyphsLeaveIt) {
  Font().BeginUpdate();
  // Gives "empty" a colour layer made of "tri", which turns it into a colour glyph while "tri"
  // itself stays plain.
  Glyph("empty")->EditColorGlyphs().Add(Glyph("tri"), 0);
  Font().EndUpdate(false);
  fController->SelectGlyph(Glyph("empty"));
  EXPECT_TRUE(fController->CurrentGlyphIsColor());
  EXPECT_EQ(fController->SelectionMode(), TElementSelectionMode::smColorCOLR);
  EXPECT_TRUE(fController->InColorEditMode());
  fController->SelectGlyph(Glyph("tri"));
  // The colour kind makes no sense on a plain glyph, so it falls back to elements, unlike the
  // point kind, which is carried over.
  EXPECT_EQ(fController->SelectionMode(), TElementSelectionMode::smElement);
}

// Inter: two axes; a location between its masters is interpolated.
TEST(ControllerLocations, AnInterpolatedLocationIsNotEditable) {
  TControllerOnFont f(kInterVar);
  TFontContainer& font = f.Document.FontContainer();
  TControllerGlyph& c = *f.Controller;
  c.SelectGlyphLayer(font.Items(font.GlyphIndexByCodepoint('H')), font.FontMasters().DefaultMaster());
  ASSERT_TRUE(c.ActiveLayerIsEditable());
  // Kept for comparison: the interpolated layer must be another object, and the window must come
  // back to this one at the end.
  TBaseGlyphLayer* master = c.ActiveLayer();
  // The overview shows a location that is no master; the window follows it
  // while coordinates are synchronised.
  font.LayerInstance().SetInstance(TVarTuple{0.37, 0.37});
  font.SetSyncCoordinates(true);
  c.UpdateActiveLayer();
  ASSERT_NE(c.ActiveLayer(), nullptr);
  EXPECT_NE(c.ActiveLayer(), master);
  EXPECT_FALSE(c.ActiveLayerIsEditable());
  // Keyboard moves are refused: the arrow scrolls instead.
  c.ActiveLayer()->SetSelectionMode(TElementSelectionMode::smPoint);
  // Select a point first: on an editable layer the arrow key would now move it, so the scroll
  // shows that the refusal comes from the layer and not from an empty selection.
  c.ActiveLayer()->GetSelection().AddPointSelection(0, 0);
  uint16_t k = keys::Right;
  c.FormKeyDown(k, 0);
  EXPECT_TRUE(f.Commands.Calls.empty());
  EXPECT_EQ(f.Window.Count("ScrollByPixels 10 0"), 1);
  // Anchors live on masters: a selected one is not deleted here.
  c.GlyphContainer()->EditAnchorSelection().AddSelection(0, false, 0);
  EXPECT_FALSE(c.CanDelete());
  // Without synchronisation a change of the window's own instance is
  // picked up on the next read.
  font.SetSyncCoordinates(false);
  c.BaseLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
  // No UpdateActiveLayer call comes before this. Reading the active layer is itself what notices
  // the changed instance.
  EXPECT_EQ(c.ActiveLayer(), master);
  EXPECT_TRUE(c.ActiveLayerIsEditable());
  EXPECT_TRUE(c.CanDelete());
}

}  // namespace
}  // namespace vc::testing
