// The font document: the object itself, the action road with its record,
// and the guard that takes back a command that raises.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "document/qt/document_ui_qt.h"
#include "document_test_support.h"
#include "model/vellumcraft_project.h"
#include "runtime/application_settings.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "runtime/threading_progressthread.h"

namespace vc {
namespace testing {
namespace {

class FontDocument : public ActionTest {};

TEST_F(FontDocument, FileNameReachesListenersOnlyWhenItChanges) {
  TTrueTypeFontManager doc;
  // A fresh document has no face chosen, which is -1 and not 0, as 0 is a valid face index in a
  // collection.
  EXPECT_EQ(doc.FontIndex(), -1);
  EXPECT_EQ(doc.Project().FontContainer(), &doc.FontContainer());
  std::vector<std::string> heard;
  doc.SetUpdateFileName([&](void* aSender, const std::string& aName) {
    EXPECT_EQ(aSender, &doc);
    heard.push_back(aName);
  });
  doc.SetFilename("/tmp/a.vfc");
  // The same name again must not reach the listener, so heard has two entries after three calls.
  doc.SetFilename("/tmp/a.vfc");
  doc.Project().SetFileName("/tmp/b.vfc");  // a project rename reaches the document
  EXPECT_EQ(heard, (std::vector<std::string>{"/tmp/a.vfc", "/tmp/b.vfc"}));
  EXPECT_EQ(doc.Filename(), "/tmp/b.vfc");
}

TEST_F(FontDocument, OutlineFormatAndOpenContourOptions) {
  TTrueTypeFontManager doc;
  doc.FontContainer().Init(false, 0);
  TAppSettings settings;
  doc.SetAppSettings(&settings);
  // The project format -1 is a marker of this table alone: it makes the loop delete the key
  // instead of writing it.
  struct TCase {
    int32_t Setting;
    int32_t ProjectFormat;  // -1: no key
    TPreferredBezierCurve Expected;
  };
  // Settings 0 to 3 choose a format directly. Setting 4 follows the project's own export format
  // and takes quadratic when the key is missing. The unknown setting 9 falls back to as-is
  // quadratic, even though the project asks for cubic in that row.
  const TCase cases[] = {
      {0, -1, TPreferredBezierCurve::pbcAsIsQuadratic}, {1, -1, TPreferredBezierCurve::pbcAsIsCubic},
      {2, -1, TPreferredBezierCurve::pbcQuadraticTTF},  {3, -1, TPreferredBezierCurve::pbcCubicCFF},
      {4, -1, TPreferredBezierCurve::pbcQuadraticTTF},  {4, 0, TPreferredBezierCurve::pbcQuadraticTTF},
      {4, 1, TPreferredBezierCurve::pbcCubicCFF},       {9, 1, TPreferredBezierCurve::pbcAsIsQuadratic},
  };
  for (const TCase& c : cases) {
    settings.ExchangeOutlineFormat = c.Setting;
    // The key has to be removed explicitly because the document is shared by the rows and an
    // earlier row may have written it.
    if (c.ProjectFormat < 0)
      doc.Project().ExportSettings().DeleteKey("options.ttf", "outlinefmt");
    else
      doc.Project().ExportSettings().WriteInteger("options.ttf", "outlinefmt", c.ProjectFormat);
    EXPECT_EQ(doc.PreferredOutlineFormat(), c.Expected) << c.Setting << "/" << c.ProjectFormat;
  }
  // Both stroke options leave the contour open for drawing, so four export choices map onto three
  // drawing modes.
  const std::pair<TOpenContours, TOpenContourMode> modes[] = {
      {TOpenContours::ocClose, TOpenContourMode::ocmClose},
      {TOpenContours::ocExclude, TOpenContourMode::ocmExclude},
      {TOpenContours::ocSingleStroke, TOpenContourMode::ocmOpen},
      {TOpenContours::ocDoubleStroke, TOpenContourMode::ocmOpen},
  };
  for (const auto& [open, mode] : modes) {
    doc.Project().ExportSettings().WriteInteger("options.ttf", "opencontours", static_cast<int32_t>(open));
    TOutlineDrawOptions options;
    doc.InitOutlineDrawOptions(options, 96, true);
    EXPECT_EQ(options.OpenContourMode, mode);
    EXPECT_EQ(options.GlyphOutlineMode, TFontContainer::OutlineMode(open, false));
  }
}

TEST_F(FontDocument, SelectionSetters) {
  TShiftDocument f;
  // Bold is set first so that the two setters can be told apart: SetSelectedGlyph leaves the layer
  // at Bold, while SetSelectedGlyphLayer moves it to the Regular layer it is given. Both replace
  // the earlier selection with a single glyph.
  f.Font.LayerInstance().SetLayer(f.Bold);
  f.Select({0, 1});
  f.Doc.SetSelectedGlyph(*f.Font.Items(2));
  EXPECT_EQ(f.Doc.SelectedLayerInstance().Layer(), f.Bold);
  ASSERT_EQ(f.Doc.SelectedGlyphList().Count(), 1);
  EXPECT_EQ(f.Doc.SelectedGlyphList().Items(0), 2);
  f.Doc.SetSelectedGlyphLayer(f.Layer(3, f.Regular));
  EXPECT_EQ(f.Doc.SelectedLayerInstance().Layer(), f.Regular);
  ASSERT_EQ(f.Doc.SelectedGlyphList().Count(), 1);
  EXPECT_EQ(f.Doc.SelectedGlyphList().Items(0), 3);
}

// Several undo steps in one call are one change for the listeners; a
// count beyond the history undoes what there is; repeat does nothing.
TEST_F(FontDocument, UndoAndRedoCountsAreOneNotification) {
  TShiftDocument f;
  f.Select({0});
  const std::vector<uint8_t> start = f.Snap();
  f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stGlyphs));
  const std::vector<uint8_t> one = f.Snap();
  f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stGlyphs));
  const std::vector<uint8_t> two = f.Snap();
  ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 2);
  auto counter = std::make_shared<TDispatchCounter>();
  f.Font.AddListener(counter);
  // Three steps are asked for and two exist. Both are undone, the surplus is ignored, and the
  // listener still gets one dispatch.
  f.Doc.PerformUndo(3);
  EXPECT_EQ(counter->Dispatches, 1);
  EXPECT_TRUE(f.Snap() == start);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().RedoCount(), 2);
  f.Doc.PerformRedo(1);
  EXPECT_TRUE(f.Snap() == one);
  // A count of 0 changes nothing, and the state after the first redo has to stay.
  f.Doc.PerformRedo(0);
  EXPECT_TRUE(f.Snap() == one);
  // One step is left to redo, so a count of 5 stops after it.
  f.Doc.PerformRedo(5);
  EXPECT_TRUE(f.Snap() == two);
  f.Doc.PerformRepeat();
  EXPECT_TRUE(f.Snap() == two);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 2);
  // A call without a layer must not record a step.
  f.Doc.LayerState(nullptr, false);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 2);
  f.Font.RemoveListener(counter.get());
}

// A stGlyphs step on two hinted glyphs: the record field by field.
TEST_F(FontDocument, GlyphRecordLayout) {
  TShiftDocument f;
  f.Select({0, 2});
  auto action = f.Action(TSelectionTarget::stGlyphs, TActionType::atOutlineMovePoints);
  EXPECT_TRUE(f.Doc.PerformSelectionAction(*action));
  // Both glyphs are prepared before the first one is changed, so a preparation sees the font as it
  // was before the step.
  EXPECT_EQ(f.Config.Log, (std::vector<std::string>{"Prepare", "PrepareGlyph 0", "PrepareGlyph 2", "PerformGlyph 0",
                                                    "PerformGlyph 2"}));
  const std::vector<uint8_t> bytes = NewestUndoRecord(f.Doc);
  const TParsedRecord r = ParseRecord(bytes);
  EXPECT_EQ(r.Type, 88);
  EXPECT_EQ(r.Target, 2);
  EXPECT_FALSE(r.EditAcrossLayers);
  EXPECT_TRUE(r.Payload);
  EXPECT_TRUE(r.UndoDirection);
  // The header is 18 bytes: 2 for the type, four single bytes for the target and the three flags,
  // and 12 more before the selection starts.
  EXPECT_EQ(r.SelectionOffset, 2 + 1 + 1 + 1 + 1 + 12);
  EXPECT_EQ(r.Glyphs, (std::vector<int32_t>{0, 2}));
  // The selection block takes 12 bytes, which fits a count and two glyph indexes of four bytes
  // each. The hinting block therefore starts at 18 + 12 = 30.
  EXPECT_EQ(r.HintingOffset, r.SelectionOffset + 12);
  ASSERT_EQ(r.Hinting.size(), 2u);  // glyph 2 in both masters; glyph 1 was not touched
  EXPECT_EQ(r.Hinting[0].Glyph, 2);
  EXPECT_EQ(r.Hinting[0].Master, f.Regular->ItemIndex());
  // In the fixture's instructions the second byte is the glyph and the third the master, 1 for
  // Regular and 2 for Bold. That makes it visible whose instructions were saved.
  EXPECT_EQ(r.Hinting[0].Bytes, (std::vector<uint8_t>{0xB0, 2, 1}));
  EXPECT_EQ(r.Hinting[1].Master, f.Bold->ItemIndex());
  EXPECT_EQ(r.Hinting[1].Bytes, (std::vector<uint8_t>{0xB0, 2, 2}));
  // The step removes the instructions of the glyph it changed, which is why the record has to
  // carry them. Glyph 1 was not selected and keeps its own.
  EXPECT_TRUE(Instructions(f.Layer(2, f.Bold)).empty());
  EXPECT_EQ(Instructions(f.Layer(1, f.Bold)), (std::vector<uint8_t>{0xB0, 1, 2}));
  // Data: per glyph included and the action's marker and offset.
  ASSERT_EQ(r.Data.size(), 2u * (1 + 4 + 8));
  TBytesStream data(r.Data);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(ReadBoolean(data));
    EXPECT_EQ(ReadInt32(data), TShiftAction::kGlyphMarker);
    EXPECT_EQ(ReadDouble(data), 10);
  }
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), action->Name());
}

// Undo, redo, undo: each state exact, direction flags 1, 0, 1 in the
// records the replays leave, each with the first selection; the redo
// record's hinting block holds the empty instructions it will remove again.
TEST_F(FontDocument, ReplaysAlternateDirectionsAndRestoreHinting) {
  TShiftDocument f;
  f.Select({1, 3});
  const std::vector<uint8_t> before = f.Snap();
  f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stGlyphs));
  const std::vector<uint8_t> after = f.Snap();
  EXPECT_FALSE(after == before);
  EXPECT_TRUE(ParseRecord(NewestUndoRecord(f.Doc)).UndoDirection);
  f.Select({0});  // replays bring back the recorded selection
  f.Doc.PerformUndo(1);
  EXPECT_TRUE(f.Snap() == before) << SnapshotDifference(f.Snap(), before);
  const TParsedRecord redo = ParseRecord(NewestRedoRecord(f.Doc));
  EXPECT_FALSE(redo.UndoDirection);
  EXPECT_EQ(redo.Glyphs, (std::vector<int32_t>{1, 3}));
  // Glyph 1 has hinting in both masters and glyph 3 has none, so two selected glyphs leave two
  // entries and not four.
  ASSERT_EQ(redo.Hinting.size(), 2u);
  EXPECT_TRUE(redo.Hinting[0].Bytes.empty());
  EXPECT_TRUE(redo.Hinting[1].Bytes.empty());
  f.Select({2});
  f.Doc.PerformRedo(1);
  // Glyph 2 was selected just before the redo. The match with the earlier snapshot shows that the
  // selection is replayed with the outlines.
  EXPECT_TRUE(Snapshot(f.Font, f.Doc.SelectedGlyphList()) == after);
  const TParsedRecord undo2 = ParseRecord(NewestUndoRecord(f.Doc));
  EXPECT_TRUE(undo2.UndoDirection);
  EXPECT_EQ(undo2.Glyphs, (std::vector<int32_t>{1, 3}));
  ASSERT_EQ(undo2.Hinting.size(), 2u);
  EXPECT_EQ(undo2.Hinting[0].Bytes, (std::vector<uint8_t>{0xB0, 1, 1}));
  f.Doc.PerformUndo(1);
  EXPECT_TRUE(f.Snap() == before);
  EXPECT_EQ(Instructions(f.Layer(1, f.Bold)), (std::vector<uint8_t>{0xB0, 1, 2}));
  EXPECT_FALSE(ParseRecord(NewestRedoRecord(f.Doc)).UndoDirection);
}

// The layer targets: refusal at an interpolated location for stActiveLayer,
// none for stAllLayers (which then finds no layer); mixed kinds with
// EditAcrossLayers.
TEST_F(FontDocument, LayerTargets) {
  TRecordingUI ui;
  {
    TShiftDocument f;
    f.Select({0, 1});
    // The location 0.5 belongs to no master, so the selected layer is an interpolated one that
    // cannot be edited.
    f.Doc.SelectedLayerInstance().SetInstance(TVarTuple{0.5});
    ASSERT_FALSE(f.Doc.SelectedLayerInstance().Layer()->IsMaster());
    const std::vector<uint8_t> before = f.Snap();
    // The refusal comes before Prepare: the action's log stays empty, no step is recorded, and the
    // one sign to the user is a beep.
    EXPECT_FALSE(f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stActiveLayer)));
    EXPECT_EQ(ui.Beeps, 1);
    EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
    EXPECT_TRUE(f.Config.Log.empty());
    // This target is not refused. It answers true and leaves a step, although both glyphs are
    // skipped for want of a layer.
    EXPECT_TRUE(f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stAllLayers)));
    EXPECT_EQ(ui.Beeps, 1);
    EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
    EXPECT_EQ(f.Config.Log, (std::vector<std::string>{"Prepare", "SkipLayer", "SkipLayer"}));
    const TParsedRecord r = ParseRecord(NewestUndoRecord(f.Doc));
    EXPECT_EQ(r.L, -1);
    // A 3 says that the entry is for one layer and the 0 after it that nothing was included, once
    // for each of the two glyphs. The layer index -1 above fits this, as no layer was found.
    EXPECT_EQ(r.Data, (std::vector<uint8_t>{3, 0, 3, 0}));
    EXPECT_TRUE(f.Snap() == before);
  }
  {
    TShiftDocument f;
    TAppSettings settings;
    settings.EditAcrossLayers = true;
    f.Doc.SetAppSettings(&settings);
    // Glyph 1 gets a layer whose outline does not match the others.
    THelperBetweenMasters::AddBox(f.Layer(1, f.Bold), 0, 0, 10, 10);
    ASSERT_FALSE(f.Font.Items(1)->Layers()->GetCompatibleLayers());
    f.Select({0, 1});
    f.Doc.SelectedLayerInstance().SetLayer(f.Bold);
    const std::vector<uint8_t> before = f.Snap();
    f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stAllLayers));
    const TParsedRecord r = ParseRecord(NewestUndoRecord(f.Doc));
    EXPECT_TRUE(r.EditAcrossLayers);
    EXPECT_EQ(r.L, f.Bold->ItemIndex());
    TBytesStream data(r.Data);
    // The first byte tells how the glyph was edited. Glyph 0 was changed as a whole and has a 2,
    // glyph 1 in its selected layer alone and has a 3, so one step can mix both kinds.
    EXPECT_EQ(ReadUInt8(data), 2);  // whole glyph
    EXPECT_TRUE(ReadBoolean(data));
    EXPECT_EQ(ReadInt32(data), TShiftAction::kGlyphMarker);
    // The value is not checked here, but it has to be read so that the stream stands at the entry
    // of glyph 1.
    ReadDouble(data);
    EXPECT_EQ(ReadUInt8(data), 3);  // one layer
    EXPECT_TRUE(ReadBoolean(data));
    EXPECT_EQ(ReadInt32(data), TShiftAction::kLayerMarker);
    // Glyph 1's Regular layer is unchanged, its Bold one shifted.
    EXPECT_EQ(f.Layer(1, f.Regular).Outline().BoundingBox().Left, 100);
    // The added box starts at 0 and the shift is 10, so the left edge of the Bold layer is now 10.
    // Regular stays at 100.
    EXPECT_EQ(f.Layer(1, f.Bold).Outline().BoundingBox().Left, 10);
    f.Doc.PerformUndo(1);
    EXPECT_TRUE(f.Snap() == before) << SnapshotDifference(f.Snap(), before);
  }
}

// An auxiliary helper layer: the step covers its glyph alone and the
// record names the layer by its place in that glyph's stack.
TEST_F(FontDocument, AuxiliaryLayerIsRecordedByPosition) {
  TShiftDocument f;
  TGlyphLayerDesignHelper* helper = f.Font.Items(2)->Layers()->AddHelper(f.Regular, "Sketch");
  THelperBetweenMasters::AddBox(*helper, 150, 50, 350, 450);
  // AddHelper returns the layer and not its place, so the stack is searched for it. If it were not
  // found, position would stay -1 and the comparison with the record would fail.
  int32_t position = -1;
  for (int32_t i = 0; i < f.Font.Items(2)->Layers()->Count(); ++i)
    if ((*f.Font.Items(2)->Layers())[i] == helper) position = i;
  f.Select({0, 2, 3});
  f.Doc.SetAuxiliaryLayer(helper);
  // The snapshot is taken with an empty selection, here and after the undo, so it compares the
  // font alone and not which glyphs are selected.
  const std::vector<uint8_t> before = Snapshot(f.Font, TSelectedGlyphList());
  f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stActiveLayer));
  const TParsedRecord r = ParseRecord(NewestUndoRecord(f.Doc));
  EXPECT_EQ(r.Glyphs, (std::vector<int32_t>{2}));
  // The layer index -2 marks an auxiliary layer, in contrast to the -1 for no layer. The glyph and
  // the position in its stack then say which one it is.
  EXPECT_EQ(r.L, -2);
  EXPECT_EQ(r.AuxGlyph, 2);
  EXPECT_EQ(r.AuxLayer, position);
  EXPECT_EQ(helper->Outline().BoundingBox().Left, 160);
  EXPECT_EQ(f.Layer(2, f.Regular).Outline().BoundingBox().Left, 100);
  EXPECT_EQ(Instructions(f.Layer(2, f.Regular)), (std::vector<uint8_t>{0xB0, 2, 1}));  // the helper changed, not the master
  // The document forgets the helper before the undo, so the replay has to find the layer from the
  // record and not from the current state.
  f.Doc.SetAuxiliaryLayer(nullptr);
  f.Doc.PerformUndo(1);
  EXPECT_EQ(helper->Outline().BoundingBox().Left, 150);
  EXPECT_TRUE(Snapshot(f.Font, TSelectedGlyphList()) == before);
}

// Glyph 1 declines: glyph 2 is recorded as not included and untouched, the
// result is false; a declined Perform records nothing; stVisibleLayers
// records an empty step.
TEST_F(FontDocument, DeclinesAndEmptyTargets) {
  TShiftDocument f;
  f.Select({0, 1, 2});
  f.Config.StopAt = 1;
  EXPECT_FALSE(f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stGlyphs)));
  const TParsedRecord r = ParseRecord(NewestUndoRecord(f.Doc));
  // Glyph 0 and the declining glyph 1 have full entries of 13 bytes, and glyph 2 has a single zero
  // byte for not included: 2 * 13 + 1 = 27.
  ASSERT_EQ(r.Data.size(), 2u * 13 + 1);
  EXPECT_EQ(r.Data.back(), 0);
  EXPECT_EQ(f.Layer(2, f.Regular).Outline().BoundingBox().Left, 100);
  // Assigning a fresh configuration clears the log as well as the stop setting, so the log checked
  // further down starts empty.
  f.Config = {};
  f.Config.PerformResult = false;
  // Declining as a whole is not a failure: the result is true, and the count stays at the one step
  // recorded before.
  EXPECT_TRUE(f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stGlyphs)));
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
  f.Config = {};
  EXPECT_TRUE(f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stVisibleLayers)));
  EXPECT_EQ(f.Config.Log, (std::vector<std::string>{"Prepare"}));
  const TParsedRecord v = ParseRecord(NewestUndoRecord(f.Doc));
  // An offset of 0 means that the block is absent. With no data either, the data offset equals the
  // length of the record.
  EXPECT_EQ(v.SelectionOffset, 0);
  EXPECT_EQ(v.HintingOffset, 0);
  EXPECT_TRUE(v.Data.empty());
  EXPECT_EQ(v.DataOffset, static_cast<int32_t>(NewestUndoRecord(f.Doc).size()));
  f.Select({});
  // An empty selection still makes a step, the third one. It holds a selection block with no
  // glyphs and no data.
  f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stGlyphs));
  const TParsedRecord e = ParseRecord(NewestUndoRecord(f.Doc));
  EXPECT_TRUE(e.Glyphs.empty());
  EXPECT_TRUE(e.Data.empty());
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 3);
  // The three steps include two empty ones, and replaying those in both directions must not raise.
  f.Doc.PerformUndo(3);
  f.Doc.PerformRedo(3);
}

TEST_F(FontDocument, FontTargetRoundTrip) {
  TShiftDocument f;
  f.Select({1});
  const std::vector<uint8_t> before = f.Snap();
  f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stFont));
  const TParsedRecord r = ParseRecord(NewestUndoRecord(f.Doc));
  // A step on the whole font needs no selection, so that block is missing and the data is the
  // eight byte offset alone, without marker or included byte.
  EXPECT_EQ(r.SelectionOffset, 0);
  EXPECT_EQ(r.Data.size(), 8u);
  // Glyph 0 was not selected and moves all the same, from 100 to 110.
  EXPECT_EQ(f.Layer(0, f.Regular).Outline().BoundingBox().Left, 110);
  const std::vector<uint8_t> after = f.Snap();
  f.Doc.PerformUndo(1);
  EXPECT_TRUE(f.Snap() == before);
  f.Doc.PerformRedo(1);
  EXPECT_TRUE(f.Snap() == after);
}

TEST_F(FontDocument, UnknownTypesAndMisfittingRecords) {
  TShiftDocument f;
  // Both codes lie outside the known action types. The document has to refuse them with an
  // exception and leave no step behind.
  for (int code : {114, 255}) {
    try {
      f.Doc.PerformAction(static_cast<TActionType>(code), TSelectionTarget::stGlyphs, "");
      FAIL() << code;
    } catch (const FontException& e) {
      EXPECT_STREQ(e.what(), "Unknown action type");
    }
  }
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
  // A glyph deleted behind the history's back: the replay names the misfit
  // and the history is cleared.
  f.Select({3});
  f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stGlyphs));
  // These calls delete glyph 3 without opening an undo step, so the history still holds a record
  // that names it. BeginUpdate and EndUpdate must stay paired, or the update count checked at the
  // end would not be 0.
  f.Font.BeginUpdate();
  f.Font.DeleteByGlyph(f.Font.Items(3));
  f.Font.Items(3)->MarkForDeletion();
  f.Font.RemoveDeletedGlyphsFromColor();
  f.Font.PrepareForGlyphDeletion();
  f.Font.DataForUndoStored();
  f.Font.EndUpdate();
  // With three glyphs left the highest index is 2, so the recorded glyph 3 no longer exists.
  ASSERT_EQ(f.Font.Count(), 3);
  try {
    f.Doc.PerformUndo(1);
    FAIL() << "replayed onto a missing glyph";
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), kUndoHistoryMisfit);
  }
  // The history is dropped as a whole because its records describe a font that is no longer there.
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
  // The exception left the replay midway, so this checks that the open update was closed on the
  // way out. A count above 0 would hold back later notifications.
  EXPECT_EQ(f.Font.UpdateCount(), 0);
}

// A step that raises at its second glyph changes nothing: glyph 1's shift
// and the removed instructions come back, no step is left, the error
// reaches the caller, and a step it would have joined keeps its items.
TEST_F(FontDocument, RaisingStepChangesNothing) {
  struct TCase {
    const char* Name;
    TSelectionTarget Target;
    bool Merge;
  };
  const TCase cases[] = {
      {"glyphs", TSelectionTarget::stGlyphs, false},
      {"layers", TSelectionTarget::stAllLayers, false},
      {"merged", TSelectionTarget::stGlyphs, true},
      {"font", TSelectionTarget::stFontGlyphs, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TShiftDocument f;
    // Grouping lets a step join the previous one when it has the same name. The merged row uses
    // that, and gives its action the current undo name further down.
    f.Doc.UndoRedoRepeat().SetAllowGroupUndo(c.Merge);
    f.Select({0});
    f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stGlyphs));
    // The bytes of the earlier record are kept to show that the failing step neither replaces nor
    // extends them.
    const std::vector<uint8_t> previous = NewestUndoRecord(f.Doc);
    f.Select({1, 2});
    const std::vector<uint8_t> before = f.Snap();
    // Glyph 1 is handled before glyph 2 raises, so there is a real change to take back and not
    // just a step to drop.
    f.Config.ThrowAt = 2;
    auto action = f.Action(c.Target);
    if (c.Merge) action->SetName(f.Doc.UndoRedoRepeat().GetCurrentUndoName());
    try {
      f.Doc.PerformSelectionAction(*action);
      ADD_FAILURE() << "no exception";
    } catch (const FontException& e) {
      EXPECT_NE(std::string(e.what()).find("failed"), std::string::npos);
    }
    EXPECT_TRUE(f.Snap() == before) << SnapshotDifference(f.Snap(), before);
    EXPECT_EQ(Instructions(f.Layer(1, f.Regular)), (std::vector<uint8_t>{0xB0, 1, 1}));
    EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
    // The count of items inside the step matters for the merged row: an item left over from the
    // failed action would be undone together with the good one.
    ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoList().Last()->Count(), 1);
    EXPECT_TRUE(NewestUndoRecord(f.Doc) == previous);
    EXPECT_EQ(f.Font.UpdateCount(), 0);
    // A state left at recording would mean that the document still believes a step is open, so it
    // has to be back at none after the exception.
    EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoRedoRepeatState(), TUndoRedoRepeatState::urrsNone);
    f.Doc.PerformUndo(1);  // the earlier step still undoes
    EXPECT_EQ(f.Layer(0, f.Regular).Outline().BoundingBox().Left, 100);
  }
}


// The headless host: filters parsed from their "Name|patterns" form, no
// answers to questions, and workers waited for with their outcome.
class TStepWorker : public TProgressThreadEx {
public:
  // The argument chooses the ending: 0 returns normally, 1 aborts, 2 raises.
  explicit TStepWorker(int aEnd) : fEnd(aEnd) {}
  // A plain int is enough, since the increments run on the main thread and the test reads the
  // value after RunWorker has returned.
  int Steps = 0;

protected:
  void DoWork() override {
    for (int i = 0; i < 3; ++i) {
      Synchronize([this] { ++Steps; });  // runs on the waiting main thread
    }
    if (fEnd == 1) RaiseAborted();
    if (fEnd == 2) throw FontException("worker failed");
  }

private:
  int fEnd;
};

TEST_F(FontDocument, HeadlessHost) {
  // Captions and patterns alternate between the bars. Spaces around them are trimmed, patterns are
  // split at semicolons, and the last caption is dropped because no patterns follow it.
  const std::vector<TFileFilter> filters = ParseFileFilters("Fonts|*.ttf;*.otf|Projects | *.vfc |Dangling");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].Caption, "Fonts");
  EXPECT_EQ(filters[0].Patterns, (std::vector<std::string>{"*.ttf", "*.otf"}));
  EXPECT_EQ(filters[1].Caption, "Projects");
  EXPECT_EQ(filters[1].Patterns, (std::vector<std::string>{"*.vfc"}));
  EXPECT_TRUE(ParseFileFilters("").empty());
  IDocumentUI& ui = DocumentUI();
  // Without a user the three questions give no value, which a caller has to treat like a cancelled
  // dialog.
  EXPECT_FALSE(ui.AskOpenFile({}).has_value());
  EXPECT_FALSE(ui.AskSaveFile({}).has_value());
  EXPECT_FALSE(ui.AskFolder({}).has_value());
  EXPECT_EQ(ui.MainWindow(), nullptr);
  const TActionResult outcomes[] = {TActionResult::arSucceeded, TActionResult::arCancelled, TActionResult::arFailed};
  // The loop variable is both the worker's ending and the index of the expected outcome, so the
  // order of the two must stay the same.
  for (int end = 0; end < 3; ++end) {
    TStepWorker worker(end);
    TActionStatus status;
    ui.RunWorker(status, worker, "Work", true);
    // The ending comes after the loop, so the count is 3 for all three workers. It also shows that
    // the waiting host runs synchronized calls; otherwise the worker would wait for them without
    // end.
    EXPECT_EQ(worker.Steps, 3);
    EXPECT_EQ(status.fResult, outcomes[end]);
    if (end == 2) {
      EXPECT_NE(status.fInfo.find("worker failed"), std::string::npos);
    }
  }
}

TEST_F(FontDocument, QtHostIsInstalledForItsLifetime) {
  // Patterns the caption already shows are shown once; other parentheses
  // stay part of the caption.
  const std::pair<const char*, QStringList> filters[] = {
      {"Fonts|*.ttf;*.otf|All|*", {"Fonts (*.ttf *.otf)", "All (*)"}},
      {"All Files (*.*)|*.*|Palettes (*.cpal)|*.cpal", {"All Files (*.*)", "Palettes (*.cpal)"}},
      {"Images (*.png;*.jpg)|*.png;*.jpg", {"Images (*.png *.jpg)"}},
      {"Fonts (TrueType)|*.ttf|Web (*.woff)|*.woff;*.woff2", {"Fonts (TrueType) (*.ttf)", "Web (*.woff) (*.woff *.woff2)"}},
  };
  for (const auto& [filter, expected] : filters) EXPECT_EQ(TQtDocumentUI::NameFilters(ParseFileFilters(filter)), expected) << filter;
  // The address is kept so that the last check can show that the very same host is back once the
  // Qt one is destroyed.
  IDocumentUI* headless = &DocumentUI();
  {
    // The constructor installs the host and the destructor takes it out again, so the inner block
    // sets how long it is in use. It has no parent widget here, and the document accordingly
    // reports no main form.
    TQtDocumentUI host(nullptr);
    EXPECT_EQ(&DocumentUI(), &host);
    TTrueTypeFontManager doc;
    EXPECT_EQ(doc.ApplicationMainForm(), nullptr);
  }
  EXPECT_EQ(&DocumentUI(), headless);
}

// A change without undo step keeps the project dirty until it is saved.
TEST_F(FontDocument, ChangesWithoutUndoKeepTheProjectDirty) {
  TShiftDocument f;
  const std::string folder = ::testing::TempDir() + "/vc-document-dirty";
  std::filesystem::create_directories(folder);
  f.Doc.Project().SetFileName(folder + "/a.vfc");
  ASSERT_TRUE(f.Doc.Project().SaveToFile());
  EXPECT_FALSE(f.Doc.Project().IsDirty());
  // The change is marked on the project without a step in the history, so no undo can ever take
  // the mark back.
  f.Doc.MarkChangedWithoutUndo();
  EXPECT_TRUE(f.Doc.Project().IsDirty());
  // The two calls play a history that leaves its saved state and returns to it. The return clears
  // what the history caused, but not the change marked before.
  f.Doc.Project().FontDirtyChanged(true);
  f.Doc.Project().FontDirtyChanged(false);  // the undo history is back at its saved state
  EXPECT_TRUE(f.Doc.Project().IsDirty());
  // A successful save writes the unrecorded change as well, so this is the point where the project
  // becomes clean again.
  ASSERT_TRUE(f.Doc.Project().SaveToFile());
  EXPECT_FALSE(f.Doc.Project().IsDirty());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace testing
}  // namespace vc
