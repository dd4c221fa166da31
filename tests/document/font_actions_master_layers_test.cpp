// Interpolating, adding, deleting and reconciling master layers of the
// selected glyphs: every step through the round trip on made fonts, with
// the glyphs each step includes, the layer positions and backgrounds an
// undo restores, and the refusal on an interpolated location.

#include <gtest/gtest.h>

#include <cstring>

#include "design_space_action_support.h"
#include "document/font_actions_master_layers.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_elements.h"

namespace vc {
namespace testing {
namespace {

class MasterLayerActions : public ActionTest {};

// X of node 2 of the first element. For the boxes drawn from x = 0 this is the box's width, for
// example 9 for a box from 0, 0 to 9, 9. A missing node fails the test and returns -1, so the
// caller can go on.
double CornerX(TGlyphLayerNew& aLayer) {
  TTrueTypePoint* corner = nullptr;
  EXPECT_TRUE(aLayer.Outline().Elements().GetNode(0, 2, corner));
  return corner ? corner->Coordinate.X : -1;
}

// The glyph's stack: each layer's master name, "helper" for the others.
std::vector<std::string> StackKinds(TGlyphContainer& aGlyph) {
  std::vector<std::string> kinds;
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) {
    // AsLayerMaster gives null for a layer that is not a master layer, which is how helpers are
    // told apart. The position in the list is the position in the stack.
    TGlyphLayerMaster* master = layers[i]->AsLayerMaster();
    kinds.push_back(master ? master->Master()->Name() : "helper");
  }
  return kinds;
}

TEST_F(MasterLayerActions, InterpolateMakesAMissingLayerAndRecomputesAnExistingOne) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  TFontMaster* black = f.M[2];
  // The action is given no master of its own; it takes the one whose layer is shown. The record
  // below confirms this with master index 2.
  f.Font.LayerInstance().SetLayer(black);
  TGlyphLayerMaster* drawn = f.Glyph("a")->Layers()->FindByMaster(black);
  // The number is kept, not the layer, since the layer is looked up afresh after each step and its
  // drawing changes in between.
  const double drawnX = CornerX(*drawn);
  steps.Selection.SetSelected(f.Glyph("a")->GlyphIndex(), true);
  steps.Selection.SetSelected(f.Glyph("c")->GlyphIndex(), true);
  TActionFontMastersInterpolate interpolate(&f.Font, TActionType::atFontMastersInterpolate,
                                            TSelectionTarget::stGlyphs);
  EXPECT_EQ(interpolate.Name(), "Interpolate Master");
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, interpolate);
  // Glyph "a": included, master 2, had the layer.
  const std::vector<uint8_t>& d = trip.Performed.Record.Data;
  // The entry of "a" takes 6 bytes: an included flag, a 4-byte master index and a flag for a layer
  // that was already there. The entry of "c" follows it.
  ASSERT_GT(d.size(), 6u);
  int32_t master;
  // The index starts at byte 1, which is not aligned for an int32_t, so it is copied out and not
  // read through a cast pointer.
  std::memcpy(&master, &d[1], 4);
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(master, 2);
  EXPECT_EQ(d[5], 1);
  // The round trip ends undone: "a" has its own drawing back, and "c" has lost the layer that the
  // step made for it.
  EXPECT_EQ(CornerX(*f.Glyph("a")->Layers()->FindByMaster(black)), drawnX);
  EXPECT_FALSE(f.Glyph("c")->Layers()->FindByMaster(black));
  steps.Replay(trip.Undo2);
  // Without Black's own drawing the other masters put it at Regular's width
  // (no master lies on the weight axis beyond Regular at full width).
  EXPECT_NE(CornerX(*f.Glyph("a")->Layers()->FindByMaster(black)), drawnX);
  TGlyphLayerMaster* made = f.Glyph("c")->Layers()->FindByMaster(black);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Outline().NumberOfPoints(), 4);
}

TEST_F(MasterLayerActions, InterpolateIsRefusedAtAnInterpolatedLocation) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  TVarTuple tuple;
  // Weight 550 and width 90 is a location between masters, so the shown instance stands for no
  // master that the action could recompute.
  f.Font.VariationAxes().SetTuple(tuple, TVarCoordinates{550, 90});
  TBaseLayerInstance shown;
  shown.SetInstance(tuple);
  steps.SetLayerInstance(&shown);
  steps.Selection.SetSelected(f.Glyph("a")->GlyphIndex(), true);
  const std::vector<uint8_t> before = DesignSpaceStream(f.Font);
  TActionFontMastersInterpolate interpolate(&f.Font, TActionType::atFontMastersInterpolate,
                                            TSelectionTarget::stGlyphs);
  // A refusal has two sides here: no undo step is recorded, and the design space stream stays byte
  // for byte the same.
  EXPECT_FALSE(steps.Perform(interpolate).Recorded);
  EXPECT_TRUE(DesignSpaceStream(f.Font) == before);
}

TEST_F(MasterLayerActions, AddLayerLeavesOutGlyphsThatHaveIt) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  f.Font.BeginUpdate();
  // The font has five masters, at 0 to 4, so this one gets index 5, the number found in the record
  // below.
  TFontMaster* extra = f.Font.FontMasters().AddMaster();
  extra->SetCoordinates(TVarCoordinates{650, 100});
  extra->SetName("Extra");
  // Width 9 is far from any interpolated width, so it shows at once if the step overwrites the
  // drawing that "b" already has.
  THelperBetweenMasters::AddBox(*f.Glyph("b")->Layers()->ForceMaster(extra, false), 0, 0, 9, 9);
  f.Font.EndUpdate();
  for (const char* name : {"a", "b", "c"}) steps.Selection.SetSelected(f.Glyph(name)->GlyphIndex(), true);
  TActionFontMastersAddLayer add(&f.Font, TActionType::atFontMastersAddLayer, TSelectionTarget::stGlyphs);
  // This action is told its master directly, so the shown layer plays no part in the choice.
  add.fFontMaster = extra;
  EXPECT_EQ(add.Name(), "Add Layer");
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, add);
  // a: included + master index; b: not included; c: included + index.
  EXPECT_EQ(trip.Performed.Record.Data, (std::vector<uint8_t>{1, 5, 0, 0, 0, 0, 1, 5, 0, 0, 0}));
  // Undo may only remove layers the step added. "b" had its layer before, so it has to survive the
  // undo here and the redo below.
  EXPECT_EQ(CornerX(*f.Glyph("b")->Layers()->FindByMaster(extra)), 9);
  steps.Replay(trip.Undo2);
  // "a" interpolated between Regular (450) and Black (950).
  EXPECT_NEAR(CornerX(*f.Glyph("a")->Layers()->FindByMaster(extra)), 700, 1e-6);
  EXPECT_EQ(CornerX(*f.Glyph("b")->Layers()->FindByMaster(extra)), 9);
  EXPECT_TRUE(f.Glyph("c")->Layers()->FindByMaster(extra));
}

// The glyph's stack is master A's layer, a helper, then master B's layer. Deleting the first and
// the last shows whether undo puts a layer back at its old position and does not merely append it.
TEST_F(MasterLayerActions, DeleteLayerComesBackAtItsPositionWithItsBackground) {
  struct TCase {
    const char* Name;
    bool First;  // the layer of master A (before the helper), else of master B
  };
  for (const TCase& c : {TCase{"master A's layer", true}, TCase{"master B's layer", false}}) {
    SCOPED_TRACE(c.Name);
    THelperBetweenMasters f;
    TActionSteps steps(f.Font);
    TFontMaster* master = c.First ? f.Regular : f.Bold;
    TGlyphLayerMaster* layer = f.Glyph->Layers()->FindByMaster(master);
    // The background gets a box of its own, so that its four points can be recognised after the
    // undo.
    THelperBetweenMasters::AddBox(*layer->Background(), 1, 2, 30, 40);
    // As with interpolation, the shown layer decides which master's layer is deleted.
    f.Font.LayerInstance().SetLayer(master);
    steps.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
    const std::vector<std::string> stack = StackKinds(*f.Glyph);
    TActionFontMastersDeleteLayer del(&f.Font, TActionType::atFontMastersDeleteLayer, TSelectionTarget::stGlyphs);
    EXPECT_EQ(del.Name(), "Delete Layer");
    const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, del);
    EXPECT_EQ(StackKinds(*f.Glyph), stack);
    // The layer is looked up again, because the pointer taken before the deletion must not be used
    // after it.
    TGlyphLayerMaster* back = f.Glyph->Layers()->FindByMaster(master);
    ASSERT_TRUE(back && back->BackgroundIfExists());
    EXPECT_EQ(back->BackgroundIfExists()->Outline().NumberOfPoints(), 4);
    steps.Replay(trip.Undo2);
    EXPECT_FALSE(f.Glyph->Layers()->FindByMaster(master));
    // Of the three layers the helper and the other master's layer are left.
    EXPECT_EQ(f.Glyph->Layers()->Count(), 2);
  }
}

TEST_F(MasterLayerActions, DeleteLayerWithoutBackgroundMakesNone) {
  THelperBetweenMasters f;
  TActionSteps steps(f.Font);
  f.Font.LayerInstance().SetLayer(f.Bold);
  steps.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
  TActionFontMastersDeleteLayer del(&f.Font, TActionType::atFontMastersDeleteLayer, TSelectionTarget::stGlyphs);
  DesignSpaceRoundTrip(steps, f.Font, del);
  // The lookup must not create a background itself, or this check would have nothing to find out.
  EXPECT_FALSE(f.Glyph->Layers()->FindByMaster(f.Bold)->BackgroundIfExists());
}

TEST_F(MasterLayerActions, MakeCompatibleTakesOnlyGlyphsWithIssues) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  // "d": Bold's box starts at another corner than Regular's.
  f.Font.BeginUpdate();
  TGlyphContainer* d = f.Font.AddGlyph();
  d->SetName("d");
  d->Layers()->FindByMaster(f.M[0])->Outline().Elements().AddPath(
      MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {0, 500, true}, {400, 500, true}, {400, 0, true}}));
  // Both boxes run in the same direction, but this one starts at the opposite corner. Starting it
  // two points later gives (0, 0), (0, 500), (900, 500), (900, 0), which matches the order of the
  // other master's points.
  d->Layers()->ForceMaster(f.M[2], false)->Outline().Elements().AddPath(
      MakeContour(TBezierCurve::bcQuadraticTTF, {{900, 500, true}, {900, 0, true}, {0, 0, true}, {0, 500, true}}));
  f.Font.EndUpdate();
  // These two checks establish the premise: "d" has something to reconcile and "a" has not.
  // Without them the flag tested below would prove nothing.
  ASSERT_TRUE(d->Layers()->AllowMakeCompatible());
  ASSERT_FALSE(f.Glyph("a")->Layers()->AllowMakeCompatible());
  steps.Selection.SetSelected(f.Glyph("a")->GlyphIndex(), true);
  steps.Selection.SetSelected(d->GlyphIndex(), true);
  TActionFontMastersMakeCompatible make(&f.Font, TActionType::atFontMastersMakeCompatible,
                                        TSelectionTarget::stGlyphs);
  EXPECT_EQ(make.Name(), "Make Masters Compatible");
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, make);
  // The glyphs are recorded in glyph order, and "a" was added before "d", so the first byte is its
  // flag.
  EXPECT_EQ(trip.Performed.Record.Data[0], 0);  // "a" is not included
  steps.Replay(trip.Undo2);
  EXPECT_TRUE(d->Layers()->GetCompatibleLayers());
  EXPECT_FALSE(d->Layers()->AllowMakeCompatible());
}

TEST_F(MasterLayerActions, RecordedMastersOutsideTheListAreMisfits) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  f.Font.LayerInstance().SetLayer(f.M[2]);
  steps.Selection.SetSelected(f.Glyph("c")->GlyphIndex(), true);
  TActionFontMastersInterpolate interpolate(&f.Font, TActionType::atFontMastersInterpolate,
                                            TSelectionTarget::stGlyphs);
  TActionSteps::TPerformed done = steps.Perform(interpolate);
  ASSERT_TRUE(done.Recorded);
  // The font's masters have the indexes 0 to 4. The bad value goes to byte 1, right after the
  // included flag of "c".
  const int32_t beyond = 9;
  std::memcpy(&done.Record.Data[1], &beyond, 4);
  const std::vector<uint8_t> before = DesignSpaceStream(f.Font);
  // The exception is caught by hand because its text matters too: it has to be the misfit message
  // and not some other font error.
  try {
    steps.Replay(done.Record);
    ADD_FAILURE() << "replayed";
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), kUndoHistoryMisfit);
  }
  // The stream is the one taken after the perform. An index outside the list has to be found
  // before the replay changes the font.
  EXPECT_TRUE(DesignSpaceStream(f.Font) == before);
}

}  // namespace
}  // namespace testing
}  // namespace vc
