// The glyph window's commands on the font document: the commands the
// document has run there (one step each, as the document's own), every
// other one says "This command is not available yet." and changes nothing.

#include <gtest/gtest.h>

#include <functional>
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

class DocumentGlyphEditCommands : public ActionTest {};

TEST_F(DocumentGlyphEditCommands, TheDocumentsPointCommandsRunAsOneStepEach) {
  struct TRow {
    const char* Command;
    std::function<void(C&)> Run;
    const char* Title;
  };
  const TCM rotate{0, -1, 0, 1, 0, 0, 5, 7, 1};
  const TRow rows[] = {
      {"GlyphMoveSelectedPoints", [](C& c) { c.GlyphMoveSelectedPoints(3, -4, {}, 0); }, "Move Points"},
      {"GlyphTransformSelectedPoints", [&](C& c) { c.GlyphTransformSelectedPoints("Rotate", rotate); }, "Rotate"},
      {"GlyphSelectedPointsChangeCurveKind", [](C& c) { c.GlyphSelectedPointsChangeCurveKind(false); },
       "Off-Curve Points"},
      {"ApplyPointPosition", [](C& c) { c.ApplyPointPosition(true, true, false, 120, 30, true); }, "Move Points"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Command);
    TShiftDocument f(2);
    f.Doc.SetActionFactory(CreateActionOfType);
    f.Select({1});
    TGlyphLayerMaster& layer = f.Layer(1, f.Regular);
    layer.GetSelection().AddPointSelection(0, 1);
    const TCoordinatePoint point = layer.Outline().Elements()[0]->AsPath()->Contour()[1]->Coordinate;
    const std::vector<uint8_t> before = f.Snap();
    C commands(f.Doc);
    row.Run(commands);
    ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
    EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), row.Title);
    // The selected point changed (kind or place), the step undoes exactly.
    const TTrueTypePoint& now = *layer.Outline().Elements()[0]->AsPath()->Contour()[1];
    EXPECT_TRUE(now.Coordinate.X != point.X || now.Coordinate.Y != point.Y || !now.OnCurve);
    f.Doc.PerformUndo(1);
    EXPECT_TRUE(f.Snap() == before) << SnapshotDifference(f.Snap(), before);
  }
}

TEST_F(DocumentGlyphEditCommands, EveryOtherCommandSaysItIsNotAvailableAndChangesNothing) {
  TShiftDocument f(2);
  f.Doc.SetActionFactory(CreateActionOfType);
  f.Select({1});
  f.Layer(1, f.Regular).GetSelection().AddPointSelection(0, 1);
  f.Layer(1, f.Regular).GetSelection().AddElementSelection(0);
  TTrueTypeFontManager& d = f.Doc;
  TOutlineContours contours;
  C commands(d);
  struct TRow {
    const char* Command;
    std::function<void(C&)> Run;
  };
  // clang-format off
  const TRow rows[] = {
      {"ActionOutlineAutoSideBearings", [&](C& c) { c.ActionOutlineAutoSideBearings(); }},
      {"ActionConvertCurves", [&](C& c) { c.ActionConvertCurves(TBezierCurve{}, TSelectionTarget{}); }},
      {"ActionFlattenOutlines", [&](C& c) { c.ActionFlattenOutlines(TSelectionTarget{}); }},
      {"ActionGlyphDecompose", [&](C& c) { c.ActionGlyphDecompose(TSelectionTarget{}); }},
      {"ActionDecomposePathDecorations", [&](C& c) { c.ActionDecomposePathDecorations(TSelectionTarget{}); }},
      {"ActionGlyphMakeEmpty", [&](C& c) { c.ActionGlyphMakeEmpty(TSelectionTarget{}); }},
      {"ContoursOperation", [&](C& c) { c.ContoursOperation(TMSIOperation{}, TSelectionTarget{}); }},
      {"ActionOutlineAddContours", [&](C& c) { c.ActionOutlineAddContours("x", contours, bool{}, bool{}, TSelectionTarget{}); }},
      {"AddContoursToGlyphEx", [&](C& c) { c.AddContoursToGlyphEx(nullptr, "x"); }},
      {"ActionOutlineAddToBackground", [&](C& c) { c.ActionOutlineAddToBackground(TSelectionTarget{}); }},
      {"ActionOutlineClearBackground", [&](C& c) { c.ActionOutlineClearBackground(TSelectionTarget{}); }},
      {"ActionOutlineSetAsBackground", [&](C& c) { c.ActionOutlineSetAsBackground(TSelectionTarget{}); }},
      {"ActionOutlineSwapWithBackground", [&](C& c) { c.ActionOutlineSwapWithBackground(TSelectionTarget{}); }},
      {"ActionOutlineToggleMask", [&](C& c) { c.ActionOutlineToggleMask(TSelectionTarget{}); }},
      {"ActionOutlineToggleStroke", [&](C& c) { c.ActionOutlineToggleStroke(TSelectionTarget{}); }},
      {"PasteSelectedContoursToGlyphLayer", [&](C& c) { c.PasteSelectedContoursToGlyphLayer(TSelectionTarget{}); }},
      {"CopySelectedContours", [&](C& c) { c.CopySelectedContours(); }},
      {"CutSelectedContours", [&](C& c) { c.CutSelectedContours(); }},
      {"ActionOutlineContoursDirection", [&](C& c) { c.ActionOutlineContoursDirection(); }},
      {"GlyphDuplicateSelectedElements", [&](C& c) { c.GlyphDuplicateSelectedElements(double{}, double{}); }},
      {"GlyphMoveSelectedElements", [&](C& c) { c.GlyphMoveSelectedElements(double{}, double{}); }},
      {"GlyphTransformSelectedElements", [&](C& c) { c.GlyphTransformSelectedElements("x", TCM{}); }},
      {"DeleteSelectedElements", [&](C& c) { c.DeleteSelectedElements(); }},
      {"ActionOutlineElementsOrder", [&](C& c) { c.ActionOutlineElementsOrder(TOrderAction{}); }},
      {"ActionOutlineElementsAlign", [&](C& c) { c.ActionOutlineElementsAlign(TAlignAction{}); }},
      {"ActionOutlineElementsDistribute", [&](C& c) { c.ActionOutlineElementsDistribute(TDistributeAction{}); }},
      {"ActionDecomposeComponents", [&](C& c) { c.ActionDecomposeComponents(); }},
      {"ActionDecomposeMask", [&](C& c) { c.ActionDecomposeMask(); }},
      {"ActionDecomposeStroke", [&](C& c) { c.ActionDecomposeStroke(); }},
      {"ActionDecomposeCorner", [&](C& c) { c.ActionDecomposeCorner(int32_t{}, int32_t{}); }},
      {"ActionTurnIntoComponent", [&](C& c) { c.ActionTurnIntoComponent("x"); }},
      {"JoinContours", [&](C& c) { c.JoinContours(); }},
      {"SplitContours", [&](C& c) { c.SplitContours(); }},
      {"SplitSelfIntersectingContours", [&](C& c) { c.SplitSelfIntersectingContours(); }},
      {"ToggleOpenContours", [&](C& c) { c.ToggleOpenContours(); }},
      {"OptimizeContours", [&](C& c) { c.OptimizeContours(); }},
      {"AddOverlap", [&](C& c) { c.AddOverlap(); }},
      {"ExtendCorner", [&](C& c) { c.ExtendCorner(); }},
      {"KnifeOperation", [&](C& c) { c.KnifeOperation(TCoordinatePoint{}, TCoordinatePoint{}); }},
      {"SegmentMove", [&](C& c) { c.SegmentMove(TCoordinatePoint{}, TCoordinatePoint{}, double{}); }},
      {"SplitContourSegmentAtPos", [&](C& c) { c.SplitContourSegmentAtPos(TCoordinatePoint{}, double{}); }},
      {"DeleteSelectedPoints", [&](C& c) { c.DeleteSelectedPoints(bool{}); }},
      {"AddSelectedPoints", [&](C& c) { c.AddSelectedPoints(); }},
      {"ActionContourBreakAtSelectedPoint", [&](C& c) { c.ActionContourBreakAtSelectedPoint(); }},
      {"ActionOutlinePointsAlign", [&](C& c) { c.ActionOutlinePointsAlign(TAlignAction{}); }},
      {"ActionOutlinePointsDistribute", [&](C& c) { c.ActionOutlinePointsDistribute(TDistributeAction{}); }},
      {"SetFirstPoint", [&](C& c) { c.SetFirstPoint(); }},
      {"CompleteComposites", [&](C& c) { c.CompleteComposites(TCompleteCompositesAction{}); }},
      {"CompositesAutoAttach", [&](C& c) { c.CompositesAutoAttach(bool{}); }},
      {"ShowAddCompositeGlyphMember", [&](C& c) { c.ShowAddCompositeGlyphMember(); }},
      {"ShowReplaceCompositeGlyphMember", [&](C& c) { c.ShowReplaceCompositeGlyphMember(); }},
      {"PasteSelectedGlyphsToGlyph", [&](C& c) { c.PasteSelectedGlyphsToGlyph(bool{}); }},
      {"ActionGlyphColorize", [&](C& c) { c.ActionGlyphColorize(); }},
      {"ActionGlyphCOLRtoSVG", [&](C& c) { c.ActionGlyphCOLRtoSVG(); }},
      {"ActionGlyphDecolorize", [&](C& c) { c.ActionGlyphDecolorize(); }},
      {"ColorGlyphOrder", [&](C& c) { c.ColorGlyphOrder(int32_t{}, TOrderAction{}); }},
      {"ColorSVGLoadFromFilePerform", [&](C& c) { c.ColorSVGLoadFromFilePerform(int32_t{}, "x"); }},
      {"ImportGlyphColorFromClipBoard", [&](C& c) { c.ImportGlyphColorFromClipBoard(int32_t{}); }},
      {"ActionLayerPropertyChange", [&](C& c) { c.ActionLayerPropertyChange(TGlyphProperty{}, "x"); }},
      {"ActionOutlineImportFromFiles", [&](C& c) { c.ActionOutlineImportFromFiles(std::vector<std::string>{"x.svg"}, bool{}, bool{}); }},
      {"ImportGlyphOutlineFromClipBoard", [&](C& c) { c.ImportGlyphOutlineFromClipBoard(); }},
      {"CustomFormula", [&](C& c) { c.CustomFormula(); }},
      {"ImportImage", [&](C& c) { c.ImportImage(); }},
      {"SaveSVG", [&](C& c) { c.SaveSVG(); }},
      {"Transform", [&](C& c) { c.Transform(); }},
      {"SelectCompositeGlyphMembers", [&](C& c) { c.SelectCompositeGlyphMembers(d.SelectedLayerInstance(), TGlyphMemberFormStyle{}, int32_t{}); }},
  };
  // clang-format on
  const std::vector<uint8_t> before = f.Snap();
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Command);
    try {
      row.Run(commands);
      ADD_FAILURE() << "no exception";
    } catch (const FontException& e) {
      EXPECT_STREQ(e.what(), "This command is not available yet.");
    }
    EXPECT_EQ(d.UndoRedoRepeat().UndoCount(), 0);
  }
  EXPECT_TRUE(f.Snap() == before) << SnapshotDifference(f.Snap(), before);
}

}  // namespace
}  // namespace testing
}  // namespace vc
