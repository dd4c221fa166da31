// The document's commands for toggles, decomposition, decorations, helper
// anchors, adding and importing elements and member edits: one row per
// command of the type, target and title it records (and that its undo
// gives the font back), and the commands that record nothing.

#include <gtest/gtest.h>

#include <functional>

#include "document/font_actions_import.h"
#include "document_test_support.h"
#include "geometry/outline_contours.h"
#include "layout/otlf_anchors.h"
#include "outline/outline_elements.h"
#include "runtime/kbl_dialogs.h"

namespace vc {
namespace testing {
namespace {

class ConversionCommands : public ActionTest {};

// The rows name only what the record must say; the loop gives each a new document with glyph 1
// selected, runs the command and takes it back. No points or elements are selected by the loop, so
// the commands have to record their step without that.
TEST_F(ConversionCommands, EachCommandRecordsItsTypeTargetAndTitle) {
  using T = TActionType;
  using S = TSelectionTarget;
  // Captured by reference in the AddHelperLayerAnchor row, so it has to stay in scope until the
  // loop has run.
  TAnchorClass anchorClass("top");
  struct TRow {
    const char* Command;
    std::function<void(TTrueTypeFontManager&)> Run;
    TActionType Type;
    TSelectionTarget Target;
    const char* Title;
  };
  // Where a title starts with a scope, it follows the target: "Layer - " for the active layer,
  // "All Layers - " for all layers, and the glyph's number and name for stGlyphs. The other titles
  // are fixed or passed in by the caller. Several commands share one action type: three record a
  // modified path decoration and four a modified helper anchor, so type and title alone do not
  // tell them apart.
  const TRow rows[] = {
      {"AddToBackground", [](auto& d) { d.ActionOutlineAddToBackground(S::stActiveLayer); }, T::atOutlineAddToBackground,
       S::stActiveLayer, "Layer - Add to Background"},
      {"SetAsBackground", [](auto& d) { d.ActionOutlineSetAsBackground(S::stAllLayers); }, T::atOutlineSetAsBackground,
       S::stAllLayers, "All Layers - Set as Background"},
      {"ClearBackground", [](auto& d) { d.ActionOutlineClearBackground(S::stActiveLayer); }, T::atOutlineClearBackground,
       S::stActiveLayer, "Layer - Clear Background"},
      {"SwapWithBackground", [](auto& d) { d.ActionOutlineSwapWithBackground(S::stActiveLayer); },
       T::atOutlineSwapWithBackground, S::stActiveLayer, "Layer - Swap with Background"},
      {"SetMask", [](auto& d) { d.ActionOutlineSetMask(S::stActiveLayer); }, T::atOutlineSetMask, S::stActiveLayer,
       "Layer - Set as Mask"},
      {"ClearMask", [](auto& d) { d.ActionOutlineClearMask(S::stActiveLayer); }, T::atOutlineClearMask,
       S::stActiveLayer, "Layer - Clear Mask"},
      {"ToggleMask", [](auto& d) { d.ActionOutlineToggleMask(S::stAllLayers); }, T::atOutlineToggleMask,
       S::stAllLayers, "All Layers - Toggle Mask"},
      {"SetStroke", [](auto& d) { d.ActionOutlineSetStroke(S::stActiveLayer); }, T::atOutlineSetStroke,
       S::stActiveLayer, "Layer - Set as Stroke"},
      {"ClearStroke", [](auto& d) { d.ActionOutlineClearStroke(S::stActiveLayer); }, T::atOutlineClearStroke,
       S::stActiveLayer, "Layer - Clear Stroke"},
      {"ToggleStroke", [](auto& d) { d.ActionOutlineToggleStroke(S::stActiveLayer); }, T::atOutlineToggleStroke,
       S::stActiveLayer, "Layer - Toggle Stroke"},
      {"GlyphDecompose", [](auto& d) { d.ActionGlyphDecompose(S::stGlyphs); }, T::atOutlineDecompose, S::stGlyphs,
       "Glyph 1 (g1) - Decompose Glyph"},
      {"DecomposePathDecorations", [](auto& d) { d.ActionDecomposePathDecorations(S::stActiveLayer); },
       T::atOutlineDecomposePathDecorations, S::stActiveLayer, "Decompose Path Decorations"},
      {"GlyphMakeEmpty", [](auto& d) { d.ActionGlyphMakeEmpty(S::stActiveLayer); }, T::atOutlineMakeEmpty,
       S::stActiveLayer, "Layer - Clear"},
      {"DuplicateSelectedElements", [](auto& d) { d.GlyphDuplicateSelectedElements(5, 0); },
       T::atOutlineDuplicateElements, S::stAllLayers, "Duplicate Elements"},
      {"AddPathDecoration",
       [](auto& d) { d.ActionAddPathDecoration(0, TPathDecorationType::pdCorner, 0, 1, 1, 1, 0); },
       T::atOutlineModifyPathDecoration, S::stActiveLayer, "Modify Path Decoration"},
      {"RemovePathDecoration", [](auto& d) { d.ActionRemovePathDecoration(0, 1); }, T::atOutlineModifyPathDecoration,
       S::stActiveLayer, "Modify Path Decoration"},
      {"UpdatePathDecoration", [](auto& d) { d.ActionUpdatePathDecoration(0, 1, 2, 2, 0); },
       T::atOutlineModifyPathDecoration, S::stActiveLayer, "Modify Path Decoration"},
      {"DecomposeCorner", [](auto& d) { d.ActionDecomposeCorner(0, 1); }, T::atOutlineDecomposeCorner,
       S::stActiveLayer, "Decompose Corner"},
      {"ModifyHelperAnchor", [](auto& d) { d.ActionModifyHelperAnchor(0, false, 0, 1, 2); },
       T::atOutlineModifyHelperAnchor, S::stActiveLayer, "Modify Anchor"},
      {"MoveHelperAnchors", [](auto& d) { d.ActionMoveHelperAnchors(1, 2); }, T::atOutlineModifyHelperAnchor,
       S::stActiveLayer, "Modify Anchor"},
      {"AddHelperLayerAnchor", [&](auto& d) { d.AddHelperLayerAnchor(anchorClass, false, 0, 1, 2); },
       T::atOutlineModifyHelperAnchor, S::stActiveLayer, "Modify Anchor"},
      {"DeleteHelperLayerAnchors", [](auto& d) { d.DeleteHelperLayerAnchors(); }, T::atOutlineModifyHelperAnchor,
       S::stActiveLayer, "Modify Anchor"},
      {"StrokeAttrs",
       [](auto& d) {
         // The two lists go together, one set of attributes for each element index; here element 0
         // gets a width of 3. Lists of different lengths throw, as the next test shows.
         TStrokeAttrs a;
         a.Width = 3;
         d.ActionStrokeAttrs({0}, {a});
       },
       T::atOutlineStrokeAttrs, S::stActiveLayer, "Change Stroke"},
      {"SmartCoordinates", [](auto& d) { d.ActionSmartCoordinates(0, TVarCoordinates{0.5f}); },
       T::atOutlineSmartCoordinates, S::stActiveLayer, "Smart Component"},
      {"AddContours",
       [](auto& d) {
         // This list lives only until the lambda returns, so the undo made later in the loop has
         // to work without it. The contour is released from its smart pointer because Add takes a
         // raw one.
         TOutlineContours contours;
         contours.Add(MakeContour(TBezierCurve::bcQuadraticTTF, {{0, 0, true}, {0, 9, true}, {9, 0, true}}).release());
         d.ActionOutlineAddContours("Paste", contours, false, true, S::stActiveLayer);
       },
       T::atOutlineAddElements, S::stActiveLayer, "Paste"},
      {"AddContoursToGlyphEx",
       [](auto& d) { d.AddContoursToGlyphEx(d.FontContainer().Items(0)->Layers()->DefaultMaster(), "Copy In"); },
       T::atOutlineAddElements, S::stActiveLayer, "Copy In"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Command);
    // A new document for every row keeps the expected count at exactly 1 and stops one command's
    // edits from reaching the next.
    TShiftDocument f(2);
    f.Doc.SetActionFactory({});
    // Glyph 1 is the one edited, which leaves glyph 0 free to be the source in the
    // AddContoursToGlyphEx row.
    f.Select({1});
    const std::vector<uint8_t> before = f.Snap();
    row.Run(f.Doc);
    // Stops the test when no step was made, since the title and the record read below belong to
    // that step.
    ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
    EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), row.Title);
    const TParsedRecord record = ParseRecord(NewestUndoRecord(f.Doc));
    EXPECT_EQ(record.Type, static_cast<uint16_t>(row.Type));
    EXPECT_EQ(record.Target, static_cast<uint8_t>(row.Target));
    // Undo comes after the record has been read, while the step is still the newest one.
    f.Doc.PerformUndo(1);
    EXPECT_TRUE(f.Snap() == before) << SnapshotDifference(f.Snap(), before);
  }
}

// Empty lists, a null source layer and a circular replacement are all accepted quietly. The count
// is checked once after all five calls, so a failure says that one of them recorded a step but not
// which.
TEST_F(ConversionCommands, CommandsWithNothingToDoRecordNothing) {
  TShiftDocument f(2);
  f.Doc.SetActionFactory({});
  f.Select({1});
  TOutlineElements none(nullptr);
  TOutlineContours noContours;
  // Two empty lists have matching lengths, so this is a valid call with no work and does not
  // throw.
  f.Doc.ActionStrokeAttrs({}, {});
  f.Doc.ActionOutlineAddElements("Paste", none, false, TSelectionTarget::stActiveLayer);
  f.Doc.ActionOutlineAddContours("Paste", noContours, true, false, TSelectionTarget::stActiveLayer);
  f.Doc.AddContoursToGlyphEx(nullptr, "Copy In");
  // A replacement that would make the glyph contain itself.
  f.Doc.ActionReplaceGlyphMember(0, 1);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
  // Two element indices against one set of attributes: a mismatch is an error by the caller and
  // raises EListError, unlike the calls above, which return without a step.
  EXPECT_THROW(f.Doc.ActionStrokeAttrs({0, 1}, {TStrokeAttrs{}}), EListError);
}

// The answer is false as soon as a file could not be read, and true for an empty list, where
// nothing can fail.
TEST_F(ConversionCommands, ImportAnswersWhetherEverythingWasImported) {
  TShiftDocument f(2);
  f.Doc.SetActionFactory({});
  f.Select({1});
  // Answers the message at once with OK, so that the failing import does not wait for a user.
  SetMessageDlgFunction([](const std::string&, TMsgDlgType, TMsgDlgButtons, int) { return int(mrOk); });
  // No reader is installed: the file fails.
  EXPECT_FALSE(f.Doc.ActionOutlineImportFromFiles({"x.svg"}, false, false));
  // The failed import has still left a step under this title, so a false answer does not mean that
  // the undo list is untouched.
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Import from File");
  EXPECT_TRUE(f.Doc.ActionOutlineImportFromFiles({}, false, false));
  // The dialog function is set through a free function and not on the document, so it would
  // outlast this test and has to be cleared by hand. The checks above are expectations, which
  // carry on after a failure, so this line is still reached.
  SetMessageDlgFunction({});
}

}  // namespace
}  // namespace testing
}  // namespace vc
