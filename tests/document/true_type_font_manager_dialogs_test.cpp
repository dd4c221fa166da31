// The document's dialog commands driven through scripted dialogs: what each
// records on OK and Cancel, the font-wide records' undo and redo, the
// commands whose dialog is missing, and the parts that need no dialog
// (insertion places, definitions, the preview text, the export scopes).

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "document/document_forms.h"
#include "document/document_ui.h"
#include "document/font_actions_metrics.h"
#include "featurelang/framework/otlf_compiler_font_changes.h"
#include "fontdata/fontglobalmetrics.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"
#include "document_test_support.h"
#include "fontdata/glyph_tags.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "model/table_stream.h"
#include "model/uni_var_sequences.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_elements.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/utils_textconv.h"
#include "fontdata/unicode_blocks.h"
#include "geometry/outline_contours.h"
#include "tools/bitmap32.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "platform/file_io.h"
#include "layout/otlf_glyphanchors.h"

namespace vc {
namespace testing {
namespace {

// Stands in for the dialogs of a font document and checks what each command makes of the answer. A
// test assigns a lambda to one of the shared form hooks, where nullopt means Cancel and a result
// means OK, calls the command, then reads the undo count, the step title and the font, often
// through an undo and a redo as well. The DialogCommands fixture turns message boxes into a list
// of texts and beeps into a count, so refusals can be compared too. Small helpers reduce glyph
// names, tables and the feature set to values that can be compared with ==.
struct TShownMessages {
  std::vector<std::string> Shown;
  TShownMessages() {
    // Each message is answered with 1 at once, so no test waits for a button.
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Shown.push_back(aMessage);
      return 1;
    });
  }
  // The hook holds a pointer to this object, so it has to be cleared before the list it writes to
  // is destroyed.
  ~TShownMessages() { SetMessageDlgFunction({}); }
};

// The form hooks are shared by all documents, not kept per document, so a test sets one just
// before the command that needs it and may replace it between two calls.
class DialogCommands : public ActionTest {
protected:
  TDocumentFormsRestorer fRestore;
  TShownMessages fMessages;
  TRecordingUI fUI;
  TDocumentForms& Forms() { return DocumentForms(); }
};

// Returns copies, so a list taken earlier still holds the old names after a rename.
std::vector<std::string> GlyphNames(TFontContainer& aFont) {
  std::vector<std::string> names;
  for (int32_t g = 0; g < aFont.Count(); ++g) names.push_back(aFont.Items(g)->Name());
  return names;
}

// Compares feature sets by their saved form, which spares the tests a walk through classes,
// anchors and lookups.
std::vector<uint8_t> FeatureSetBytes(TFontContainer& aFont) {
  TMemoryStream s;
  aFont.FeatureSet().SaveToProjectStreamRecent(s);
  return s.Bytes();
}

// Keeps the list order, because the tests also check where a restored table lands.
std::vector<std::string> TableTags(TFontContainer& aFont) {
  std::vector<std::string> tags;
  for (int i = 0; i < aFont.UnknownTables().Count(); ++i)
    tags.push_back(aFont.UnknownTables()[i].TableTag().Raw());
  return tags;
}

TEST_F(DialogCommands, WithoutTheirDialogCommandsSayNotAvailableAndChangeNothing) {
  struct TRow {
    const char* Command;
    std::function<void(TShiftDocument&)> Run;
  };
  // Commands with a return value report the missing dialog through it as well: -1 from
  // ShowProperties and ShowUsedBy, false from ShowAddCharacter.
  const TRow rows[] = {
      {"ShowProperties", [](TShiftDocument& f) { EXPECT_EQ(f.Doc.ShowProperties(), -1); }},
      {"ShowTagsForm", [](TShiftDocument& f) { f.Doc.ShowTagsForm(); }},
      {"ShowUVS", [](TShiftDocument& f) { f.Doc.ShowUVS(); }},
      {"ShowOpenTypeDesigner", [](TShiftDocument& f) { f.Doc.ShowOpenTypeDesigner(false); }},
      {"ShowAnchorManager", [](TShiftDocument& f) { f.Doc.ShowAnchorManager(); }},
      {"ShowAutoMetrics", [](TShiftDocument& f) { f.Doc.ShowAutoMetrics(); }},
      {"ShowAddCharacter", [](TShiftDocument& f) { EXPECT_FALSE(f.Doc.ShowAddCharacter(65)); }},
      {"ShowInsertGlyphs", [](TShiftDocument& f) { f.Doc.ShowInsertGlyphs(); }},
      {"CustomFormula", [](TShiftDocument& f) { f.Doc.CustomFormula(); }},
      {"ShowAddCompositeGlyphMember", [](TShiftDocument& f) { f.Doc.ShowAddCompositeGlyphMember(); }},
      {"ShowUsedBy", [](TShiftDocument& f) { EXPECT_EQ(f.Doc.ShowUsedBy(f.Doc.SelectedGlyphList()), -1); }},
      {"ShowProblemReport", [](TShiftDocument& f) { f.Doc.ShowProblemReport(); }},
      {"InstallFont", [](TShiftDocument& f) { f.Doc.InstallFont(); }},
      {"ExportGlyphProperties", [](TShiftDocument& f) { f.Doc.ExportGlyphProperties(); }},
      {"EditAnchor", [](TShiftDocument& f) { f.Doc.EditAnchor(*f.Font.Items(1), *f.Regular, 0, false, -1, 1, 2); }},
      {"PrintFont", [](TShiftDocument& f) { f.Doc.PrintFont(); }},
      {"PrintGlyph", [](TShiftDocument& f) { f.Doc.PrintGlyph(f.Layer(1, f.Regular)); }},
      {"Transform", [](TShiftDocument& f) { f.Doc.Transform(); }},
      {"ImportImageFromClipBoard", [](TShiftDocument& f) { f.Doc.ImportImageFromClipBoard(); }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Command);
    // The message list belongs to the fixture and outlives a row, so it is emptied before each
    // command.
    fMessages.Shown.clear();
    TShiftDocument f(3);
    f.Select({1});
    // Taken after the selection is made, so the snapshots differ only by what the command itself
    // does.
    const std::vector<uint8_t> before = f.Snap();
    row.Run(f);
    // Comparing the whole list also catches a command that reports the missing dialog twice.
    EXPECT_EQ(fMessages.Shown, std::vector<std::string>{"Not available yet."});
    EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
    EXPECT_TRUE(f.Snap() == before) << SnapshotDifference(f.Snap(), before);
  }
}

TEST_F(DialogCommands, DeletedTablesAreOneStepThatComesBackLaterDeletedFirst) {
  TShiftDocument f(2);
  for (const char* tag : {"AAAA", "BBBB", "CCCC"}) {
    auto table = std::make_unique<TTableUnknown>(tag);
    TMemoryStream bytes;
    // "data of AAAA" has 12 characters, the size looked for after the undo.
    const std::string text = std::string("data of ") + tag;
    bytes.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    // Writing leaves the position at the end; CopyFrom needs the data from the start.
    bytes.SetPosition(0);
    table->CopyFrom(bytes, bytes.Size());
    f.Font.UnknownTables().Add(std::move(table));
  }
  // Cancel: nothing.
  Forms().FontPropertiesForm = [](const TFontPropertiesFormInput&) -> std::optional<TFontPropertiesFormResult> {
    return std::nullopt;
  };
  EXPECT_EQ(f.Doc.ShowProperties(), -1);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);

  Forms().FontPropertiesForm = [&](const TFontPropertiesFormInput& aIn) -> std::optional<TFontPropertiesFormResult> {
    EXPECT_EQ(&aIn.Font, &f.Font);
    // The form names the tables to delete and a number that ShowProperties passes back to its
    // caller.
    return TFontPropertiesFormResult{{"AAAA", "CCCC"}, 1};
  };
  EXPECT_EQ(f.Doc.ShowProperties(), 1);
  EXPECT_EQ(TableTags(f.Font), std::vector<std::string>{"BBBB"});
  ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Delete Tables");
  // One step holds two entries, one per deleted table, so a single undo brings both back.
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoList().Last()->Count(), 2);

  f.Doc.PerformUndo(1);
  // Undo runs through the entries backwards. AAAA was deleted first and CCCC second, so CCCC is
  // added back first and AAAA ends up last; the original order is not restored.
  EXPECT_EQ(TableTags(f.Font), (std::vector<std::string>{"BBBB", "CCCC", "AAAA"}));
  TTableUnknown* back = f.Font.UnknownTables().TableByTag("CCCC");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->MemoryStream().GetSize(), 12);
  f.Doc.PerformRedo(1);
  EXPECT_EQ(TableTags(f.Font), std::vector<std::string>{"BBBB"});

  // A history that no longer fits: the table is gone when its removal is
  // replayed.
  f.Doc.PerformUndo(1);
  // Taken out behind the history's back, so the redo looks for a table that is no longer there.
  f.Font.UnknownTables().RemoveTable("AAAA");
  try {
    f.Doc.PerformRedo(1);
    ADD_FAILURE() << "the misfit was not noticed";
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), kUndoHistoryMisfit);
  }
}

TEST_F(DialogCommands, TagsAreRecordedOnOkEvenUnchanged) {
  TShiftDocument f(2);
  Forms().TagsForm = [](const TTagsFormInput&) -> std::optional<TFormAccepted> { return std::nullopt; };
  f.Doc.ShowTagsForm();
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);

  // The form changes nothing here, yet OK alone makes a step.
  Forms().TagsForm = [](const TTagsFormInput&) -> std::optional<TFormAccepted> { return TFormAccepted{}; };
  f.Doc.ShowTagsForm();
  ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Change Tags");

  // The baseline comes after the unchanged step, because the single undo below takes back just the
  // added tag.
  TMemoryStream before;
  f.Font.Tags().SaveToStream(before);
  const int tags = f.Font.Tags().Count();
  Forms().TagsForm = [](const TTagsFormInput& aIn) -> std::optional<TFormAccepted> {
    // The form edits the tags it is handed; once it answers OK, the font has the additional one.
    aIn.Tags.AddTag();
    return TFormAccepted{};
  };
  f.Doc.ShowTagsForm();
  EXPECT_EQ(f.Font.Tags().Count(), tags + 1);
  f.Doc.PerformUndo(1);
  TMemoryStream after;
  f.Font.Tags().SaveToStream(after);
  EXPECT_EQ(after.Bytes(), before.Bytes());
}

TEST_F(DialogCommands, VariationSequencesAreSortedAndRecordedOnlyWhenChanged) {
  TShiftDocument f(3);
  TUniVarSequences& own = f.Font.UniVarSequences();
  // Added in descending order of base, 0x2000 before 0x1000, so that the sorting can be seen.
  own.AddSequence(0x2000, 0xFE00, f.Font.Items(1));
  own.AddSequence(0x1000, 0xFE00, f.Font.Items(2));
  Forms().UVSForm = [](const TUVSFormInput& aIn) -> std::optional<TFormAccepted> {
    // The form must already get the list in order.
    EXPECT_EQ(aIn.Sequences.Items(0).Base, 0x1000);
    return TFormAccepted{};
  };
  f.Doc.ShowUVS();
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
  // The sort of the font's own list is kept, unrecorded.
  EXPECT_EQ(own.Items(0).Base, 0x1000);

  Forms().UVSForm = [&](const TUVSFormInput& aIn) -> std::optional<TFormAccepted> {
    // Goes to the list the form was given; the font's own list has three entries only after OK.
    aIn.Sequences.AddSequence(0x3000, 0xFE01, f.Font.Items(0));
    return TFormAccepted{};
  };
  f.Doc.ShowUVS();
  ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Unicode Variation Sequences");
  EXPECT_EQ(own.Count(), 3);
  f.Doc.PerformUndo(1);
  EXPECT_EQ(own.Count(), 2);
  f.Doc.PerformRedo(1);
  EXPECT_EQ(own.Count(), 3);
}

TEST_F(DialogCommands, TheDesignerSeesUniqueNamesThatAreBackAfterwardsOnEveryPath) {
  struct TRow {
    const char* Case;
    int Outcome;  // 0 OK, 1 Cancel, 2 raise
  };
  for (const TRow& row : {TRow{"OK", 0}, TRow{"Cancel", 1}, TRow{"raising", 2}}) {
    SCOPED_TRACE(row.Case);
    TShiftDocument f(3);
    // Glyph 1 has the name "g1" already, so the font now holds a duplicate for the designer to
    // meet.
    f.Font.Items(2)->SetName("g1");
    const std::vector<std::string> before = GlyphNames(f.Font);
    std::vector<std::string> seen;
    Forms().OpenTypeDesignerForm =
        [&](const TOpenTypeDesignerFormInput& aIn) -> std::optional<TFormAccepted> {
      EXPECT_TRUE(aIn.StartAutoKern);
      // Read while the dialog is open, the only time the temporary names are in place.
      seen = GlyphNames(aIn.Document.FontContainer());
      if (row.Outcome == 2) throw std::runtime_error("dialog failed");
      if (row.Outcome == 1) return std::nullopt;
      return TFormAccepted{};
    };
    // The exception must reach the caller, and the names have to be put back on its way out too.
    if (row.Outcome == 2)
      EXPECT_THROW(f.Doc.ShowAutoKern(), std::runtime_error);
    else
      f.Doc.ShowAutoKern();
    // Asserted because the lines below index the list.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], "g1");
    // Glyph 1 keeps its name; the later duplicate gets a longer one that still starts with "g1".
    EXPECT_NE(seen[2], "g1");
    EXPECT_EQ(seen[2].rfind("g1", 0), 0u) << seen[2];
    EXPECT_EQ(GlyphNames(f.Font), before);
    // No edit: nothing to apply.
    EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
  }
}

TEST_F(DialogCommands, AppliedFeatureSetEmptiesAnchorSelectionsAndUndoRestoresIt) {
  TShiftDocument f(2);
  const std::vector<uint8_t> before = FeatureSetBytes(f.Font);
  Forms().AnchorManagerForm = [](const TAnchorManagerFormInput& aIn) -> std::optional<TFormAccepted> {
    aIn.FeatureSet.AnchorClasses().Add(new TAnchorClass("top"));
    return TFormAccepted{};
  };
  // The reference is used across apply, undo and redo, so these must keep the same glyph object.
  TAnchorSelection& selection = f.Font.Items(1)->EditAnchorSelection();
  // A selected anchor is named by indices, which may mean another anchor or none once the set is
  // replaced.
  selection.Add({0, false, -1});
  f.Doc.ShowAnchorManager();
  ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "OpenType Designer Changes");
  EXPECT_EQ(f.Font.FeatureSet().AnchorClasses().Count(), 1);
  EXPECT_EQ(selection.Count(), 0);
  const std::vector<uint8_t> applied = FeatureSetBytes(f.Font);

  // Filled again so that the undo, which replaces the set as well, is seen to empty it.
  selection.Add({0, false, -1});
  f.Doc.PerformUndo(1);
  EXPECT_EQ(FeatureSetBytes(f.Font), before);
  EXPECT_EQ(selection.Count(), 0);
  f.Doc.PerformRedo(1);
  EXPECT_EQ(FeatureSetBytes(f.Font), applied);

  // The same set applied again is no change.
  TOpenTypeFeatureSet same(&f.Font);
  same.AssignVL14(f.Font.FeatureSet());
  EXPECT_FALSE(f.Doc.OpenTypeDesignerChanges(same));
  EXPECT_FALSE(f.Doc.ApplyChangesOpenTypeDesigner(same));
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
}

// The code editor's font changes go into the designer's step, before the
// set: one step undoes both; changes alone make a step; a change for a
// glyph of another font raises before anything is recorded.
TEST_F(DialogCommands, DesignerStepCarriesTheCompilesFontChanges) {
  TShiftDocument f(3);
  TGlyphContainer& glyph = *f.Font.Items(1);
  // Set directly and not recorded, which gives the undo a known type to return to.
  glyph.SetOTType(TGlyphOpenTypeType::gotBase);
  const int32_t ligaCount = glyph.LigaCompCount();
  const std::vector<uint8_t> before = FeatureSetBytes(f.Font);
  // The designer works on its own copy of the set; the font keeps the old one until the changes
  // are applied.
  TOpenTypeFeatureSet edited(&f.Font);
  edited.AssignVL14(f.Font.FeatureSet());
  edited.AnchorClasses().Add(new TAnchorClass("top"));
  // Collects the changes without touching the glyph; they are written when the step is applied.
  TCompilerFontChanges changes;
  changes.SetGlyphType(&glyph, TGlyphOpenTypeType::gotLigature);
  changes.SetLigatureCount(&glyph, 3);

  EXPECT_TRUE(f.Doc.ApplyChangesOpenTypeDesigner(edited, changes));
  ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "OpenType Designer Changes");
  EXPECT_EQ(glyph.OTType(), TGlyphOpenTypeType::gotLigature);
  EXPECT_EQ(glyph.LigaCompCount(), 3);
  EXPECT_EQ(f.Font.FeatureSet().AnchorClasses().Count(), 1);
  // A single undo has to take back the type, the ligature count and the set together.
  f.Doc.PerformUndo(1);
  EXPECT_EQ(glyph.OTType(), TGlyphOpenTypeType::gotBase);
  EXPECT_EQ(glyph.LigaCompCount(), ligaCount);
  EXPECT_EQ(FeatureSetBytes(f.Font), before);
  f.Doc.PerformRedo(1);
  EXPECT_EQ(glyph.OTType(), TGlyphOpenTypeType::gotLigature);
  EXPECT_EQ(f.Font.FeatureSet().AnchorClasses().Count(), 1);

  // Equal sets with changes still make a step; without changes none.
  TCompilerFontChanges rename;
  // After the redo the font's set equals edited, so this step can come from the rename alone.
  rename.SetGlyphName(&glyph, "lig.three");
  EXPECT_TRUE(f.Doc.ApplyChangesOpenTypeDesigner(edited, rename));
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 2);
  EXPECT_EQ(glyph.Name(), "lig.three");
  EXPECT_FALSE(f.Doc.ApplyChangesOpenTypeDesigner(edited, TCompilerFontChanges()));
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 2);
  // Takes back the rename and nothing more. One step remains, the count that the check after the
  // refused change relies on.
  f.Doc.PerformUndo(1);
  EXPECT_NE(glyph.Name(), "lig.three");
  EXPECT_EQ(glyph.OTType(), TGlyphOpenTypeType::gotLigature);

  // A glyph of another font: raises, nothing recorded or changed.
  TShiftDocument other(2);
  TCompilerFontChanges foreign;
  foreign.SetGlyphType(other.Font.Items(1), TGlyphOpenTypeType::gotMark);
  // An empty set, which would remove the anchor class if it were applied. The class still being
  // there afterwards shows that the refusal comes before the set is exchanged.
  TOpenTypeFeatureSet cleared(&f.Font);
  EXPECT_THROW(f.Doc.ApplyChangesOpenTypeDesigner(cleared, foreign), Exception);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(f.Font.FeatureSet().AnchorClasses().Count(), 1);
  EXPECT_EQ(other.Font.Items(1)->OTType(), TGlyphOpenTypeType::gotAuto);

  // Every glyph made automatic is undone glyph by glyph.
  TCompilerFontChanges automatic;
  // One entry stands for all glyphs, but the undo has to know each glyph's former type to bring
  // back the ligature.
  automatic.SetAllGlyphTypesAuto();
  EXPECT_TRUE(f.Doc.ApplyChangesOpenTypeDesigner(edited, automatic));
  EXPECT_EQ(glyph.OTType(), TGlyphOpenTypeType::gotAuto);
  f.Doc.PerformUndo(1);
  EXPECT_EQ(glyph.OTType(), TGlyphOpenTypeType::gotLigature);

  // Font-wide values come back with the undo; a metric of another font's
  // master raises before anything is recorded or written.
  const TFixedRec revisionBefore = f.Font.GlobalMetrics().fFontRevision;
  TFontMaster& master = *f.Font.FontMasters().DefaultMaster();
  const int32_t xHeight = master.Metrics().f_xhgt;
  const std::string designer = f.Font.GlobalMetrics().fNameDesigner.DefaultName();
  // If the font had this designer already, the change could not be seen.
  ASSERT_NE(designer, "Ann");
  TCompilerFontChanges wide;
  // The revision is a 16.16 fixed-point number: 0x28000 is 163840, and divided by 65536 that makes
  // 2.5.
  wide.Add({TCompilerFontChangeKind::fcFontRevision, nullptr, {}, 0x28000});
  // Name ID 9 is the designer in the OpenType name table, which is why the result is read from
  // fNameDesigner.
  wide.Add({TCompilerFontChangeKind::fcNamingRecord, nullptr, "Ann", 0x409, 9});
  // Metric 5 is the x-height. The value is set relative to the old one, so it differs whatever the
  // font starts with.
  wide.SetMetric(&master, 5, xHeight + 17);
  EXPECT_TRUE(f.Doc.ApplyChangesOpenTypeDesigner(edited, wide));
  EXPECT_EQ(f.Font.GlobalMetrics().fFontRevision.AsInt32(), 0x28000);
  EXPECT_EQ(f.Font.GlobalMetrics().fNameDesigner.DefaultName(), "Ann");
  EXPECT_EQ(master.Metrics().f_xhgt, xHeight + 17);
  f.Doc.PerformUndo(1);
  EXPECT_EQ(f.Font.GlobalMetrics().fFontRevision.AsInt32(), revisionBefore.AsInt32());
  EXPECT_EQ(f.Font.GlobalMetrics().fNameDesigner.DefaultName(), designer);
  EXPECT_EQ(master.Metrics().f_xhgt, xHeight);
  f.Doc.PerformRedo(1);
  EXPECT_EQ(f.Font.GlobalMetrics().fFontRevision.AsInt32(), 0x28000);
  EXPECT_EQ(master.Metrics().f_xhgt, xHeight + 17);
  // Saved instead of written as a number, so the check does not depend on how many steps came
  // before.
  const int32_t steps = f.Doc.UndoRedoRepeat().UndoCount();
  TCompilerFontChanges foreignMaster;
  // A valid change placed ahead of the foreign one. The revision staying at 0x28000 shows that the
  // whole list is checked before the first value is written.
  foreignMaster.Add({TCompilerFontChangeKind::fcFontRevision, nullptr, {}, 0x30000});
  foreignMaster.SetMetric(other.Font.FontMasters().DefaultMaster(), 5, 1);
  EXPECT_THROW(f.Doc.ApplyChangesOpenTypeDesigner(cleared, foreignMaster), Exception);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), steps);
  EXPECT_EQ(f.Font.GlobalMetrics().fFontRevision.AsInt32(), 0x28000);
  EXPECT_EQ(f.Font.FeatureSet().AnchorClasses().Count(), 1);
}

TEST_F(DialogCommands, MetricsWizardRangeDecidesWholeFontExceptForOpticalMetrics) {
  struct TRow {
    TAutoMetricsOption Option;
    int32_t Range;
    bool WholeFont;
  };
  // Range 0 means the whole font and range 1 the selected glyphs, here glyph 1 alone.
  const TRow rows[] = {
      {TAutoMetricsOption::amoFixedBearings, 0, true},
      {TAutoMetricsOption::amoFixedBearings, 1, false},
      {TAutoMetricsOption::amoFixedWidth, 1, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Range);
    TShiftDocument f(3);
    f.Doc.SetActionFactory({});
    f.Select({1});
    Forms().AutoMetricsForm = [&](const TAutoMetricsFormInput&) -> std::optional<TAutoMetricsFormResult> {
      TAutoMetricsFormResult r;
      r.Option = row.Option;
      r.RangeGlyphs = row.Range;
      r.Target = TSelectionTarget::stActiveLayer;
      r.Data.LeftSideBearing = 7;
      r.Data.RightSideBearing = 9;
      r.Data.AdvanceWidth = 333;
      return r;
    };
    // Glyph 0 is not selected, so its width tells whether the command went beyond the selection;
    // glyph 1 must change in each row.
    const int32_t aw0 = f.Layer(0, f.Regular).Metrics().IntValueAW();
    const int32_t aw1 = f.Layer(1, f.Regular).Metrics().IntValueAW();
    f.Doc.ShowAutoMetrics();
    EXPECT_NE(f.Layer(1, f.Regular).Metrics().IntValueAW(), aw1);
    EXPECT_EQ(f.Layer(0, f.Regular).Metrics().IntValueAW() != aw0, row.WholeFont);
  }
}

// The optical metrics work on every glyph whatever the range box shows:
// the spacing runner sees the action's glyph list (and cancels).
TEST_F(DialogCommands, OpticalMetricsTakeTheWholeFont) {
  struct TRunner final : IOpticalSpacingRunner {
    std::function<void()> OnRun;
    // Calls the test's function while the action is at work, then returns false, which cancels the
    // command.
    bool Run(TFontContainer&, TBaseLayerInstance*, double, double, int32_t, TCharMetricsObjectList&) override {
      OnRun();
      return false;
    }
  } runner;
  // The runner is a local object, so the previous one is put back before the test ends; otherwise
  // a pointer to a dead object would stay installed.
  IOpticalSpacingRunner* previous = InstallOpticalSpacingRunner(&runner);
  TShiftDocument f(4);
  TActionBase* action = nullptr;
  // Wraps the normal creation to get hold of the action, since the runner's arguments do not
  // include its glyph list.
  f.Doc.SetActionFactory([&](TFontContainer* aFont, TActionType aType, TSelectionTarget aTarget) {
    std::unique_ptr<TActionBase> made = CreateActionOfType(aFont, aType, aTarget);
    action = made.get();
    return made;
  });
  f.Select({1});
  int32_t glyphs = -1;
  // Reads the action during the run, while it still exists. -1 stands for no action or no list and
  // cannot be mistaken for a count.
  runner.OnRun = [&] { glyphs = action && action->SelectedGlyphList() ? action->SelectedGlyphList()->Count() : -1; };
  Forms().AutoMetricsForm = [](const TAutoMetricsFormInput&) -> std::optional<TAutoMetricsFormResult> {
    TAutoMetricsFormResult r;
    r.Option = TAutoMetricsOption::amoOpticalMetrics;
    // Range 1 limits the other options to the selection. The expected 4 is the whole font,
    // although one glyph is selected.
    r.RangeGlyphs = 1;
    return r;
  };
  f.Doc.ShowAutoMetrics();
  InstallOpticalSpacingRunner(previous);
  EXPECT_EQ(glyphs, 4);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
}

TEST_F(DialogCommands, InsertByNameStartsAfterTheLowestSelectedGlyphWithoutExistingNames) {
  TShiftDocument f(10);
  f.Doc.SetActionFactory({});
  // Selected in descending order to show that the lowest index counts: after glyph 4 means
  // position 5.
  f.Select({9, 4});
  Forms().FormInsertGlyphs = [](const TInsertGlyphsFormInput&) -> std::optional<TInsertGlyphsFormResult> {
    TInsertGlyphsFormResult r;
    r.Operation = TInsertGlyphOperation::igoByName;
    r.Target = TInsertGlyphTarget::igtAfter;
    // The font has g3 already, and "=g1" adds nothing either, so two of the four entries become
    // glyphs and the count goes from 10 to 12.
    r.GlyphNames = {"new1", "g3", "=g1", "new2"};
    return r;
  };
  f.Doc.ShowInsertGlyphs();
  ASSERT_EQ(f.Font.Count(), 12);
  EXPECT_EQ(f.Font.Items(5)->Name(), "new1");
  EXPECT_EQ(f.Font.Items(6)->Name(), "new2");
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);

  struct TPlace {
    TInsertGlyphTarget Target;
    std::vector<int32_t> Selected;
    // -1 stands for the end of the font, whose index changes from round to round.
    int32_t Expected;
  };
  // Before takes the lowest selected glyph, 3 of {7, 3}. With nothing selected, both Before and
  // After insert at 0.
  for (const TPlace& place : {TPlace{TInsertGlyphTarget::igtFirst, {3}, 0},
                              TPlace{TInsertGlyphTarget::igtLast, {3}, -1},
                              TPlace{TInsertGlyphTarget::igtBefore, {7, 3}, 3},
                              TPlace{TInsertGlyphTarget::igtBefore, {}, 0},
                              TPlace{TInsertGlyphTarget::igtAfter, {}, 0}}) {
    SCOPED_TRACE(static_cast<int>(place.Target));
    f.Doc.SelectedGlyphList().Clear();
    for (int32_t g : place.Selected) f.Doc.SelectedGlyphList().SetSelected(g, true);
    // The font grows by one glyph per round, so its count gives a new name each time, beginning
    // with "x12"; a name already in the font would be skipped.
    TStringList names = {"x" + std::to_string(f.Font.Count())};
    const std::string name = names[0];
    // Read before the insertion: the old count is the index of a glyph added at the end.
    const int32_t expected = place.Expected < 0 ? f.Font.Count() : place.Expected;
    f.Doc.InsertGlyphsByName(place.Target, names);
    EXPECT_EQ(f.Font.Items(expected)->Name(), name);
  }
}

TEST_F(DialogCommands, InsertCharactersAddsOnlyTheUnmappedOnes) {
  TShiftDocument f(3);
  f.Doc.SetActionFactory({});
  f.Font.AddCharacter(0x42, 1);
  // Captured by reference, so the second call gets the shorter list without a new form.
  std::vector<int32_t> chosen = {0x41, 0x42, 0x43};
  Forms().AddCharactersForm = [&](const TAddCharactersFormInput& aIn) -> std::optional<TAddCharactersFormResult> {
    EXPECT_EQ(aIn.Codepoint, 0x41);
    return TAddCharactersFormResult{chosen};
  };
  EXPECT_TRUE(f.Doc.ShowAddCharacter(0x41));
  // Three glyphs and two new ones; 0x42 is mapped to glyph 1 and gets no second glyph.
  EXPECT_EQ(f.Font.Count(), 5);
  EXPECT_GE(f.Font.GlyphIndexByCodepoint(0x41), 3);
  EXPECT_GE(f.Font.GlyphIndexByCodepoint(0x43), 3);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Insert Characters");
  // Both are mapped by now. The command still answers true, as the dialog was accepted, but makes
  // no step.
  chosen = {0x41, 0x42};
  EXPECT_TRUE(f.Doc.ShowAddCharacter(0x41));
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
}

TEST_F(DialogCommands, AddAnchorOnADesignHelperGoesToTheHelperAndShowsAnchors) {
  THelperBetweenMasters h;
  h.Doc.SelectedLayerInstance().SetLayer(h.Regular);
  TAppSettings settings;
  // Starts switched off, so that the command is seen to turn it on.
  settings.ShowAnchors = false;
  h.Doc.SetWritableAppSettings(&settings);
  auto* top = new TAnchorClass("top");
  h.Font.FeatureSet().AnchorClasses().Add(top);
  TGlyphLayerDesignHelper* helper = nullptr;
  for (int32_t i = 0; i < h.Glyph->Layers()->Count(); ++i)
    if (auto* l = dynamic_cast<TGlyphLayerDesignHelper*>(h.Glyph->Layers()->Items(i))) helper = l;
  ASSERT_NE(helper, nullptr);
  // With the helper as auxiliary layer the anchor goes there, while the form is still shown with
  // the master.
  h.Doc.SetAuxiliaryLayer(helper);
  h.Doc.SelectedGlyphList().SelectSingleGlyph(h.Font.IndexOf(h.Glyph));
  TFontMaster* shownWith = nullptr;
  Forms().FormAddAnchor = [&](const TAddAnchorFormInput& aIn) -> std::optional<TAddAnchorFormResult> {
    shownWith = &aIn.Master;
    EXPECT_EQ(aIn.Pos.X, 10);
    // The form's own position, 120 and 640, differs from the clicked 10 and 20, which merely opens
    // the dialog.
    return TAddAnchorFormResult{top, false, 0, 120, 640};
  };
  h.Doc.ShowAddAnchor(*h.Glyph, *h.Regular, TPoint{10, 20});
  EXPECT_EQ(shownWith, h.Regular);
  EXPECT_GT(helper->Anchors().Count(), 0);
  EXPECT_TRUE(settings.ShowAnchors);
  EXPECT_EQ(h.Doc.UndoRedoRepeat().UndoCount(), 1);
  // settings was declared after h and is destroyed first, so the document must let go of the
  // pointer here.
  h.Doc.SetWritableAppSettings(nullptr);
}

TEST_F(DialogCommands, TheReplacePickerHidesTheGlyphsUsersTheAddPickerNone) {
  TShiftDocument f(4);
  f.Doc.SetActionFactory({});
  // Glyph 3 uses glyph 1 as a component.
  f.Select({3});
  TSelectedGlyphList members;
  members.SetSelected(1, true);
  // Adds glyph 1 to the selected glyph 3, which makes glyph 3 a user of glyph 1.
  f.Doc.ActionAddGlyphMembers(members, "Add");
  std::vector<int32_t> hidden;
  TGlyphMemberFormStyle style{};
  std::vector<int32_t> answer;
  Forms().SelectCompositeGlyphMemberForm =
      [&](const TSelectCompositeGlyphMemberFormInput& aIn) -> std::optional<TSelectCompositeGlyphMemberFormResult> {
    hidden = aIn.HiddenGlyphs;
    style = aIn.Style;
    return TSelectCompositeGlyphMemberFormResult{answer};
  };
  TSelectedGlyphList picked;
  // The picker is asked on behalf of glyph 1. Glyph 3 has to be hidden too: as a member of glyph 1
  // it would contain itself.
  f.Doc.SelectCompositeGlyphMembers(f.Doc.SelectedLayerInstance(), picked,
                                    TGlyphMemberFormStyle::gmfsCompositeMemberSingle, 1, nullptr, {});
  // The glyph itself and glyph 3, which uses it.
  EXPECT_EQ(hidden, (std::vector<int32_t>{1, 3}));

  // Add: nothing hidden; an empty answer adds nothing.
  const int32_t steps = f.Doc.UndoRedoRepeat().UndoCount();
  // answer is still empty here, which is an OK with nothing picked.
  f.Doc.ShowAddCompositeGlyphMember();
  EXPECT_TRUE(hidden.empty());
  EXPECT_EQ(style, TGlyphMemberFormStyle::gmfsCompositeMemberMultiple);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), steps);
  answer = {2};
  f.Doc.ShowAddCompositeGlyphMember();
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), steps + 1);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Add Composite Glyph Members");

  // Replace without exactly one selected element: a beep, no picker.
  f.Layer(3, f.Regular).GetSelection().ElementSelection().Clear();
  // A marker that the form would overwrite; finding it unchanged proves that the picker was not
  // shown.
  hidden = {-1};
  f.Doc.ShowReplaceCompositeGlyphMember();
  EXPECT_EQ(fUI.Beeps, 1);
  EXPECT_EQ(hidden, std::vector<int32_t>{-1});
}

TEST_F(DialogCommands, PreviewTextOfTheSelection) {
  struct TRow {
    const char* Case;
    std::vector<int32_t> CodePoints;  // per selected glyph, -1 none
    std::string Expected;
  };
  // Expected texts use glyph numbers from 2 up. An unmapped glyph is written as a slash and its
  // name, and so is the slash character, which would otherwise read as the start of a name.
  // Control characters go by name as well, while private use characters and U+D7FF, the last one
  // before the surrogates, are written as themselves.
  const TRow rows[] = {
      {"letter, none, slash", {0x41, -1, 0x2F}, "A/g3/g4"},
      {"control characters", {0x09, 0x85, 0x7F}, "/g2/g3/g4"},
      {"above U+FFFF", {0x1F600}, Utf8OfCodePoint(0x1F600)},
      {"private use and U+D7FF", {0xE000, 0xD7FF}, Utf8OfCodePoint(0xE000) + Utf8OfCodePoint(0xD7FF)},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Case);
    // Glyphs 0 and 1 of a new font are mapped already; the rows use the
    // glyphs after them.
    TShiftDocument f(static_cast<int32_t>(row.CodePoints.size()) + 2);
    f.Doc.SelectedGlyphList().Clear();
    for (size_t g = 0; g < row.CodePoints.size(); ++g) {
      const auto glyph = static_cast<int32_t>(g) + 2;
      if (row.CodePoints[g] >= 0) f.Font.AddCharacter(row.CodePoints[g], glyph);
      f.Doc.SelectedGlyphList().SetSelected(glyph, true);
    }
    EXPECT_EQ(f.Doc.SelectedGlyphsPreviewText(), row.Expected);
  }
  TShiftDocument f(302);
  // Maps 300 glyphs, 2 to 301, to consecutive ideographs from U+4E00, more than the text will
  // hold.
  for (int32_t g = 2; g < 302; ++g) {
    f.Font.AddCharacter(0x4E00 + g - 2, g);
    f.Doc.SelectedGlyphList().SetSelected(g, true);
  }
  const std::string text = f.Doc.SelectedGlyphsPreviewText();
  // The text stops after 255 characters. Each takes three bytes in UTF-8, which makes 765 bytes.
  EXPECT_EQ(text.size(), 255u * 3);
  // The last one is the 255th, at offset 254, so the text keeps the beginning of the selection and
  // does not cut a character in two.
  EXPECT_EQ(text.substr(text.size() - 3), Utf8OfCodePoint(0x4E00 + 254));
}

TEST_F(DialogCommands, ExportScopesFollowTheExportFlags) {
  TShiftDocument f(3);
  // One glyph for the desktop, one for all targets and one for the web: the web scope has to leave
  // out the first and keep the other two.
  f.Font.Items(0)->SetExportOptions({TGlyphExportOption::eoDesktop});
  f.Font.Items(1)->SetExportOptions({TGlyphExportOption::eoAll});
  f.Font.Items(2)->SetExportOptions({TGlyphExportOption::eoWeb});
  const std::string path = ::testing::TempDir() + "/vc_dialogs_export.txt";
  TExportOptions options;
  options.Scope = TExportScope::esMarkedForExportWeb;
  options.Ordering = TExportOrdering::eoByGlyphOrder;
  options.FileFormat = TExportFileFormat::ffFile;
  // With the glyph name as the single column, a plain search of the text shows which glyphs were
  // exported.
  options.Columns = {TGlyphColumn::gcGlyphName};
  options.OutputPath = path;
  Forms().ExportGlyphPropertiesForm =
      [&](const TExportGlyphPropertiesFormInput&) -> std::optional<TExportGlyphPropertiesFormResult> {
    return TExportGlyphPropertiesFormResult{options};
  };
  f.Doc.ExportGlyphProperties();
  std::string text;
  ASSERT_TRUE(platform::ReadFileBytes(path, text));
  EXPECT_EQ(text.find("g0"), std::string::npos) << text;
  EXPECT_NE(text.find("g1"), std::string::npos) << text;
  EXPECT_NE(text.find("g2"), std::string::npos) << text;
  std::remove(path.c_str());
}

TEST_F(DialogCommands, TracedBitmapsBecomeOneStepOnTheShownLayer) {
  // A black square of 100 pixels on white.
  TBitmap32 square(200, 200);
  // Pixels 50 to 149 in both directions, with a white margin of 50 on each side.
  for (int32_t y = 50; y < 150; ++y)
    for (int32_t x = 50; x < 150; ++x) square.SetPixel(x, y, 0xFF000000u);
  struct TRow {
    const char* Case;
    std::function<bool(TShiftDocument&)> Run;
    const char* Title;
    // Free drawing is given a scale of 2.0, so 100 pixels make 200 units; the import rows expect
    // 400, or four units per pixel.
    double Width;  // font units of the square
  };
  // Empty until the clipboard row fills it, and the reader below answers false as long as it is.
  std::optional<TBitmap32> onClipboard;
  const TRow rows[] = {
      {"free drawing", [&](TShiftDocument& f) { return f.Doc.TraceFreeDrawBitmap(square, 2.0, {0, 0}, "Draw"); },
       "Draw", 200},
      {"image import", [&](TShiftDocument& f) { return f.Doc.TraceImportImageBitmap(square); }, "Import Image",
       400},
      {"clipboard image",
       [&](TShiftDocument& f) {
         onClipboard = square;
         f.Doc.ImportImageFromClipBoard();
         return true;
       },
       "Import Image", 400},
  };
  Forms().ClipboardBitmapReader = [&](TBitmap32& aBitmap) {
    if (!onClipboard) return false;
    aBitmap = *onClipboard;
    return true;
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Case);
    TShiftDocument f(3);
    f.Doc.SetActionFactory({});
    f.Select({2});
    // The traced outline is appended, so the old count is also the index of the new element.
    const int32_t before = f.Layer(2, f.Regular).Outline().Elements().Count();
    EXPECT_TRUE(row.Run(f));
    ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
    EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), row.Title);
    TOutlineElements& elements = f.Layer(2, f.Regular).Outline().Elements();
    ASSERT_EQ(elements.Count(), before + 1);
    const TContour& contour = elements[before]->AsPath()->Contour();
    // Start values far outside any glyph, so the first point replaces both.
    double left = 1e9, right = -1e9;
    for (int32_t i = 0; i < contour.Count(); ++i) {
      left = std::min(left, contour[i]->Coordinate.X);
      right = std::max(right, contour[i]->Coordinate.X);
    }
    // A traced edge need not lie exactly on the pixel border, hence the tolerance of 8 units.
    EXPECT_NEAR(right - left, row.Width, 8);
    // The other master must be left alone; it is compared with the count of the shown layer from
    // before.
    EXPECT_EQ(f.Layer(2, f.Bold).Outline().Elements().Count(), before);
  }
  // No image: nothing.
  onClipboard.reset();
  TShiftDocument f(3);
  f.Doc.ImportImageFromClipBoard();
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
}

TEST_F(DialogCommands, TheExportNameFunctionsAndTheMissingUnicodeData) {
  EXPECT_EQ(TTrueTypeFontManager::BlockNameOf(0x41), "Basic Latin");
  EXPECT_EQ(TTrueTypeFontManager::ScriptNameOf(0x41), "Latin");
  EXPECT_EQ(TTrueTypeFontManager::ScriptNameOf(0x391), "Greek");
  // One past the last Unicode code point, which has no block and gives an empty name.
  EXPECT_EQ(TTrueTypeFontManager::BlockNameOf(0x10FFFF + 1), "");

  TShiftDocument f(2);
  Forms().AddCharactersForm = [](const TAddCharactersFormInput&) -> std::optional<TAddCharactersFormResult> {
    ADD_FAILURE() << "shown without Unicode data";
    return std::nullopt;
  };
  // The block table is a global pointer. It is swapped for an empty table around this one call and
  // put back before the checks, so later tests find the real data.
  TUnicodeBlocks* blocks = UnicodeBlocks;
  TUnicodeBlocks empty;
  empty.Clear();
  UnicodeBlocks = &empty;
  const bool shown = f.Doc.ShowAddCharacter(0x41);
  UnicodeBlocks = blocks;
  EXPECT_FALSE(shown);
  // The message appears in place of the dialog, whose form would report a failure if it were
  // called.
  EXPECT_EQ(fMessages.Shown, std::vector<std::string>{"Required Unicode information is missing."});
}

// A host that answers the file questions with the given paths.
class TAnsweringUI final : public IDocumentUI {
public:
  // Takes the place of the host installed before and remembers it. As a local of the test it is
  // destroyed before the fixture's members, so the hosts are put back in reverse order.
  TAnsweringUI() : fPrevious(InstallDocumentUI(this)) {}
  ~TAnsweringUI() override { InstallDocumentUI(fPrevious); }
  // The answers to the three questions; one left unset means that the user declined.
  std::optional<std::string> Save, Folder, Open;
  std::vector<TFileQuestion> Asked;
  void Beep() override {}
  void RunWorker(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string&, bool) override {
    RunWorkerHeadless(aStatus, aWorker);
  }
  // The comma operator logs the question first and then returns the prepared answer.
  std::optional<std::string> AskOpenFile(const TFileQuestion& aQ) override { return Asked.push_back(aQ), Open; }
  std::optional<std::string> AskSaveFile(const TFileQuestion& aQ) override { return Asked.push_back(aQ), Save; }
  std::optional<std::string> AskFolder(const TFileQuestion& aQ) override { return Asked.push_back(aQ), Folder; }
  void* MainWindow() override { return nullptr; }

private:
  IDocumentUI* fPrevious;
};

TEST_F(DialogCommands, SvgOfOneGlyphGoesWhereTheSaveQuestionSays) {
  TAnsweringUI ui;
  TShiftDocument f(3);
  // A name with slashes, so the proposed file name has to differ from it.
  f.Font.Items(1)->SetName("a/../b");
  f.Select({1});
  const std::string path = ::testing::TempDir() + "/vc_one_glyph.svg";
  ui.Save = path;
  f.Doc.SaveSVG();
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_EQ(ui.Asked[0].Title, "Save as SVG");
  // The proposal must be a bare file name, while the file itself goes to the path in the answer.
  EXPECT_EQ(ui.Asked[0].ProposedName.find('/'), std::string::npos);
  std::string text;
  ASSERT_TRUE(platform::ReadFileBytes(path, text));
  EXPECT_NE(text.find("<svg"), std::string::npos);
  std::remove(path.c_str());
  // Two glyphs ask for a folder; declining writes nothing.
  f.Select({1, 2});
  ui.Asked.clear();
  f.Doc.SaveSVG();
  ASSERT_EQ(ui.Asked.size(), 1u);
  EXPECT_EQ(ui.Asked[0].Title, "Select folder for SVG files");
}

TEST_F(DialogCommands, PrintingDialogsHandTheirChoicesToThePrinters) {
  TShiftDocument f(3);
  f.Select({1});
  f.Doc.SetFilename("/fonts/Test.vcp");
  std::vector<std::string> printed;
  Forms().ReportPrinter = [&](const std::vector<std::string>&, const std::string& aTitle) {
    printed.push_back(aTitle);
  };
  Forms().PrintFontOverview = [&](const TPrintFontOverviewRequest& aIn) {
    printed.push_back("overview " + std::to_string(aIn.PrintOverviewOptions) + " " + aIn.FileName);
  };
  Forms().GlyphPagePrinter = [&](TTrueTypeFontManager&, TBaseGlyphLayer& aLayer, const TPrintGlyphOptions& aOptions) {
    printed.push_back("glyph " + std::to_string(aLayer.GlyphIndex()) + (aOptions.PrintPoints ? " points" : ""));
  };
  struct TRow {
    int32_t What;
    const char* Printed;
  };
  // The first value of the answer picks the printout: 0 is the overview, 1 the properties report.
  // The second value comes out again as the 1 in "overview 1".
  for (const TRow& row : {TRow{0, "overview 1 /fonts/Test.vcp"}, TRow{1, "Font Properties - /fonts/Test.vcp"}}) {
    printed.clear();
    Forms().PrintFontForm = [&](const TPrintFontFormInput& aIn) -> std::optional<TPrintFontFormResult> {
      // Glyph 1 is selected, so printing the selection can be offered.
      EXPECT_TRUE(aIn.AllowSelection);
      return TPrintFontFormResult{row.What, 1};
    };
    f.Doc.PrintFont();
    EXPECT_EQ(printed, std::vector<std::string>{row.Printed});
  }
  printed.clear();
  // Starts as true, so the false checked below can only come from the form having been called.
  bool allowSelection = true;
  Forms().PrintGlyphForm = [&](const TPrintGlyphFormInput& aIn) -> std::optional<TPrintGlyphFormResult> {
    allowSelection = aIn.AllowSelection;
    TPrintGlyphFormResult r;
    r.Options.PrintPoints = true;
    return r;
  };
  // With no element selected, the dialog must not offer to print the selection.
  f.Layer(1, f.Regular).GetSelection().ElementSelection().Clear();
  f.Doc.PrintGlyph(f.Layer(1, f.Regular));
  EXPECT_FALSE(allowSelection);
  EXPECT_EQ(printed, std::vector<std::string>{"glyph 1 points"});
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
}

TEST_F(DialogCommands, TransformationInsertStepsAddGlyphsWithoutUndoItems) {
  TShiftDocument f(3);
  f.Font.AddCharacter(0x42, 2);
  // A range in hexadecimal, 0x41 to 0x43. 0x42 is mapped to glyph 2 already and stays there, so
  // two glyphs are added to the three.
  f.Doc.TransformGlyphInsertCharacters("$41-$43");
  EXPECT_EQ(f.Font.Count(), 5);
  EXPECT_EQ(f.Font.GlyphIndexByCodepoint(0x42), 2);
  EXPECT_GE(f.Font.GlyphIndexByCodepoint(0x41), 3);
  EXPECT_GE(f.Font.GlyphIndexByCodepoint(0x43), 3);
  // One name per line. g1 exists and is left out, so "fresh" alone is added, at index 5.
  f.Doc.TransformGlyphInsertGlyphs("fresh\ng1\n", false);
  EXPECT_EQ(f.Font.Count(), 6);
  EXPECT_EQ(f.Font.Items(5)->Name(), "fresh");
  // These calls change the font without recording, so whoever makes them has to provide the undo.
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
}

}  // namespace
}  // namespace testing
}  // namespace vc
