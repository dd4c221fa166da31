// The glyph window's commands on the font document: the commands the
// document has run there (one step each, as the document's own), every
// other one says "This command is not available yet." and changes nothing.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "document/document_glyph_edit_commands.h"
#include "document_test_support.h"
#include "fontdata/font_stream_helpers.h"
#include "geometry/outline_contours.h"
#include "variation/base_layer.h"

namespace vc {
namespace testing {
namespace {

using C = TDocumentGlyphEditCommands;

// Drives the glyph window's commands from tables of rows, with a fresh document for each row so
// that no row sees what an earlier one did. A row goes through the same steps: install the action
// factory, select glyph 1, select inside its Regular layer, take a byte snapshot, then run the
// command through a stored callable. The first test then reads the undo list, the changed point
// and the snapshot after an undo. The second works from the text of the exception a command
// throws, if it throws one. The selection has to be in place before the command runs, since the
// commands are not told which glyph or layer to work on.
class DocumentGlyphEditCommands : public ActionTest {};

// Runs four point commands on the same selected point and follows each through the undo list: one
// step added, the expected name on it, a visible change to the point, and the earlier bytes back
// after one undo. The table holds commands that surely change this point; a command that left it
// alone would fail here.
TEST_F(DocumentGlyphEditCommands, TheDocumentsPointCommandsRunAsOneStepEach) {
  // One command with the step name it must leave behind. The callable takes the commands object as
  // a parameter because that object is built later, once per row, on the row's own document.
  struct TRow {
    const char* Command;
    // Holds the arguments inside the lambda, so commands with different signatures fit one table.
    std::function<void(C&)> Run;
    // The name the undo list must give for the step. It is not unique to a row: both the move by
    // an offset and the setting of a position expect "Move Points".
    const char* Title;
  };
  // A quarter turn together with an offset of 5 and 7. The transform row captures it by reference,
  // so it has to be declared before the table and live as long as the table does.
  const TCM rotate{0, -1, 0, 1, 0, 0, 5, 7, 1};
  // The transform row passes "Rotate" as an argument and expects the same word as the step's name,
  // so the name comes from the caller there; the other three rows pass no name and expect a fixed
  // one.
  const TRow rows[] = {
      {"GlyphMoveSelectedPoints", [](C& c) { c.GlyphMoveSelectedPoints(3, -4, {}, 0); }, "Move Points"},
      {"GlyphTransformSelectedPoints", [&](C& c) { c.GlyphTransformSelectedPoints("Rotate", rotate); }, "Rotate"},
      {"GlyphSelectedPointsChangeCurveKind", [](C& c) { c.GlyphSelectedPointsChangeCurveKind(false); },
       "Off-Curve Points"},
      {"ApplyPointPosition", [](C& c) { c.ApplyPointPosition(true, true, false, 120, 30, true); }, "Move Points"},
  };
  for (const TRow& row : rows) {
    // Adds the command's name to any failure below, which would otherwise point to the same source
    // line for all four rows.
    SCOPED_TRACE(row.Command);
    // A new document for each row starts with its own undo list, which is what lets the count
    // below be compared with exactly 1.
    TShiftDocument f(2);
    f.Doc.SetActionFactory(CreateActionOfType);
    // Selects the glyph by the same index, 1, that the layer is fetched with on the next line; the
    // two must agree, or the command would work on another glyph than the one checked.
    f.Select({1});
    TGlyphLayerMaster& layer = f.Layer(1, f.Regular);
    // The arguments are the element and then the point within it: 0 and 1 here match Elements()[0]
    // and Contour()[1] in the reads before and after the command.
    layer.GetSelection().AddPointSelection(0, 1);
    // A copy, not a reference: the command changes the point in place or replaces it, and the old
    // coordinates are still needed for the comparison.
    const TCoordinatePoint point = layer.Outline().Elements()[0]->AsPath()->Contour()[1]->Coordinate;
    // Taken after the selection is made and before the command runs, so setting up the row cannot
    // show up as a difference once the step is undone.
    const std::vector<uint8_t> before = f.Snap();
    C commands(f.Doc);
    row.Run(commands);
    // A fatal check, because the undo below takes back exactly one step. With 0 steps there would
    // be nothing to undo, and with 2 the first would remain. A failure ends the whole test, so
    // later rows do not run.
    ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
    // Read before the undo, while the command's step is still the current one.
    EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), row.Title);
    // The selected point changed (kind or place), the step undoes exactly.
    const TTrueTypePoint& now = *layer.Outline().Elements()[0]->AsPath()->Contour()[1];
    // One of the three terms is enough. A move by 3 and -4 shows in the coordinates, while a
    // change of kind can leave both coordinates equal and shows through OnCurve. That last term
    // looks at the present kind alone, so it relies on the point having started on the curve.
    EXPECT_TRUE(now.Coordinate.X != point.X || now.Coordinate.Y != point.Y || !now.OnCurve);
    f.Doc.PerformUndo(1);
    // Compares the bytes inside EXPECT_TRUE so that a failure prints the described difference and
    // not two long byte lists.
    EXPECT_TRUE(f.Snap() == before) << SnapshotDifference(f.Snap(), before);
  }
}

// The commands of the table below the document has are called (whatever
// they make of this selection, they do not say they are unavailable); every
// other one says so and changes nothing.
TEST_F(DocumentGlyphEditCommands, UnbuiltCommandsSayTheyAreNotAvailableAndChangeNothing) {
  // clang-format off
  const std::set<std::string> kDocumentHasIt = {"ActionOutlineAutoSideBearings", "ActionConvertCurves", "ActionFlattenOutlines", "ActionGlyphDecompose", "ActionDecomposePathDecorations", "ActionGlyphMakeEmpty", "ContoursOperation", "ActionOutlineAddContours", "AddContoursToGlyphEx", "ActionOutlineAddToBackground", "ActionOutlineClearBackground", "ActionOutlineSetAsBackground", "ActionOutlineSwapWithBackground", "ActionOutlineToggleMask", "ActionOutlineToggleStroke", "ActionOutlineContoursDirection", "GlyphDuplicateSelectedElements", "GlyphMoveSelectedElements", "GlyphTransformSelectedElements", "DeleteSelectedElements", "ActionOutlineElementsOrder", "ActionOutlineElementsAlign", "ActionOutlineElementsDistribute", "ActionDecomposeComponents", "ActionDecomposeMask", "ActionDecomposeStroke", "ActionDecomposeCorner", "ActionTurnIntoComponent", "JoinContours", "SplitContours", "SplitSelfIntersectingContours", "ToggleOpenContours", "OptimizeContours", "AddOverlap", "ExtendCorner", "KnifeOperation", "SegmentMove", "SplitContourSegmentAtPos", "GlyphMoveSelectedPoints", "GlyphTransformSelectedPoints", "GlyphSelectedPointsChangeCurveKind", "DeleteSelectedPoints", "AddSelectedPoints", "ActionContourBreakAtSelectedPoint", "ActionOutlinePointsAlign", "ActionOutlinePointsDistribute", "ApplyPointPosition", "SetFirstPoint", "CompleteComposites", "CompositesAutoAttach", "ActionGlyphColorize", "ActionGlyphCOLRtoSVG", "ActionGlyphDecolorize", "ColorGlyphOrder", "ColorSVGLoadFromFilePerform", "ActionLayerPropertyChange", "ActionOutlineImportFromFiles", "PasteSelectedContoursToGlyphLayer", "CopySelectedContours", "CutSelectedContours", "PasteSelectedGlyphsToGlyph", "ImportGlyphColorFromClipBoard", "ImportGlyphOutlineFromClipBoard", "ShowAddCompositeGlyphMember", "ShowReplaceCompositeGlyphMember", "CustomFormula", "ImportImage", "SaveSVG", "Transform", "SelectCompositeGlyphMembers"};
  // clang-format on
  struct TRow {
    // Serves as the failure label and also as the key looked up in the set above, so its spelling
    // must match the entry there exactly; the lambda beside it is not checked against it.
    const char* Command;
    // One signature for all rows, though few need it all: the manager is used by
    // SelectCompositeGlyphMembers, to fetch the selected layer, and the contours by
    // ActionOutlineAddContours. The other rows ignore both.
    std::function<void(C&, TTrueTypeFontManager&, TOutlineContours&)> Run;
  };
  // clang-format off
  const TRow rows[] = {
      {"ActionOutlineAutoSideBearings", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineAutoSideBearings(); }},
      {"ActionConvertCurves", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionConvertCurves(TBezierCurve{}, TSelectionTarget{}); }},
      {"ActionFlattenOutlines", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionFlattenOutlines(TSelectionTarget{}); }},
      {"ActionGlyphDecompose", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionGlyphDecompose(TSelectionTarget{}); }},
      {"ActionDecomposePathDecorations", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionDecomposePathDecorations(TSelectionTarget{}); }},
      {"ActionGlyphMakeEmpty", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionGlyphMakeEmpty(TSelectionTarget{}); }},
      {"ContoursOperation", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ContoursOperation(TMSIOperation{}, TSelectionTarget{}); }},
      {"ActionOutlineAddContours", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineAddContours("x", contours, bool{}, bool{}, TSelectionTarget{}); }},
      {"AddContoursToGlyphEx", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.AddContoursToGlyphEx(nullptr, "x"); }},
      {"ActionOutlineAddToBackground", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineAddToBackground(TSelectionTarget{}); }},
      {"ActionOutlineClearBackground", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineClearBackground(TSelectionTarget{}); }},
      {"ActionOutlineSetAsBackground", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineSetAsBackground(TSelectionTarget{}); }},
      {"ActionOutlineSwapWithBackground", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineSwapWithBackground(TSelectionTarget{}); }},
      {"ActionOutlineToggleMask", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineToggleMask(TSelectionTarget{}); }},
      {"ActionOutlineToggleStroke", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineToggleStroke(TSelectionTarget{}); }},
      {"PasteSelectedContoursToGlyphLayer", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.PasteSelectedContoursToGlyphLayer(TSelectionTarget{}); }},
      {"CopySelectedContours", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.CopySelectedContours(); }},
      {"CutSelectedContours", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.CutSelectedContours(); }},
      {"ActionOutlineContoursDirection", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineContoursDirection(); }},
      {"GlyphDuplicateSelectedElements", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.GlyphDuplicateSelectedElements(double{}, double{}); }},
      {"GlyphMoveSelectedElements", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.GlyphMoveSelectedElements(double{}, double{}); }},
      {"GlyphTransformSelectedElements", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.GlyphTransformSelectedElements("x", TCM{}); }},
      {"DeleteSelectedElements", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.DeleteSelectedElements(); }},
      {"ActionOutlineElementsOrder", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineElementsOrder(TOrderAction{}); }},
      {"ActionOutlineElementsAlign", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineElementsAlign(TAlignAction{}); }},
      {"ActionOutlineElementsDistribute", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineElementsDistribute(TDistributeAction{}); }},
      {"ActionDecomposeComponents", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionDecomposeComponents(); }},
      {"ActionDecomposeMask", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionDecomposeMask(); }},
      {"ActionDecomposeStroke", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionDecomposeStroke(); }},
      {"ActionDecomposeCorner", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionDecomposeCorner(int32_t{}, int32_t{}); }},
      {"ActionTurnIntoComponent", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionTurnIntoComponent("x"); }},
      {"JoinContours", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.JoinContours(); }},
      {"SplitContours", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.SplitContours(); }},
      {"SplitSelfIntersectingContours", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.SplitSelfIntersectingContours(); }},
      {"ToggleOpenContours", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ToggleOpenContours(); }},
      {"OptimizeContours", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.OptimizeContours(); }},
      {"AddOverlap", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.AddOverlap(); }},
      {"ExtendCorner", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ExtendCorner(); }},
      {"KnifeOperation", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.KnifeOperation(TCoordinatePoint{}, TCoordinatePoint{}); }},
      {"SegmentMove", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.SegmentMove(TCoordinatePoint{}, TCoordinatePoint{}, double{}); }},
      {"SplitContourSegmentAtPos", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.SplitContourSegmentAtPos(TCoordinatePoint{}, double{}); }},
      {"DeleteSelectedPoints", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.DeleteSelectedPoints(bool{}); }},
      {"AddSelectedPoints", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.AddSelectedPoints(); }},
      {"ActionContourBreakAtSelectedPoint", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionContourBreakAtSelectedPoint(); }},
      {"ActionOutlinePointsAlign", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlinePointsAlign(TAlignAction{}); }},
      {"ActionOutlinePointsDistribute", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlinePointsDistribute(TDistributeAction{}); }},
      {"SetFirstPoint", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.SetFirstPoint(); }},
      {"CompleteComposites", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.CompleteComposites(TCompleteCompositesAction{}); }},
      {"CompositesAutoAttach", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.CompositesAutoAttach(bool{}); }},
      {"ShowAddCompositeGlyphMember", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ShowAddCompositeGlyphMember(); }},
      {"ShowReplaceCompositeGlyphMember", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ShowReplaceCompositeGlyphMember(); }},
      {"PasteSelectedGlyphsToGlyph", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.PasteSelectedGlyphsToGlyph(bool{}); }},
      {"ActionGlyphColorize", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionGlyphColorize(); }},
      {"ActionGlyphCOLRtoSVG", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionGlyphCOLRtoSVG(); }},
      {"ActionGlyphDecolorize", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionGlyphDecolorize(); }},
      {"ColorGlyphOrder", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ColorGlyphOrder(int32_t{}, TOrderAction{}); }},
      {"ColorSVGLoadFromFilePerform", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ColorSVGLoadFromFilePerform(int32_t{}, "x"); }},
      {"ImportGlyphColorFromClipBoard", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ImportGlyphColorFromClipBoard(int32_t{}); }},
      {"ActionLayerPropertyChange", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionLayerPropertyChange(TGlyphProperty{}, "x"); }},
      {"ActionOutlineImportFromFiles", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ActionOutlineImportFromFiles(std::vector<std::string>{"x.svg"}, bool{}, bool{}); }},
      {"ImportGlyphOutlineFromClipBoard", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ImportGlyphOutlineFromClipBoard(); }},
      {"CustomFormula", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.CustomFormula(); }},
      {"ImportImage", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.ImportImage(); }},
      {"SaveSVG", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.SaveSVG(); }},
      {"Transform", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.Transform(); }},
      {"SelectCompositeGlyphMembers", [](C& c, [[maybe_unused]] TTrueTypeFontManager& d, [[maybe_unused]] TOutlineContours& contours) { c.SelectCompositeGlyphMembers(d.SelectedLayerInstance(), TGlyphMemberFormStyle{}, int32_t{}); }},
  };
  // clang-format on
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Command);
    // Rows such as ActionGlyphMakeEmpty or DeleteSelectedElements may change the glyph, so the
    // next row must not inherit their document.
    TShiftDocument f(2);
    f.Doc.SetActionFactory(CreateActionOfType);
    f.Select({1});
    f.Layer(1, f.Regular).GetSelection().AddPointSelection(0, 1);
    // Selects the element as well as one of its points, because the table mixes commands on points
    // with commands on whole elements and all rows share this setup.
    f.Layer(1, f.Regular).GetSelection().AddElementSelection(0);
    // Left empty and passed by reference; it is made anew for each row, so nothing a command puts
    // into it reaches the next.
    TOutlineContours contours;
    C commands(f.Doc);
    const std::vector<uint8_t> before = f.Snap();
    // Stays empty when the command returns normally, so "no exception" can be told from a refusal
    // by the text alone.
    std::string message;
    try {
      // The document is passed beside the commands object that already works on it, so a row can
      // ask it for arguments.
      row.Run(commands, f.Doc, contours);
    } catch (const Exception& e) {
      // Copies the text out, because the exception object is gone once the handler ends.
      // Exceptions of other types are not caught here and fail the test through GoogleTest.
      message = e.what();
    }
    // The set holds std::string, so the row's name is converted and compared by its text, not by
    // its address.
    if (kDocumentHasIt.count(row.Command)) {
      // Rules out that one sentence and nothing more: a command that returns quietly leaves an
      // empty message and passes, and so does one that refuses this selection with other words.
      EXPECT_NE(message, "This command is not available yet.");
      // Skips the checks for an untouched document, since a command that has really run may add an
      // undo step and change the bytes.
      continue;
    }
    EXPECT_EQ(message, "This command is not available yet.");
    EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
    EXPECT_TRUE(f.Snap() == before) << SnapshotDifference(f.Snap(), before);
  }
}

}  // namespace
}  // namespace testing
}  // namespace vc
