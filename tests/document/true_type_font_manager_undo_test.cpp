// Undo groups of the font document: step titles, merging, refused groups,
// and the document's own records (layer state, generic outlines, hinting,
// master enabling) replayed both ways.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_test_support.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {
namespace testing {
namespace {

class DocumentUndo : public ActionTest {};

TEST_F(DocumentUndo, StepTitles) {
  TShiftDocument f(13);
  struct TCase {
    std::vector<int32_t> Glyphs;
    TSelectionTarget Target;
    const char* Title;
  };
  const TCase cases[] = {
      {{12}, TSelectionTarget::stGlyphs, "Glyph 12 - Set Type"},
      {{3}, TSelectionTarget::stGlyphs, "Glyph 3 (g3) - Set Type"},
      {{3, 12}, TSelectionTarget::stGlyphs, "Set Type"},
      {{3}, TSelectionTarget::stActiveLayer, "Set Type"},
  };
  for (const TCase& c : cases) {
    f.Doc.SelectedGlyphList().Clear();
    for (int32_t g : c.Glyphs) f.Doc.SelectedGlyphList().SetSelected(g, true);
    auto action = f.Action(c.Target);
    action->SetName("Set Type");
    f.Doc.PerformSelectionAction(*action);
    EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), c.Title);
  }
  TGlyphLayerMaster& layer = f.Layer(5, f.Bold);
  f.Doc.UndoBeginUpdateForLayer(layer, "Layer State Change");
  f.Doc.UndoEndUpdate();
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Glyph 5 - Layer State Change");
  f.Font.AddVariationAxis(-1, false);
  ASSERT_TRUE(f.Font.IsVariable());
  f.Doc.UndoBeginUpdateForLayer(layer, "Layer State Change");
  f.Doc.UndoEndUpdate();
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Glyph 5 - " + f.Bold->GetName() + " - Layer State Change");
  f.Doc.UndoBeginUpdateForGlyph(*f.Font.Items(7), f.Regular, "Metrics");
  f.Doc.UndoEndUpdate();
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Glyph 7 - " + f.Regular->GetName() + " - Metrics");
}

// Two commands of one title under group undo are one step; one undo takes
// both back. A refused group leaves the font's update count as it was.
TEST_F(DocumentUndo, MergedStepsAndRefusedGroups) {
  TShiftDocument f;
  f.Doc.UndoRedoRepeat().SetAllowGroupUndo(true);
  f.Select({0, 1});
  const std::vector<uint8_t> before = f.Snap();
  f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stGlyphs));
  f.Doc.PerformSelectionAction(*f.Action(TSelectionTarget::stGlyphs));
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(f.Layer(0, f.Regular).Outline().BoundingBox().Left, 120);
  f.Doc.PerformUndo(1);
  EXPECT_TRUE(f.Snap() == before);

  f.Doc.UndoBeginUpdate("First");
  const int32_t open = f.Font.UpdateCount();
  EXPECT_THROW(f.Doc.UndoBeginUpdate("Second"), EqmcUndoRedoRepeatStreamerError);
  EXPECT_EQ(f.Font.UpdateCount(), open);
  f.Doc.UndoEndUpdate();
  EXPECT_EQ(f.Font.UpdateCount(), 0);
  EXPECT_THROW(f.Doc.UndoEndUpdate(), EqmcUndoRedoRepeatStreamerError);
  EXPECT_EQ(f.Font.UpdateCount(), 0);
}

// Layer-state records: the flags, the two-selection swap and the control
// point, each undone and redone.
TEST_F(DocumentUndo, LayerStateRecords) {
  TShiftDocument f;
  TGlyphLayerMaster& layer = f.Layer(2, f.Bold);
  THelperBetweenMasters::AddBox(layer, 0, 0, 50, 50);  // elements 0 and 1
  TGlyphLayerSelection& selection = layer.GetSelection();
  auto elements = [&] {
    std::vector<int32_t> list;
    for (int32_t i = 0; i < selection.ElementSelection().Count(); ++i)
      list.push_back(selection.ElementSelection().ElementIndex(i));
    return list;
  };

  // 0x0003: the outline comes back and the selection is cleared both ways.
  const std::vector<uint8_t> original = f.Snap();
  f.Doc.UndoBeginUpdate("Replace");
  TMemoryStream* s = f.Doc.UndoRedoRepeat().Add(f.Doc.OnRestoreLayerState());
  TTrueTypeFontManager::WriteLayerStateFlags(*s, 0x0003);
  f.Doc.WriteHeaderGlyphLayer(*s, layer);
  layer.SaveOutlineToStream(*s);
  TShiftAction::Shift(layer, 30);
  f.Doc.UndoEndUpdate();
  const std::vector<uint8_t> changed = f.Snap();
  EXPECT_EQ(NewestUndoRecord(f.Doc)[0], 0x00);  // big-endian flags
  EXPECT_EQ(NewestUndoRecord(f.Doc)[1], 0x03);
  selection.AddElementSelection(1);
  f.Doc.PerformUndo(1);
  EXPECT_TRUE(f.Snap() == original) << SnapshotDifference(f.Snap(), original);
  EXPECT_EQ(selection.ElementSelection().Count(), 0);
  {
    TBytesStream back(NewestRedoRecord(f.Doc));
    EXPECT_EQ(TTrueTypeFontManager::ReadLayerStateFlags(back), 0x0003);
  }
  selection.AddElementSelection(1);
  f.Doc.PerformRedo(1);
  EXPECT_TRUE(f.Snap() == changed);
  EXPECT_EQ(selection.ElementSelection().Count(), 0);

  // Two selections A, B: A is set and (B, A) is left for the way back; one
  // point selection and the control point travel both ways.
  f.Doc.UndoBeginUpdate("Select");
  s = f.Doc.UndoRedoRepeat().Add(f.Doc.OnRestoreLayerState());
  TTrueTypeFontManager::WriteLayerStateFlags(*s, 0x0030 | 0x0040 | 0x0100);
  f.Doc.WriteHeaderGlyphLayer(*s, layer);
  TElementSelection a, b;
  a.AddSelection(0);
  b.AddSelection(1);
  b.AddSelection(0);
  a.SaveToStream(*s);
  b.SaveToStream(*s);
  TPointSelection points;
  points.AddSelection(1, 2);
  points.SaveToStream(*s);
  WriteCoordinatePoint(*s, {12.5, 40});
  f.Doc.UndoEndUpdate();
  f.Doc.PerformUndo(1);
  EXPECT_EQ(elements(), (std::vector<int32_t>{0}));
  ASSERT_EQ(selection.PointSelection().Count(), 1);
  EXPECT_EQ(layer.SelectionBoundingBoxes().ControlPoint().X, 12.5);
  {
    TBytesStream back(NewestRedoRecord(f.Doc));
    EXPECT_EQ(TTrueTypeFontManager::ReadLayerStateFlags(back), 0x0170);
    EXPECT_EQ(&f.Doc.ReadHeaderGlyphLayer(back), &layer);
    TElementSelection first, second;
    first.LoadFromStream(back);
    second.LoadFromStream(back);
    EXPECT_EQ(first.Count(), 2);  // B
    EXPECT_EQ(second.Count(), 1);  // A
  }
  f.Doc.PerformRedo(1);
  EXPECT_EQ(elements(), (std::vector<int32_t>{1, 0}));
}

TEST_F(DocumentUndo, GenericOutlineRecordsAndMisfits) {
  TShiftDocument f;
  const std::vector<uint8_t> before = f.Snap();
  f.Doc.UndoBeginUpdate("Fix");
  TMemoryStream* s = f.Doc.UndoRedoRepeat().Add(f.Doc.OnRestorePerformGenericOutlineOperation());
  WriteInt32(*s, 2);
  WriteBoolean(*s, true);
  WriteInt32(*s, 1);
  f.Font.Items(1)->Layers()->OutlinesSaveToStream(*s);
  WriteBoolean(*s, false);
  f.Doc.WriteHeaderGlyphLayer(*s, f.Layer(2, f.Bold));
  f.Layer(2, f.Bold).SaveOutlineToStream(*s);
  TShiftAction::Shift(f.Layer(1, f.Regular), 5);
  TShiftAction::Shift(f.Layer(1, f.Bold), 6);
  TShiftAction::Shift(f.Layer(2, f.Bold), 7);
  f.Doc.UndoEndUpdate();
  const std::vector<uint8_t> after = f.Snap();
  f.Doc.PerformUndo(1);
  EXPECT_TRUE(f.Snap() == before) << SnapshotDifference(f.Snap(), before);
  f.Doc.PerformRedo(1);
  EXPECT_TRUE(f.Snap() == after) << SnapshotDifference(f.Snap(), after);

  // Records naming a glyph or master the font no longer has.
  struct TMisfit {
    const char* Name;
    int32_t Glyph, Master;
  };
  for (const TMisfit& m : {TMisfit{"glyph", 99, 0}, TMisfit{"master", 1, 5}, TMisfit{"negative", -1, 0}}) {
    SCOPED_TRACE(m.Name);
    f.Doc.UndoBeginUpdate("Stale");
    s = f.Doc.UndoRedoRepeat().Add(f.Doc.OnUndoRemoveHinting());
    WriteInt32(*s, m.Glyph);
    WriteInt32(*s, m.Master);
    WriteUInt32BE(*s, 0);
    f.Doc.UndoEndUpdate();
    try {
      f.Doc.PerformUndo(1);
      ADD_FAILURE() << "replayed";
    } catch (const FontException& e) {
      EXPECT_STREQ(e.what(), kUndoHistoryMisfit);
    }
    EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
    EXPECT_EQ(f.Font.UpdateCount(), 0);
  }
}

// Hinting records: removal with undo, taken back and done again.
TEST_F(DocumentUndo, HintingRecords) {
  TShiftDocument f;
  f.Doc.UndoBeginUpdate("Unhint");
  f.Doc.RemoveHintingUndoable(f.Layer(1, f.Bold));
  f.Doc.RemoveHintingUndoable(f.Layer(0, f.Bold));  // no instructions: no record
  f.Doc.UndoEndUpdate();
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoList().Last()->Count(), 1);
  EXPECT_TRUE(Instructions(f.Layer(1, f.Bold)).empty());
  EXPECT_EQ(Instructions(f.Layer(1, f.Regular)), (std::vector<uint8_t>{0xB0, 1, 1}));
  f.Doc.PerformUndo(1);
  EXPECT_EQ(Instructions(f.Layer(1, f.Bold)), (std::vector<uint8_t>{0xB0, 1, 2}));
  EXPECT_EQ(NewestRedoRecord(f.Doc).size(), 8u);  // the header alone
  f.Doc.PerformRedo(1);
  EXPECT_TRUE(Instructions(f.Layer(1, f.Bold)).empty());
  f.Doc.PerformUndo(1);
  EXPECT_EQ(Instructions(f.Layer(1, f.Bold)), (std::vector<uint8_t>{0xB0, 1, 2}));
}

// A master switched off and on again as one step with its hinting; undo
// restores both the flag and the instructions.
TEST_F(DocumentUndo, LayerStateRecordsTheEnabledFlag) {
  TShiftDocument f;
  ASSERT_TRUE(f.Bold->Enabled());
  f.Doc.LayerState(&f.Layer(1, f.Bold), false);
  EXPECT_FALSE(f.Bold->Enabled());
  EXPECT_TRUE(Instructions(f.Layer(1, f.Bold)).empty());
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Glyph 1 - Layer State Change");
  f.Doc.PerformUndo(1);
  EXPECT_TRUE(f.Bold->Enabled());
  EXPECT_EQ(Instructions(f.Layer(1, f.Bold)), (std::vector<uint8_t>{0xB0, 1, 2}));
  f.Doc.PerformRedo(1);
  EXPECT_FALSE(f.Bold->Enabled());
  EXPECT_TRUE(Instructions(f.Layer(1, f.Bold)).empty());
}

}  // namespace
}  // namespace testing
}  // namespace vc
