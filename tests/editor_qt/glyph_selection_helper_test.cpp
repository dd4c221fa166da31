// The glyph selection helper: every command writes the window's glyph and
// layer into the document's selection first and then calls one document
// command with the arguments and targets of its row.

#include <gtest/gtest.h>

#include <functional>

#include "editor_qt/controller_test_support.h"
#include "geometry/outline_contours.h"
#include "model/glyphcontainer.h"
#include "model/selected_glyph_list.h"
#include "variation/variation_metrics.h"

namespace vc::testing {
namespace {

using SelectionHelper = ControllerFixture;

// stActiveLayer 3, stAllLayers 4.
TEST_F(SelectionHelper, EachCommandCallsItsDocumentCommandOnTheWindowsGlyph) {
  // The rows that capture by reference read this and the matrix below when they are called, so
  // both have to stay alive until the loop has ended. The contours stay empty: the row expects
  // only the title, two flags and the target back.
  TOutlineContours contours;
  TCM matrix = {1, 0, 0, 0, 1, 0, 5, 6, 1};
  struct Row {
    // The rows are generic lambdas; this signature fixes their parameter to the helper, so rows
    // with different argument lists fit into one table.
    std::function<void(TGlyphSelectionHelper&)> Call;
    std::string Name;
    // The arguments as one string with single spaces between them: enum values as numbers, flags
    // as true or false, a file list as its length ("2" for a.svg and b.svg).
    std::string Args;
  };
  // The side bearing rows pin the rounding to whole units, with halves going to the even
  // neighbour: 12.5 gives 12, 13.5 gives 14, -2.5 gives -2, while 7.49 simply gives 7. The rows
  // with 0.1f expect 0.10000000149011612, the float's value once widened to double.
  const std::vector<Row> rows = {
      {[](auto& h) { h.ActionAutoSideBearings(); }, "ActionOutlineAutoSideBearings", ""},
      {[](auto& h) { h.ActionConvertCurves(TBezierCurve::bcCubicCFF); }, "ActionConvertCurves", "1 4"},
      {[](auto& h) { h.ActionFlattenOutlines(); }, "ActionFlattenOutlines", "4"},
      {[](auto& h) { h.ActionGlyphDecompose(); }, "ActionGlyphDecompose", "4"},
      {[](auto& h) { h.ActionDecomposePathDecorations(); }, "ActionDecomposePathDecorations", "4"},
      {[](auto& h) { h.ActionGlyphMakeEmpty(); }, "ActionGlyphMakeEmpty", "4"},
      {[](auto& h) { h.ContoursOperation(TMSIOperation::opSubtraction); }, "ContoursOperation", "3 4"},
      {[&](auto& h) { h.ActionOutlineAddContours("Add Contours", contours, true); }, "ActionOutlineAddContours",
       "Add Contours false true 4"},
      {[](auto& h) { h.ActionOutlineAddToBackground(); }, "ActionOutlineAddToBackground", "3"},
      {[](auto& h) { h.ActionOutlineClearBackground(); }, "ActionOutlineClearBackground", "3"},
      {[](auto& h) { h.ActionOutlineSetAsBackground(); }, "ActionOutlineSetAsBackground", "3"},
      {[](auto& h) { h.ActionOutlineSwapWithBackground(); }, "ActionOutlineSwapWithBackground", "3"},
      {[](auto& h) { h.ActionOutlineToggleMask(); }, "ActionOutlineToggleMask", "3"},
      {[](auto& h) { h.ActionOutlineToggleStroke(); }, "ActionOutlineToggleStroke", "3"},
      {[](auto& h) { h.PasteContours(); }, "PasteSelectedContoursToGlyphLayer", "3"},
      {[](auto& h) { h.ChangeDirectionSelectedContours(); }, "ActionOutlineContoursDirection", ""},
      {[](auto& h) { h.Colorize(); }, "ActionGlyphColorize", ""},
      {[](auto& h) { h.ColrToSvg(); }, "ActionGlyphCOLRtoSVG", ""},
      {[](auto& h) { h.Decolorize(); }, "ActionGlyphDecolorize", ""},
      {[](auto& h) { h.GlyphCopySelectedElements(3, -4); }, "GlyphDuplicateSelectedElements", "3 -4"},
      {[](auto& h) { h.ImportFromFiles({"a.svg", "b.svg"}); }, "ActionOutlineImportFromFiles", "2 false false"},
      {[](auto& h) { h.SegmentMove({1, 2}, {3, 4}, 0.1f); }, "SegmentMove", "1 2 3 4 0.10000000149011612"},
      {[](auto& h) { h.SplitContourSegmentAtPos({1, 2}, 0.1f); }, "SplitContourSegmentAtPos",
       "1 2 0.10000000149011612"},
      {[](auto& h) { h.OutlineMetricsLSB(12.5); }, "ActionLayerPropertyChange", "5 12"},
      {[](auto& h) { h.OutlineMetricsRSB(13.5); }, "ActionLayerPropertyChange", "6 14"},
      {[](auto& h) { h.OutlineMetricsTSB(-2.5); }, "ActionLayerPropertyChange", "8 -2"},
      {[](auto& h) { h.OutlineMetricsBSB(7.49); }, "ActionLayerPropertyChange", "9 7"},
      {[](auto& h) { h.ActionDecomposeCorner(2, 5); }, "ActionDecomposeCorner", "2 5"},
      {[](auto& h) { h.ActionOutlineElementsOrder(TOrderAction::oaSendBackward); }, "ActionOutlineElementsOrder",
       "3"},
      {[](auto& h) { h.ActionOutlinePointsAlign(TAlignAction::aaAlignBottom); }, "ActionOutlinePointsAlign", "5"},
      {[](auto& h) { h.ApplyPointPosition(true, false, true, 1.5, -2, false); }, "ApplyPointPosition",
       "true false true 1.5 -2 false"},
      {[](auto& h) { h.DeleteSelectedPoints(true); }, "DeleteSelectedPoints", "true"},
      {[](auto& h) { h.GlyphSelectedPointsChangeCurveKind(false); }, "GlyphSelectedPointsChangeCurveKind", "false"},
      {[&](auto& h) { h.GlyphTransformSelectedPoints("Transform Points", matrix); }, "GlyphTransformSelectedPoints",
       "Transform Points"},
      {[](auto& h) { h.KnifeOperation({0, 1}, {2, 3}); }, "KnifeOperation", "0 1 2 3"},
      {[](auto& h) { h.PasteSelectedGlyphsToGlyph(true); }, "PasteSelectedGlyphsToGlyph", "true"},
      {[](auto& h) { h.ActionTurnIntoComponent("box.comp"); }, "ActionTurnIntoComponent", "box.comp"},
      {[](auto& h) { h.CompositesAutoAttach(true); }, "CompositesAutoAttach", "true"},
  };
  const int32_t box = Glyph("box")->GlyphIndex();
  for (const Row& row : rows) {
    // Glyphs selected in the overview are deselected by every command.
    fDocument->SelectedGlyphList().SetSelected(Glyph("tri")->GlyphIndex(), true);
    // The record grows with each command, so it is emptied to make entry 0 belong to this row.
    fCommands->Calls.clear();
    row.Call(*fHelper);
    // An assertion rather than an expectation, since the next lines index entry 0. A row that
    // calls nothing, or two commands, ends the test here.
    ASSERT_EQ(fCommands->Calls.size(), 1u) << row.Name;
    EXPECT_EQ(fCommands->Calls[0].Name, row.Name);
    EXPECT_EQ(fCommands->Calls[0].Args, row.Args) << row.Name;
    // The selection as recorded with the call, which shows what the document command had to work
    // on.
    EXPECT_EQ(fCommands->Calls[0].SelectedGlyphs, std::vector<int32_t>{box}) << row.Name;
    // "tri" was selected before the call, so a helper that merely added "box" would leave 2 here.
    EXPECT_EQ(fDocument->SelectedGlyphList().Count(), 1) << row.Name;
  }
}

// The plain move hands its action set on unchanged with a margin of 0; the joining move adds the
// join action itself and passes the margin it was given.
TEST_F(SelectionHelper, PointMovesPassTheirActionsAndJoinMargin) {
  TPointActions keep;
  keep.Include(TPointAction::paKeepG1);
  // A copy, so that the first set stays without the join action for the calls that need it absent.
  TPointActions join = keep;
  join.Include(TPointAction::paJoin);
  fHelper->GlyphMoveSelectedPoints(1, 2, keep);
  fHelper->GlyphMoveSelectedPoints(1, 2, join);
  fHelper->GlyphMoveSelectedPointsAndJoin(1, 2, keep, 0.5);
  fHelper->GlyphMoveSelectedPointsAndJoin(1, 2, join, 0.5);
  // The record is not cleared between the four moves, so the indexes below follow the order of the
  // calls above.
  ASSERT_EQ(fCommands->Calls.size(), 4u);
  EXPECT_EQ(fCommands->Calls[0].Args, "1 2 {0} 0");
  EXPECT_EQ(fCommands->Calls[1].Args, "1 2 {0,14} 0");
  // The caller passed {0}; the 14 was added by the helper.
  EXPECT_EQ(fCommands->Calls[2].Args, "1 2 {0,14} 0.5");
  // Adding an action the set already holds changes nothing, so this matches the call before it.
  EXPECT_EQ(fCommands->Calls[3].Args, "1 2 {0,14} 0.5");
}

TEST_F(SelectionHelper, WithoutAGlyphCommandsRunOnAnEmptySelection) {
  fHelper->SetGlyph(nullptr);
  // Kept for comparison: with no glyph there is no layer to write, and the document's layer must
  // stay as it was.
  TBaseLayer* before = fDocument->SelectedLayerInstance().Layer();
  // Something has to be selected beforehand, or the empty selection below would prove nothing
  // about clearing.
  fDocument->SelectedGlyphList().SetSelected(Glyph("tri")->GlyphIndex(), true);
  fHelper->ActionGlyphMakeEmpty();
  ASSERT_EQ(fCommands->Calls.size(), 1u);
  EXPECT_TRUE(fCommands->Calls[0].SelectedGlyphs.empty());
  EXPECT_EQ(fDocument->SelectedLayerInstance().Layer(), before);
  // Pasting an outline from the clipboard needs a glyph.
  fHelper->ImportGlyphOutlineFromClipBoard();
  // Still the one call from before: the import returned without reaching the document.
  EXPECT_EQ(fCommands->Calls.size(), 1u);
  fHelper->SetGlyph(Glyph("box"));
  fHelper->ImportGlyphOutlineFromClipBoard();
  // Earlier calls are still in the record, so the last name is the one to look at.
  EXPECT_EQ(fCommands->Names().back(), "ImportGlyphOutlineFromClipBoard");
}

TEST_F(SelectionHelper, SyncCopiesTheWindowsLayerInstance) {
  // Starting from null makes sure that the match below comes from the sync and not from the
  // fixture's setup.
  fDocument->SelectedLayerInstance().SetLayer(nullptr);
  fHelper->SyncNeeded();
  EXPECT_EQ(fDocument->SelectedLayerInstance().Layer(), fController->BaseLayerInstance().Layer());
  // Two null layers would also compare equal, so the copied layer has to be a real one.
  EXPECT_NE(fDocument->SelectedLayerInstance().Layer(), nullptr);
}

}  // namespace
}  // namespace vc::testing
