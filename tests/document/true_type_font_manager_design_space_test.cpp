// The font document's design-space commands: one row per command of what
// it records (type and target from the record's header, the step title)
// and what the step did, each undone to the design space it started from;
// the commands that refuse record nothing.

#include <gtest/gtest.h>

#include <functional>

#include "design_space_action_support.h"
#include "document_test_support.h"

namespace vc {
namespace testing {
namespace {

// Runs a table of design-space commands on a font document and checks the undo record each one
// leaves. A row's Run makes its selection and issues the command on a fresh TSpaceFont; the loop
// then compares the undo title and the header of the newest record, lets Check look at the changed
// font, undoes one step and compares the serialized design space with the bytes taken at the
// start. A second table holds calls that must leave both the undo list and those bytes untouched.
// Rows share no document, so their order does not matter.
class DesignSpaceCommands : public ActionTest {};

TEST_F(DesignSpaceCommands, EachCommandRecordsItsActionTargetAndTitle) {
  using T = TActionType;
  using S = TSelectionTarget;
  struct TRow {
    const char* Command;
    // Sets the selection, runs the command.
    std::function<void(TSpaceFont&)> Run;
    T Type;
    S Target;
    const char* Title;
    // What the step left.
    std::function<void(TSpaceFont&)> Check;
  };
  // The axis rows also pin how a tag is fitted to four characters: "wg" is padded with two spaces,
  // "opszX" is cut to "opsz", and an empty string makes a custom axis.
  const TRow rows[] = {
      {"ActionFontMastersAdd blank", [](TSpaceFont& f) { f.Doc.ActionFontMastersAdd(nullptr, nullptr, nullptr); },
       T::atFontMastersAdd, S::stFont, "Add Master",
       [](TSpaceFont& f) { EXPECT_EQ(MasterNames(f.Font).back(), "New Master"); }},
      {"ActionFontMastersAdd at a location",
       [](TSpaceFont& f) {
         // SetTuple goes through the font's own axes, so the values follow axis order, weight
         // before width. The expected master name, "wght 650 wdth 100", is built from the same
         // pair.
         TVarTuple tuple;
         f.Font.VariationAxes().SetTuple(tuple, TVarCoordinates{650, 100});
         f.Doc.ActionFontMastersAdd(&f.Font, nullptr, &tuple);
       },
       T::atFontMastersAdd, S::stFont, "Add Master",
       [](TSpaceFont& f) { EXPECT_EQ(MasterNames(f.Font).back(), "wght 650 wdth 100"); }},
      {"ActionFontMastersDelete",
       [](TSpaceFont& f) {
         SelectMasters(f.Font, {1});
         f.Doc.ActionFontMastersDelete();
       },
       T::atFontMastersDelete, S::stFont, "Delete Master",
       [](TSpaceFont& f) { EXPECT_EQ(f.Font.FontMasters().Count(), 4); }},
      {"ActionFontMastersSetAsDefault",
       [](TSpaceFont& f) {
         SelectMasters(f.Font, {2});
         f.Doc.ActionFontMastersSetAsDefault();
       },
       T::atFontMastersSetAsDefault, S::stFont, "Set Default Master",
       [](TSpaceFont& f) { EXPECT_EQ(f.Font.FontMasters().DefaultMaster(), f.M[2]); }},
      {"ActionFontMastersAddLayer",
       [](TSpaceFont& f) {
         // The glyph comes from the document's selection while the master is passed as an
         // argument, so just the glyph has to be selected here.
         f.Doc.SelectedGlyphList().SetSelected(f.Glyph("c")->GlyphIndex(), true);
         f.Doc.ActionFontMastersAddLayer(f.M[1]);
       },
       T::atFontMastersAddLayer, S::stGlyphs, "Add Layer",
       [](TSpaceFont& f) { EXPECT_TRUE(f.Glyph("c")->Layers()->FindByMaster(f.M[1])); }},
      {"ActionFontMastersDeleteLayer",
       [](TSpaceFont& f) {
         // This command takes no master: it works on the layer of the selected layer instance, so
         // that must be set along with the glyph selection.
         f.Doc.SelectedLayerInstance().SetLayer(f.M[2]);
         f.Doc.SelectedGlyphList().SetSelected(f.Glyph("a")->GlyphIndex(), true);
         f.Doc.ActionFontMastersDeleteLayer();
       },
       T::atFontMastersDeleteLayer, S::stGlyphs, "Delete Layer",
       [](TSpaceFont& f) { EXPECT_FALSE(f.Glyph("a")->Layers()->FindByMaster(f.M[2])); }},
      {"ActionFontMastersInterpolate",
       [](TSpaceFont& f) {
         f.Doc.SelectedLayerInstance().SetLayer(f.M[2]);
         f.Doc.SelectedGlyphList().SetSelected(f.Glyph("c")->GlyphIndex(), true);
         f.Doc.ActionFontMastersInterpolate();
       },
       T::atFontMastersInterpolate, S::stGlyphs, "Interpolate Master",
       [](TSpaceFont& f) { EXPECT_TRUE(f.Glyph("c")->Layers()->FindByMaster(f.M[2])); }},
      {"ActionFontMastersMakeCompatible",
       [](TSpaceFont& f) {
         // Check is empty for this row; it pins the record, the title and the undo.
         f.Doc.SelectedGlyphList().SetSelected(f.Glyph("a")->GlyphIndex(), true);
         f.Doc.ActionFontMastersMakeCompatible();
       },
       T::atFontMastersMakeCompatible, S::stGlyphs, "Make Masters Compatible", [](TSpaceFont&) {}},
      {"ActionFontInstancesAdd at a master", [](TSpaceFont& f) { f.Doc.ActionFontInstancesAdd(f.M[3]); },
       T::atFontInstancesAdd, S::stFont, "Add Instance",
       [](TSpaceFont& f) {
         // The new instance goes last. Index 5 means five were there before, and the width of 75
         // is taken from the master passed in.
         EXPECT_EQ(InstanceNames(f.Font).back(), "Condensed");
         EXPECT_FLOAT_EQ(f.Font.VarInstances()[5].Coordinates[1], 75);
       }},
      {"ActionFontInstancesDelete",
       [](TSpaceFont& f) {
         SelectInstances(f.Font, {0});
         f.Doc.ActionFontInstancesDelete();
       },
       T::atFontInstancesDelete, S::stFont, "Delete Instances",
       [](TSpaceFont& f) { EXPECT_EQ(InstanceNames(f.Font).front(), "Thin"); }},
      {"ActionFontInstancesGenerate", [](TSpaceFont& f) { f.Doc.ActionFontInstancesGenerate(); },
       T::atFontInstancesGenerate, S::stFont, "Generate Instances",
       [](TSpaceFont& f) { EXPECT_EQ(f.Font.VarInstances().Count(), 4); }},
      {"ActionFontAxesAdd two letters", [](TSpaceFont& f) { f.Doc.ActionFontAxesAdd("wg"); }, T::atFontAxesAdd,
       S::stFont, "Add Axis wg  ",
       [](TSpaceFont& f) { EXPECT_TRUE(f.Font.VariationAxes()[2].AxisTag == TTag("wg")); }},
      {"ActionFontAxesAdd five letters", [](TSpaceFont& f) { f.Doc.ActionFontAxesAdd("opszX"); }, T::atFontAxesAdd,
       S::stFont, "Add Axis opsz",
       [](TSpaceFont& f) { EXPECT_FLOAT_EQ(f.Font.FontMasters()[0].Coordinates()[2], 11); }},
      {"ActionFontAxesAdd empty", [](TSpaceFont& f) { f.Doc.ActionFontAxesAdd(""); }, T::atFontAxesAdd, S::stFont,
       "Add Custom Axis", [](TSpaceFont& f) { EXPECT_EQ(f.Font.VariationAxes().Used(), 3); }},
      {"ActionFontAxesAddGlobal", [](TSpaceFont& f) { f.Doc.ActionFontAxesAddGlobal(); }, T::atFontAxesAdd,
       S::stFont, "Add Global Axis",
       [](TSpaceFont& f) {
         // A global axis adds to Count but not to Used: 3 against 2, where the custom axis of the
         // row before brings Used to 3.
         EXPECT_EQ(f.Font.VariationAxes().Count(), 3);
         EXPECT_EQ(f.Font.VariationAxes().Used(), 2);
       }},
      {"ActionFontAxesDelete",
       [](TSpaceFont& f) {
         SelectAxes(f.Font, {1});
         f.Doc.ActionFontAxesDelete();
       },
       T::atFontAxesDelete, S::stFont, "Delete Axes",
       [](TSpaceFont& f) { EXPECT_EQ(f.Font.VariationAxes().Count(), 1); }},
      {"ActionFontAxisMove",
       [](TSpaceFont& f) {
         SelectAxes(f.Font, {1});
         f.Doc.ActionFontAxisMove(TOrderAction::oaUp);
       },
       T::atFontAxisOrder, S::stFont, "Axis Move Up",
       [](TSpaceFont& f) { EXPECT_TRUE(f.Font.VariationAxes()[0].AxisTag == TTag("wdth")); }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Command);
    TSpaceFont f;
    // Taken before Run, so the selection Run makes must not show up in the comparison after the
    // undo either.
    const std::vector<uint8_t> before = DesignSpaceStream(f.Font);
    row.Run(f);
    // The title and the newest record read below need a recorded step, so a missing one ends the
    // test here.
    ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
    // A step on one glyph is titled after the glyph first.
    const std::string title = f.Doc.UndoRedoRepeat().GetCurrentUndoName();
    // For "Add Layer" the title has to end in ") - Add Layer"; the glyph part in front is left
    // unchecked.
    if (row.Target == S::stFont)
      EXPECT_EQ(title, row.Title);
    else
      EXPECT_TRUE(title.ends_with(std::string(") - ") + row.Title)) << title;
    const TParsedRecord record = ParseRecord(NewestUndoRecord(f.Doc));
    EXPECT_EQ(record.Type, static_cast<uint16_t>(row.Type));
    EXPECT_EQ(record.Target, static_cast<uint8_t>(row.Target));
    // Check has to run before the undo, while the step's effect is still in the font.
    row.Check(f);
    f.Doc.PerformUndo(1);
    EXPECT_TRUE(DesignSpaceStream(f.Font) == before);
  }
}

TEST_F(DesignSpaceCommands, RefusedCommandsRecordNothing) {
  const std::pair<const char*, std::function<void(TSpaceFont&)>> rows[] = {
      {"a default master without selection",
       [](TSpaceFont& f) {
         // The command reads the master selection, so clearing it leaves no candidate for the
         // default.
         f.Font.FontMasters().ClearSelection();
         f.Doc.ActionFontMastersSetAsDefault();
       }},
      {"the first axis up",
       [](TSpaceFont& f) {
         // The axis at index 0 has no place above it, so the move must not leave a step that does
         // nothing.
         SelectAxes(f.Font, {0});
         f.Doc.ActionFontAxisMove(TOrderAction::oaUp);
       }},
      {"interpolating at an interpolated location",
       [](TSpaceFont& f) {
         // SetInstance points the document at a location instead of a master's layer. A glyph is
         // selected all the same, so the location is what makes the command refuse.
         TVarTuple tuple;
         f.Font.VariationAxes().SetTuple(tuple, TVarCoordinates{550, 90});
         f.Doc.SelectedLayerInstance().SetInstance(tuple);
         f.Doc.SelectedGlyphList().SetSelected(f.Glyph("a")->GlyphIndex(), true);
         f.Doc.ActionFontMastersInterpolate();
       }},
      {"adding the layer of no master",
       [](TSpaceFont& f) {
         // With a glyph selected, the null master is the one reason left to refuse.
         f.Doc.SelectedGlyphList().SetSelected(f.Glyph("c")->GlyphIndex(), true);
         f.Doc.ActionFontMastersAddLayer(nullptr);
       }},
      {"an instance at no layer", [](TSpaceFont& f) { f.Doc.ActionFontInstancesAdd(nullptr); }},
  };
  for (const auto& [name, run] : rows) {
    SCOPED_TRACE(name);
    TSpaceFont f;
    const std::vector<uint8_t> before = DesignSpaceStream(f.Font);
    run(f);
    // The undo count shows that no step was made, the bytes below that nothing changed without a
    // step.
    EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
    EXPECT_TRUE(DesignSpaceStream(f.Font) == before);
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
