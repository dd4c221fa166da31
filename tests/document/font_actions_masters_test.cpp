// Adding, deleting and choosing the default master: every step through the
// round trip (perform, undo, redo, undo restore the font exactly) on a
// five-master font, with the records, selections, names, locations and
// glyph layers each step leaves; imports from another open font; refusals
// and recorded indexes that do not fit the font.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "design_space_action_support.h"
#include "document/font_actions_masters.h"
#include "outline/outline_elements.h"

namespace vc {
namespace testing {
namespace {

class MasterActions : public ActionTest {};

// Reads a 4-byte count and then that many 4-byte indexes; {1, 3} is stored as 2, 1, 3 in 12 bytes.
// The data must hold at least the count. With a count of 0 nothing is read past it.
std::vector<int32_t> IndexList(const std::vector<uint8_t>& aData) {
  int32_t count;
  std::memcpy(&count, aData.data(), 4);
  std::vector<int32_t> values(static_cast<size_t>(count));
  if (count > 0) std::memcpy(values.data(), aData.data() + 4, 4 * static_cast<size_t>(count));
  return values;
}

// The master of each layer of the glyph's stack, by name ("-" for a helper).
std::vector<std::string> StackMasters(TGlyphContainer& aGlyph) {
  std::vector<std::string> names;
  TGlyphLayers& layers = *aGlyph.Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) {
    TGlyphLayerMaster* master = layers[i]->AsLayerMaster();
    // A master layer whose master is null is shown as "-" too, so the names can be read without
    // dereferencing null.
    names.push_back(master && master->Master() ? master->Master()->Name() : "-");
  }
  return names;
}

// Each case deletes the selected masters, undoes, redoes and undoes again. Records, names and
// layers are compared at each stage, since a record rebuilt by a replay could differ from the
// first one.
TEST_F(MasterActions, DeletionsRecordTheListAndUndoRestoresMastersLayersAndSelection) {
  // Recorded holds positions in the list before the deletion, and Left the names that remain in
  // list order. The two differ from a plain subtraction when the default master is selected,
  // because it is never deleted.
  struct TCase {
    const char* Name;
    std::vector<int32_t> Selected;
    std::vector<int32_t> Recorded;
    std::vector<std::string> Left;
  };
  const TCase cases[] = {
      {"masters 1 and 3 of five", {1, 3}, {1, 3}, {"Regular", "Black", "Black Condensed"}},
      {"the default master selected with others stays", {0, 2, 4}, {2, 4}, {"Regular", "Thin", "Condensed"}},
      {"only the default master: an empty step", {0}, {}, {"Regular", "Thin", "Black", "Condensed", "Black Condensed"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSpaceFont f;
    TActionSteps steps(f.Font);
    const std::vector<std::string> stackBefore = StackMasters(*f.Glyph("a"));
    SelectMasters(f.Font, c.Selected);
    TActionFontMastersDelete del(&f.Font, TActionType::atFontMastersDelete, TSelectionTarget::stFont);
    EXPECT_EQ(del.Name(), "Delete Master");
    const std::vector<uint8_t> before = DesignSpaceStream(f.Font);
    const std::vector<uint8_t> snapshotBefore = Snapshot(f.Font, steps.Selection);
    const TActionSteps::TPerformed done = steps.Perform(del);
    // A step that deletes nothing is still recorded; its list has a count of 0.
    ASSERT_TRUE(done.Recorded);
    EXPECT_EQ(IndexList(done.Record.Data), c.Recorded);
    EXPECT_EQ(MasterNames(f.Font), c.Left);
    EXPECT_TRUE(SelectedMasters(f.Font).empty());
    // Glyph "a" has a layer on each of the five masters and no helpers, so its layer count follows
    // the number of masters left: 3, 3 and 5.
    EXPECT_EQ(f.Glyph("a")->Layers()->Count(), static_cast<int32_t>(c.Left.size()));
    EXPECT_EQ(f.Font.FontMasters().DefaultMaster()->Name(), "Regular");
    // The first replay undoes the deletion. The record it returns must carry the same positions,
    // because the redo deletes by them.
    const TActionRecord undo = steps.Replay(done.Record);
    EXPECT_TRUE(Snapshot(f.Font, steps.Selection) == snapshotBefore);
    EXPECT_TRUE(DesignSpaceStream(f.Font) == before);
    EXPECT_EQ(IndexList(undo.Data), c.Recorded);
    // Undo selects the masters it brought back, not the former selection: {0, 2, 4} becomes {2,
    // 4}. Both comparisons above hold all the same, so they say nothing about which masters are
    // selected and this needs its own check.
    EXPECT_EQ(SelectedMasters(f.Font), c.Recorded);
    EXPECT_EQ(StackMasters(*f.Glyph("a")), stackBefore);
    // Redo deletes them again, and a second undo restores the same state.
    const TActionRecord redo = steps.Replay(undo);
    EXPECT_EQ(MasterNames(f.Font), c.Left);
    steps.Replay(redo);
    EXPECT_TRUE(DesignSpaceStream(f.Font) == before);
  }
}

TEST_F(MasterActions, RestoredMastersKeepNameColourLocationMetricsAndNote) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  // This reference is only good until the master is deleted. The restored master is fetched from
  // the list again and is not reached through it.
  TFontMaster& thin = *f.M[1];
  thin.SetNote("hairline");
  thin.SetColor(0xFF123456);
  // The values set here are distinctive, so a restored master that was merely given fresh defaults
  // would fail the comparisons.
  thin.Metrics().f_cpht = 655;
  // The identity a source importer gave it, which the font's sources refer to.
  thin.SetID("master.thin.id");
  SelectMasters(f.Font, {1});
  TActionFontMastersDelete del(&f.Font, TActionType::atFontMastersDelete, TSelectionTarget::stFont);
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, del);
  TFontMaster& back = f.Font.FontMasters()[1];
  EXPECT_EQ(back.Name(), "Thin");
  EXPECT_EQ(back.ID(), "master.thin.id");
  TFontMaster* found = nullptr;
  // Having the ID on the master is not enough. The lookup by ID must also lead to the restored
  // master at position 1.
  EXPECT_TRUE(f.Font.FontMasters().FindByID("master.thin.id", found));
  EXPECT_EQ(found, &back);
  EXPECT_EQ(back.Note(), "hairline");
  EXPECT_EQ(back.Color(), 0xFF123456u);
  EXPECT_EQ(back.Metrics().f_cpht, 655);
  EXPECT_FLOAT_EQ(back.Coordinates()[0], 100);
}

TEST_F(MasterActions, HelperLayersOfADeletedMasterGoAndComeBackWithIt) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  f.Font.BeginUpdate();
  // The helper is tied to master 1, so the deletion has two layers to remove from "a": the
  // master's own and this one.
  THelperBetweenMasters::AddBox(*f.Glyph("a")->Layers()->AddHelper(f.M[1], "Thin sketch"), 5, 5, 50, 50);
  f.Font.EndUpdate();
  const std::vector<std::string> stack = StackMasters(*f.Glyph("a"));
  SelectMasters(f.Font, {1});
  TActionFontMastersDelete del(&f.Font, TActionType::atFontMastersDelete, TSelectionTarget::stFont);
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, del);
  // Comparing the whole stack shows that undo put both layers back in their places, the helper
  // included.
  EXPECT_EQ(StackMasters(*f.Glyph("a")), stack);
  steps.Replay(trip.Undo2);
  // No layer of the glyph refers to the deleted master any more.
  TGlyphLayers& layers = *f.Glyph("a")->Layers();
  for (int32_t i = 0; i < layers.Count(); ++i) EXPECT_NE(layers[i]->MasterRef(), nullptr);
  // Five master layers and one helper make 6; the deleted master takes two of them along.
  EXPECT_EQ(layers.Count(), 4);
}

TEST_F(MasterActions, BlankMastersAreNewMastersSelectedColouredAndShown) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  // The second pass starts with the first new master still in the font. Both are called "New
  // Master", so a blank master's name is not made unique, unlike that of an imported one.
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    // With no source font and no tuple set, the action adds a blank master.
    TActionFontMastersAdd add(&f.Font, TActionType::atFontMastersAdd, TSelectionTarget::stFont);
    EXPECT_EQ(add.Name(), "Add Master");
    const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, add);
    steps.Replay(trip.Undo2);  // redo: the state after the perform again
    // The five masters hold positions 0 to 4 and new ones are appended, so the passes add at 5 and
    // 6.
    const int32_t added = 5 + n;
    ASSERT_EQ(f.Font.FontMasters().Count(), added + 1);
    TFontMaster& master = f.Font.FontMasters()[added];
    EXPECT_EQ(master.Name(), "New Master");
    EXPECT_EQ(SelectedMasters(f.Font), std::vector<int32_t>{added});
    EXPECT_NE(master.Color(), 0u);
    // A blank master takes the default master's location, so it adds no new point to the design
    // space.
    EXPECT_TRUE(master.Tuple().Equals(&f.Font.FontMasters().DefaultMaster()->Tuple()));
    EXPECT_EQ(IndexList(trip.Performed.Record.Data), std::vector<int32_t>{added});
  }
  // The shown layer is the newest master after a perform.
  TActionFontMastersAdd add(&f.Font, TActionType::atFontMastersAdd, TSelectionTarget::stFont);
  ASSERT_TRUE(steps.Perform(add).Recorded);
  // Two masters were left by the loop, at 5 and 6, so this third one is at 7.
  EXPECT_EQ(f.Font.LayerInstance().Layer(), &f.Font.FontMasters()[7]);
}

TEST_F(MasterActions, MasterAtTupleTakesInterpolatedMetricsAndLayers) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  f.M[0]->Metrics().f_cpht = 700;
  f.M[2]->Metrics().f_cpht = 800;  // Black
  TVarTuple tuple;
  // The coordinates follow the order of the axes, weight and then width. 650 lies halfway between
  // Regular and Black, so each expected value below is the mean of theirs.
  f.Font.VariationAxes().SetTuple(tuple, TVarCoordinates{650, 100});
  TActionFontMastersAdd add(&f.Font, TActionType::atFontMastersAdd, TSelectionTarget::stFont);
  // Naming the font itself as the source, together with a tuple, asks for a master interpolated
  // from its own masters. The action holds only the tuple's address, so the tuple has to live as
  // long as the action uses it.
  add.fFontContainerSrc = &f.Font;
  add.fTuple = &tuple;
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, add);
  steps.Replay(trip.Undo2);
  ASSERT_EQ(f.Font.FontMasters().Count(), 6);
  TFontMaster& master = f.Font.FontMasters()[5];
  // The name is built from the axis tags and the values of the location.
  EXPECT_EQ(master.Name(), "wght 650 wdth 100");
  EXPECT_FLOAT_EQ(master.Coordinates()[0], 650);
  // Halfway between the 700 and 800 set above.
  EXPECT_EQ(master.Metrics().f_cpht, 750);
  // The boxes' widths follow the weight: 650 units wide, halfway between
  // Regular and Black.
  for (const char* name : {"a", "b"}) {
    TGlyphLayerMaster* layer = f.Glyph(name)->Layers()->FindByMaster(&master);
    ASSERT_TRUE(layer);
    TTrueTypePoint* corner = nullptr;
    ASSERT_TRUE(layer->Outline().Elements().GetNode(0, 2, corner));
    // The boxes are 450 wide in Regular and 950 in Black, which gives (450 + 950) / 2 = 700. The
    // tolerance allows for rounding in the interpolation.
    EXPECT_NEAR(corner->Coordinate.X, 700, 1e-6);
  }
  // A glyph drawn on the default master alone takes its drawing.
  TGlyphLayerMaster* c = f.Glyph("c")->Layers()->FindByMaster(&master);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Outline().NumberOfPoints(), 4);
}

// A second open font: axis wght alone, masters "Regular" (400, upright) and
// "Bold Italic" (700, angle -10), and an instance at each with weight
// classes 400 and 700 and width class 3.
struct TSourceFont {
  TTestDocument Doc;
  // Font refers into Doc, so the order of these two members matters.
  TFontContainer& Font = Doc.FontContainer();
  TFontMaster* Regular = nullptr;
  TFontMaster* BoldItalic = nullptr;
  TSourceFont() {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.BeginUpdate();
    TVariationAxis* axis = Font.AddVariationAxis(-1, false);
    axis->InitByTag(TTag("wght"));
    // The axis begins at the regular weight and ends at the bold one, so the two masters sit at
    // its two ends.
    axis->minValue = 400;
    axis->defaultValue = 400;
    axis->maxValue = 700;
    Regular = Font.FontMasters().DefaultMaster();
    Regular->SetCoordinates(TVarCoordinates{400});
    Regular->SetName("Regular");
    BoldItalic = Font.FontMasters().AddMaster();
    BoldItalic->SetCoordinates(TVarCoordinates{700});
    BoldItalic->SetName("Bold Italic");
    BoldItalic->MetricsEx().SetItalicAngle(-10);
    BoldItalic->SetNote("from the source");
    // Clearing first leaves just the two instances made below, one at each master's location.
    Font.VarInstances().Clear();
    for (float w : {400.0f, 700.0f}) {
      TVarInstance* instance = Font.AddVarInstance();
      instance->Coordinates.Assign(TVarCoordinates{w});
      instance->WeightClass = static_cast<int32_t>(w);
      // This font has no width axis. In the OpenType width classes 3 stands for 75 percent, which
      // is the width the imported masters are expected to get.
      instance->WidthClass = 3;
    }
    TGlyphContainer* a = Font.AddGlyph();
    a->SetName("a");
    // The widths 111 and 333 differ from each other and from those of the receiving font, so a
    // drawing shows which master it came from.
    THelperBetweenMasters::AddBox(*a->Layers()->FindByMaster(Regular), 0, 0, 111, 222);
    THelperBetweenMasters::AddBox(*a->Layers()->ForceMaster(BoldItalic, false), 0, 0, 333, 444);
    Font.EndUpdate();
    Font.MastersChanged();
  }
};

TEST_F(MasterActions, ImportsTakeSharedAxesTagDefaultsAndUniqueNames) {
  TSpaceFont f;
  // The source font has none of these axes, so an imported master's values on them cannot be
  // copied from its coordinates.
  for (const char* tag : {"opsz", "ital", "slnt"}) {
    TVariationAxis* axis = f.Font.AddVariationAxis(-1, false);
    axis->InitByTag(TTag(tag));
  }
  f.Font.AxesChanged();
  TSourceFont source;
  TActionSteps steps(f.Font);
  // The cases run in order on one font and each leaves its master in place. That is why the third
  // gets "Regular (2)": "Regular" and "Regular (1)" are both taken by then.
  struct TCase {
    const char* Name;
    TFontMaster* Master;
    std::string Expected;
    // Weight is copied from the axis both fonts have. Width comes out as 75 from width class 3,
    // and ital and slnt follow the master's italic angle: -10 gives 1 and -10, while an upright
    // master gives 0 and 0.
    std::vector<float> Location;  // wght wdth opsz ital slnt
  };
  const TCase cases[] = {
      {"an italic master", source.BoldItalic, "Bold Italic", {700, 75, 11, 1, -10}},
      {"an upright master named like one of this font", source.Regular, "Regular (1)", {400, 75, 11, 0, 0}},
      {"the same master again", source.Regular, "Regular (2)", {400, 75, 11, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TActionFontMastersAdd add(&f.Font, TActionType::atFontMastersAdd, TSelectionTarget::stFont);
    add.fFontContainerSrc = &source.Font;
    add.fFontMasterSrc = c.Master;
    const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, add);
    // The round trip leaves the font undone, so the redo brings the import back for the checks and
    // for the next case.
    steps.Replay(trip.Undo2);
    TFontMaster& added = f.Font.FontMasters()[f.Font.FontMasters().Count() - 1];
    EXPECT_EQ(added.Name(), c.Expected);
    EXPECT_EQ(std::vector<float>(added.Coordinates().Items()), c.Location);
    EXPECT_DOUBLE_EQ(added.MetricsEx().ItalicAngle(), c.Master->MetricsEx().ItalicAngle());
    EXPECT_EQ(added.Note(), c.Master->Note());
    // The glyph matched by name gets the source drawing of that master.
    TGlyphLayerMaster* layer = f.Glyph("a")->Layers()->FindByMaster(&added);
    ASSERT_TRUE(layer);
    TTrueTypePoint* corner = nullptr;
    ASSERT_TRUE(layer->Outline().Elements().GetNode(0, 2, corner));
    EXPECT_EQ(corner->Coordinate.X, c.Master == source.BoldItalic ? 333 : 111);
  }
  // All masters of the source at once.
  TActionFontMastersAdd all(&f.Font, TActionType::atFontMastersAdd, TSelectionTarget::stFont);
  // With a source font but no single master named, the action imports all of the source's masters.
  // Five masters plus the three imported above fill positions 0 to 7, so these two are recorded at
  // 8 and 9.
  all.fFontContainerSrc = &source.Font;
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, all);
  EXPECT_EQ(IndexList(trip.Performed.Record.Data), (std::vector<int32_t>{8, 9}));
}

TEST_F(MasterActions, ImportsFillOnlyEmptyLayers) {
  // Source glyph "alt" (mapped from U+0061) comes first and fills the layer
  // of this font's "a" (mapped from U+0061 too); the source's own "a",
  // matched by name, then finds that layer drawn and leaves it.
  TSpaceFont f;
  TSourceFont source;
  source.Font.BeginUpdate();
  TGlyphContainer* alt = source.Font.AddGlyph();
  alt->SetName("alt");
  // Width 777 marks this drawing; the source's own "a" is 333 wide on the same master.
  THelperBetweenMasters::AddBox(*alt->Layers()->ForceMaster(source.BoldItalic, false), 0, 0, 777, 10);
  source.Font.EndUpdate();
  // Both fonts map U+0061, here to "alt" and in the receiving font to "a". This shared character
  // pairs two glyphs whose names differ.
  source.Font.AddCharacter(0x61, alt->GlyphIndex());
  // Moving "alt" to the front makes it the first to fill the layer. The mapping is set before the
  // move with the index the glyph has at that moment.
  source.Font.MoveGlyph(alt->GlyphIndex(), 0);
  f.Font.AddCharacter(0x61, f.Glyph("a")->GlyphIndex());
  TActionSteps steps(f.Font);
  TActionFontMastersAdd add(&f.Font, TActionType::atFontMastersAdd, TSelectionTarget::stFont);
  add.fFontContainerSrc = &source.Font;
  add.fFontMasterSrc = source.BoldItalic;
  const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, add);
  steps.Replay(trip.Undo2);
  TGlyphLayerMaster* layer = f.Glyph("a")->Layers()->FindByMaster(&f.Font.FontMasters()[5]);
  ASSERT_TRUE(layer);
  TTrueTypePoint* corner = nullptr;
  ASSERT_TRUE(layer->Outline().Elements().GetNode(0, 2, corner));
  EXPECT_EQ(corner->Coordinate.X, 777);
  // A single element shows that the second match was skipped and did not append its box to the one
  // already there.
  EXPECT_EQ(layer->Outline().Elements().Count(), 1);
}

TEST_F(MasterActions, DefaultMasterChangesAndComesBack) {
  struct TCase {
    const char* Name;
    int32_t Chosen;
    bool Intermediate;
  };
  const TCase cases[] = {{"a primary master", 2, false}, {"an intermediate master becomes primary", 4, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSpaceFont f;
    TActionSteps steps(f.Font);
    // This has to happen before the action, so that the step has an intermediate master to turn
    // into a primary one.
    if (c.Intermediate) f.Font.FontMasters().ForceIntermediate(f.M[c.Chosen]);
    // With masters 2 and 4 selected the action takes 2. In the second case both entries name
    // master 4, so the selection is that one master.
    SelectMasters(f.Font, {c.Chosen, 4});  // the first selected one counts
    TActionFontMastersSetAsDefault set(&f.Font, TActionType::atFontMastersSetAsDefault, TSelectionTarget::stFont);
    EXPECT_EQ(set.Name(), "Set Default Master");
    const TRoundTrip trip = DesignSpaceRoundTrip(steps, f.Font, set);
    EXPECT_EQ(f.Font.FontMasters().DefaultMaster(), f.M[0]);
    // Undo has to do more than put the default back: a master that was intermediate before the
    // step must be intermediate again.
    EXPECT_EQ(f.M[c.Chosen]->IsPrimary(), !c.Intermediate);
    steps.Replay(trip.Undo2);
    EXPECT_EQ(f.Font.FontMasters().DefaultMaster(), f.M[c.Chosen]);
    EXPECT_TRUE(f.M[c.Chosen]->IsPrimary());
  }
}

TEST_F(MasterActions, SetAsDefaultWithoutSelectionIsRefused) {
  TSpaceFont f;
  TActionSteps steps(f.Font);
  f.Font.FontMasters().ClearSelection();
  // The action has no master set on it; it depends on the selection, so an empty selection leaves
  // it nothing to choose and no step is recorded.
  TActionFontMastersSetAsDefault set(&f.Font, TActionType::atFontMastersSetAsDefault, TSelectionTarget::stFont);
  const TActionSteps::TPerformed done = steps.Perform(set);
  EXPECT_FALSE(done.Recorded);
  EXPECT_EQ(f.Font.FontMasters().DefaultMaster(), f.M[0]);
}

TEST_F(MasterActions, RecordedIndexesOutsideTheListAreMisfits) {
  // Make sets up the selection in the font it is given and returns the action for it, because
  // every case works on a new font. Damage then alters the recorded bytes in place.
  struct TCase {
    const char* Name;
    std::function<std::unique_ptr<TActionBase>(TFontContainer&)> Make;
    std::function<void(std::vector<uint8_t>&)> Damage;
  };
  // Overwrites the 4-byte number that starts at byte at. In a deletion record the count is at byte
  // 0, the first position at 4 and the second at 8.
  auto put = [](std::vector<uint8_t>& d, size_t at, int32_t v) { std::memcpy(&d[at], &v, 4); };
  const TCase cases[] = {
      {"a deleted master's position beyond the list",
       [](TFontContainer& aFont) {
         // Two masters are selected so that the record has a second position, at byte 8, to
         // replace by 40, far beyond a list of five.
         SelectMasters(aFont, {1, 3});
         return std::make_unique<TActionFontMastersDelete>(&aFont, TActionType::atFontMastersDelete,
                                                           TSelectionTarget::stFont);
       },
       [&](std::vector<uint8_t>& d) { put(d, 8, 40); }},
      {"positions out of order",
       [](TFontContainer& aFont) {
         // The first position, 1, is replaced by 3, which turns the list into 3, 3. Each index is
         // valid by itself, so only a check that the positions ascend can catch this.
         SelectMasters(aFont, {1, 3});
         return std::make_unique<TActionFontMastersDelete>(&aFont, TActionType::atFontMastersDelete,
                                                           TSelectionTarget::stFont);
       },
       [&](std::vector<uint8_t>& d) { put(d, 4, 3); }},
      {"a former default beyond the list",
       [](TFontContainer& aFont) {
         // This record begins with the index of the former default master. The value 5 written
         // there is the first one past the list, whose last index is 4.
         SelectMasters(aFont, {2});
         return std::make_unique<TActionFontMastersSetAsDefault>(&aFont, TActionType::atFontMastersSetAsDefault,
                                                                 TSelectionTarget::stFont);
       },
       [&](std::vector<uint8_t>& d) { put(d, 0, 5); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSpaceFont f;
    TActionSteps steps(f.Font);
    std::unique_ptr<TActionBase> action = c.Make(f.Font);
    TActionSteps::TPerformed done = steps.Perform(*action);
    ASSERT_TRUE(done.Recorded);
    c.Damage(done.Record.Data);
    // Taken between the perform and the replay, so the comparison after the exception shows
    // whether the refused undo changed any part of the font.
    const std::vector<uint8_t> before = DesignSpaceStream(f.Font);
    try {
      steps.Replay(done.Record);
      ADD_FAILURE() << "replayed";
    } catch (const FontException& e) {
      // The message is compared as well, so an unrelated font error does not pass for the misfit.
      EXPECT_STREQ(e.what(), kUndoHistoryMisfit);
    }
    EXPECT_TRUE(DesignSpaceStream(f.Font) == before);
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
