// The font document's outline edit commands: one row per command of the
// step it records (action type and target from the record's header, the
// step title) and what its parameters did to the glyph; each step undone
// restores the font.

#include <gtest/gtest.h>

#include <functional>

#include "document_test_support.h"
#include "outline_edit_test_support.h"

namespace vc {
namespace testing {
namespace {

using AT = TActionType;
using ST = TSelectionTarget;

// Drives the outline edit commands of the font document on a glyph made of two squares and checks
// the undo step that each one leaves. The first test walks a table of rows, building a new font
// per row, selecting part of the first square, running the command, then comparing title, record
// header and outline. The other two tests cover the boolean contour operations, including unions
// that must leave no step. Byte snapshots taken before a command are compared again after undo, so
// the selection and any preparing run have to come before the snapshot.
struct TRow {
  const char* Command;
  std::function<void(TTrueTypeFontManager&)> Run;
  AT Type;
  ST Target;
  const char* Title;
  // Checks the glyph's layer after the command; may be empty.
  std::function<void(TGlyphLayerNew&)> Check;
};

// Starts at the lower left corner and goes up the left side, so index 0 is (x0, y0), 1 is (x0,
// y1), 2 is (x1, y1) and 3 is (x1, y0). The selections and expected paths below rely on this
// order.
std::vector<TP> Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// The total over all contours of the layer, cast to unsigned so that it compares with literals
// such as 6u without a signedness mismatch.
size_t PointCount(TGlyphLayerNew& aLayer) { return static_cast<size_t>(aLayer.Outline().NumberOfPoints()); }

class OutlineEditCommands : public ActionTest {};

TEST_F(OutlineEditCommands, EachCommandRecordsItsActionTargetAndTitle) {
  // Doubles x and y with no offset, so the square (0, 0, 100, 100) becomes (0, 0, 200, 200). The
  // rows capture it by reference, so it has to outlive them.
  TCM twice{2, 0, 0, 0, 2, 0, 0, 0, 1};
  // Expected values follow from two squares of four points, 8 in all, with points 1 and 2 and
  // element 0 of the first selected. Deleting the two points leaves 6, adding points gives 10 and
  // splitting one segment gives 9. The knife line at x = 50 cuts just the first square, giving 2 +
  // 1 = 3 paths. Moving by (5, -7) turns (0, 0, 100, 100) into (5, -7, 105, 93). Rows with a null
  // check verify title, header and undo but not the outline.
  const TRow rows[] = {
      {"ActionDecomposeComponents", [](auto& d) { d.ActionDecomposeComponents(); }, AT::atOutlineDecomposeComponents,
       ST::stAllLayers, "Decompose Components", nullptr},
      {"ActionDecomposeMask", [](auto& d) { d.ActionDecomposeMask(); }, AT::atOutlineDecomposeMask, ST::stAllLayers,
       "Decompose with Mask", nullptr},
      {"JoinContours", [](auto& d) { d.JoinContours(); }, AT::atOutlineJoinContours, ST::stAllLayers, "Join Contours",
       nullptr},
      {"SplitContours", [](auto& d) { d.SplitContours(); }, AT::atOutlineSplitContours, ST::stAllLayers,
       "Split Contours", [](TGlyphLayerNew& l) { EXPECT_EQ(Paths(l).size(), 3u); }},
      {"SplitSelfIntersectingContours", [](auto& d) { d.SplitSelfIntersectingContours(); },
       AT::atOutlineSplitSelfIntersectingContours, ST::stActiveLayer, "Split Self Intersecting Contours", nullptr},
      {"OptimizeContours", [](auto& d) { d.OptimizeContours(); }, AT::atOutlineOptimizeContours, ST::stAllLayers,
       "Optimize Contours", nullptr},
      {"ActionContourBreakAtSelectedPoint", [](auto& d) { d.ActionContourBreakAtSelectedPoint(); },
       AT::atOutlineBreakAtSelectedPoint, ST::stAllLayers, "Break Contour", nullptr},
      {"ActionOutlineAddOnCurveExtremes", [](auto& d) { d.ActionOutlineAddOnCurveExtremes(); },
       AT::atOutlineValidationAddOnCurveExtremes, ST::stAllLayers, "Add On-Curve Extremes", nullptr},
      {"ActionOutlineFixDuplicateKnots", [](auto& d) { d.ActionOutlineFixDuplicateKnots(); },
       AT::atOutlineValidationFixDuplicateKnots, ST::stAllLayers, "Fix Duplicate Knots", nullptr},
      {"ActionOutlineRemoveRedundantPoints", [](auto& d) { d.ActionOutlineRemoveRedundantPoints(); },
       AT::atOutlineValidationRemoveRedundantPoints, ST::stAllLayers, "Remove Redundant Points", nullptr},
      {"ActionOutlineRemoveDuplicateElements", [](auto& d) { d.ActionOutlineRemoveDuplicateElements(); },
       AT::atOutlineValidationRemoveDuplicateElements, ST::stAllLayers, "Remove Duplicate Elements", nullptr},
      {"ActionOutlineCorrectContourDirections", [](auto& d) { d.ActionOutlineCorrectContourDirections(); },
       AT::atOutlineValidationCorrectContourDirections, ST::stAllLayers, "Correct Contour Directions", nullptr},
      {"ActionOutlineRemoveMarginalElements", [](auto& d) { d.ActionOutlineRemoveMarginalElements(); },
       AT::atOutlineValidationRemoveMarginalElements, ST::stAllLayers, "Remove Empty Components and Flat Contours",
       nullptr},
      {"AddOverlap", [](auto& d) { d.AddOverlap(); }, AT::atOutlineAddOverlap, ST::stAllLayers, "Add Overlap",
       nullptr},
      {"ActionConvertCurves", [](auto& d) { d.ActionConvertCurves(TBezierCurve::bcCubicCFF, ST::stGlyphs); },
       AT::atOutlineConvertCurves, ST::stGlyphs, "Glyph 2 (g) - Curves to Cubic",
       [](TGlyphLayerNew& l) {
         // The squares are built as quadratic contours, so a cubic type here can come only from
         // the conversion.
         EXPECT_EQ(l.Outline().Elements().OutlineContours()[0]->BezierCurve(), TBezierCurve::bcCubicCFF);
       }},
      {"ActionOutlineTransformElements", [&](auto& d) { d.ActionOutlineTransformElements("Scale", twice); },
       AT::atOutlineTransformElements, ST::stActiveLayer, "Scale",
       [](TGlyphLayerNew& l) { EXPECT_EQ(Paths(l)[0], Box(0, 0, 200, 200)); }},
      {"GlyphTransformSelectedElements", [&](auto& d) { d.GlyphTransformSelectedElements("Grow", twice); },
       AT::atOutlineTransformElements, ST::stActiveLayer, "Grow",
       [](TGlyphLayerNew& l) { EXPECT_EQ(Paths(l)[0], Box(0, 0, 200, 200)); }},
      {"GlyphMoveSelectedElements", [](auto& d) { d.GlyphMoveSelectedElements(5, -7); },
       AT::atOutlineTransformElements, ST::stActiveLayer, "Move Selection",
       [](TGlyphLayerNew& l) { EXPECT_EQ(Paths(l)[0], Box(5, -7, 105, 93)); }},
      {"DeleteSelectedElements", [](auto& d) { d.DeleteSelectedElements(); }, AT::atOutlineDeleteElements,
       ST::stAllLayers, "Delete Elements", [](TGlyphLayerNew& l) { EXPECT_EQ(Paths(l).size(), 1u); }},
      {"DeleteSelectedPoints", [](auto& d) { d.DeleteSelectedPoints(true); }, AT::atOutlineDeletePoints,
       ST::stAllLayers, "Delete Points", [](TGlyphLayerNew& l) { EXPECT_EQ(PointCount(l), 6u); }},
      {"SetFirstPoint", [](auto& d) { d.SetFirstPoint(); }, AT::atOutlineFirstPoint, ST::stActiveLayer,
       "Set First Point", [](TGlyphLayerNew& l) { EXPECT_EQ(Paths(l)[0][0], (TP{0, 100})); }},
      {"ToggleOpenContours", [](auto& d) { d.ToggleOpenContours(); }, AT::atOutlineToggleOpenContours,
       ST::stAllLayers, "Toggle Open Contours", nullptr},
      {"ActionOutlineContoursDirection", [](auto& d) { d.ActionOutlineContoursDirection(); },
       AT::atOutlineContoursDirection, ST::stAllLayers, "Change Contour Direction", nullptr},
      {"AddSelectedPoints", [](auto& d) { d.AddSelectedPoints(); }, AT::atOutlineAddPoints, ST::stAllLayers,
       "Add Points", [](TGlyphLayerNew& l) { EXPECT_EQ(PointCount(l), 10u); }},
      {"ExtendCorner", [](auto& d) { d.ExtendCorner(); }, AT::atOutlineExtendCorner, ST::stAllLayers, "Extend Corner",
       nullptr},
      {"SplitContourSegmentAtPos", [](auto& d) { d.SplitContourSegmentAtPos({0, 40}, 3); },
       AT::atOutlineContourSplitSegment, ST::stActiveLayer, "Split Segment",
       [](TGlyphLayerNew& l) { EXPECT_EQ(PointCount(l), 9u); }},
      {"SegmentMove", [](auto& d) { d.SegmentMove({0, 40}, {-30, 40}, 3); }, AT::atOutlineContourMoveSegment,
       ST::stActiveLayer, "Move Segment", nullptr},
      {"KnifeOperation", [](auto& d) { d.KnifeOperation({50, -50}, {50, 150}); }, AT::atOutlineContourKnifeOperation,
       ST::stActiveLayer, "Slice Contours", [](TGlyphLayerNew& l) { EXPECT_EQ(Paths(l).size(), 3u); }},
      {"ActionOutlineElementsOrder", [](auto& d) { d.ActionOutlineElementsOrder(TOrderAction::oaSendToBack); },
       AT::atOutlineElementsOrder, ST::stAllLayers, "Send To Back",
       [](TGlyphLayerNew& l) { EXPECT_EQ(Paths(l)[1], Box(0, 0, 100, 100)); }},
      {"ActionOutlineElementsAlign", [](auto& d) { d.ActionOutlineElementsAlign(TAlignAction::aaAlignRight); },
       AT::atOutlineElementsAlign, ST::stAllLayers, "Align Right", nullptr},
      {"ActionOutlineElementsDistribute",
       [](auto& d) { d.ActionOutlineElementsDistribute(TDistributeAction::daVertically); },
       AT::atOutlineElementsDistribute, ST::stAllLayers, "Distribute Vertically", nullptr},
      {"ActionOutlinePointsAlign", [](auto& d) { d.ActionOutlinePointsAlign(TAlignAction::aaAlignLeft); },
       AT::atOutlinePointsAlign, ST::stAllLayers, "Align Left",
       [](TGlyphLayerNew& l) { EXPECT_EQ(Paths(l)[0][2].X, 0); }},
      {"ActionOutlinePointsDistribute",
       [](auto& d) { d.ActionOutlinePointsDistribute(TDistributeAction::daHorizontally); },
       AT::atOutlinePointsDistribute, ST::stAllLayers, "Distribute Horizontally", nullptr},
  };
  // Not referenced again, so what it contributes comes from its construction and lifetime;
  // declaring it outside the loop keeps one instance alive for all rows.
  TRealMerge merge;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Command);
    // A new font and document per row keep one command's edits and history from reaching the next,
    // which is what lets the undo count below be exactly 1.
    TEditFont f;
    TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
      AddPath(l, TBezierCurve::bcQuadraticTTF, Box(0, 0, 100, 100));
      AddPath(l, TBezierCurve::bcQuadraticTTF, Box(200, 0, 300, 100));
    });
    TTrueTypeFontManager& doc = f.Doc;
    doc.SelectedGlyphList().SetSelected(g->GlyphIndex(), true);
    doc.SelectedLayerInstance().Assign(f.Font.LayerInstance());
    TGlyphLayerNew& layer = f.Layer(g);
    // Contour 0, points 1 and 2: the top edge of the first square, from (0, 100) to (100, 100).
    // The second square stays unselected, so a command that works on the selection should leave it
    // alone.
    layer.GetSelection().AddPointSelection(0, 1);
    layer.GetSelection().AddPointSelection(0, 2);
    layer.GetSelection().AddElementSelection(0);
    const std::vector<uint8_t> before = Snapshot(f.Font, doc.SelectedGlyphList());
    row.Run(doc);
    // Fatal on purpose: the lines after it read the newest undo record, which exists only if a
    // step was recorded. A failure ends the whole test, so later rows do not run.
    ASSERT_EQ(doc.UndoRedoRepeat().UndoCount(), 1);
    EXPECT_EQ(doc.UndoRedoRepeat().GetCurrentUndoName(), row.Title);
    const TParsedRecord record = ParseRecord(NewestUndoRecord(doc));
    // The parsed header holds plain integers, so the enum values are cast to the same widths
    // before comparing.
    EXPECT_EQ(record.Type, static_cast<uint16_t>(row.Type));
    EXPECT_EQ(record.Target, static_cast<uint8_t>(row.Target));
    // Has to run before the undo, while the edit is still in place. It uses the layer reference
    // taken before the command, so it relies on the command editing that layer rather than
    // replacing it.
    if (row.Check) row.Check(layer);
    doc.PerformUndo(1);
    // Compared inside EXPECT_TRUE, so a failure reports the row's trace but not the bytes that
    // differ.
    EXPECT_TRUE(Snapshot(f.Font, doc.SelectedGlyphList()) == before);
  }
}

// The boolean operations on two overlapping squares record their step; a
// union that changes nothing (squares apart, already united once) records
// none, leaving the font, the user's selection and the history as they
// were.
TEST_F(OutlineEditCommands, BooleanOperationsRecordAStepOnlyWhenTheOutlineChanges) {
  struct TCase {
    const char* Name;
    TMSIOperation Operation;
    ST Target;
    // Both squares have sides of 100, so the lower left corner alone places the second one.
    double SecondLeft, SecondBottom;  // of the second square; the first is (0, 0, 100, 100)
    const char* Title;  // null: no step
  };
  // At (50, 50) the squares share the area from (50, 50) to (100, 100), so both operations alter
  // the outline. At (200, 0) a gap of 100 lies between them and a union has nothing to merge.
  const TCase cases[] = {
      {"union", TMSIOperation::opUnion, ST::stActiveLayer, 50, 50, "Union of Contours"},
      {"intersection", TMSIOperation::opIntersection, ST::stAllLayers, 50, 50, "Intersection of Contours"},
      {"union of squares apart", TMSIOperation::opUnion, ST::stActiveLayer, 200, 0, nullptr},
      {"union of squares apart, nothing selected", TMSIOperation::opUnion, ST::stAllLayers, 200, 0, nullptr},
  };
  TRealMerge merge;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFont f;
    TGlyphContainer* g = f.Glyph("g", [&](TGlyphLayerNew& l) {
      AddPath(l, TBezierCurve::bcQuadraticTTF, Box(0, 0, 100, 100));
      AddPath(l, TBezierCurve::bcQuadraticTTF, Box(c.SecondLeft, c.SecondBottom, c.SecondLeft + 100, c.SecondBottom + 100));
    });
    TTrueTypeFontManager& doc = f.Doc;
    doc.SelectedGlyphList().SetSelected(g->GlyphIndex(), true);
    doc.SelectedLayerInstance().Assign(f.Font.LayerInstance());
    TGlyphLayerNew& layer = f.Layer(g);
    // Points selected as in point mode; the elements too unless the case
    // says nothing is selected.
    layer.GetSelection().AddPointSelection(0, 1);
    layer.GetSelection().AddPointSelection(1, 2);
    // The target also decides the element selection: active-layer cases select both squares,
    // all-layers cases none. The intersection case therefore runs with no element selected and
    // must still record a step.
    if (c.Target == ST::stActiveLayer) {
      layer.GetSelection().AddElementSelection(0);
      layer.GetSelection().AddElementSelection(1);
    }
    if (!c.Title) {
      // The union's own result, united again, is what stays as it was
      // (the first run may start the contours at another point).
      doc.ContoursOperation(c.Operation, c.Target);
      // Drops whatever step the preparing run recorded, so that the count of 0 checked later
      // speaks for the second run alone.
      doc.UndoRedoRepeat().Clear();
      // The preparing run may have altered the selection, so it is rebuilt from nothing to the
      // same state as above. Index 1 is still valid because squares that lie apart remain two
      // contours.
      layer.GetSelection().ClearSelections();
      layer.GetSelection().AddPointSelection(0, 1);
      layer.GetSelection().AddPointSelection(1, 2);
      if (c.Target == ST::stActiveLayer) {
        layer.GetSelection().AddElementSelection(0);
        layer.GetSelection().AddElementSelection(1);
      }
    }
    // Element indices in selection order, copied before the command so they can be compared with
    // the list afterwards; empty when nothing is selected.
    const std::vector<int32_t> selected = [&] {
      std::vector<int32_t> list;
      for (const TElementSelectionItem& item : layer.GetSelection().ElementSelection().Items())
        list.push_back(item.ElementIndex);
      return list;
    }();
    // Taken after the preparing run, so a no-step case is measured against the already united
    // outline and not against the squares as first drawn.
    const std::vector<uint8_t> before = Snapshot(f.Font, doc.SelectedGlyphList());
    doc.ContoursOperation(c.Operation, c.Target);
    if (!c.Title) {
      EXPECT_EQ(doc.UndoRedoRepeat().UndoCount(), 0);
      EXPECT_TRUE(Snapshot(f.Font, doc.SelectedGlyphList()) == before);
      std::vector<int32_t> now;
      for (const TElementSelectionItem& item : layer.GetSelection().ElementSelection().Items())
        now.push_back(item.ElementIndex);
      EXPECT_EQ(now, selected);
      // With no step recorded there is no record to parse and nothing to undo, so the remaining
      // checks are skipped.
      continue;
    }
    ASSERT_EQ(doc.UndoRedoRepeat().UndoCount(), 1);
    EXPECT_EQ(doc.UndoRedoRepeat().GetCurrentUndoName(), c.Title);
    const TParsedRecord record = ParseRecord(NewestUndoRecord(doc));
    // Union and intersection share one action type; the step title is what tells them apart here.
    EXPECT_EQ(record.Type, static_cast<uint16_t>(AT::atOutlineOutlineContoursOperation));
    EXPECT_EQ(record.Target, static_cast<uint8_t>(c.Target));
    // Proves that the outline really changed; without it the comparison after undo would also pass
    // for a command that did nothing.
    EXPECT_FALSE(Snapshot(f.Font, doc.SelectedGlyphList()) == before);
    doc.PerformUndo(1);
    EXPECT_TRUE(Snapshot(f.Font, doc.SelectedGlyphList()) == before);
  }
}

// Subtracts with one of two overlapping squares selected. They overlap from x = 50 to x = 100 over
// their full height, so the operation has an area to remove and records a step.
TEST_F(OutlineEditCommands, ASubtractionKeepsTheActionsOwnName) {
  TRealMerge merge;
  TEditFont f;
  TGlyphContainer* g = f.Glyph("g", [](TGlyphLayerNew& l) {
    AddPath(l, TBezierCurve::bcQuadraticTTF, Box(0, 0, 100, 100));
    AddPath(l, TBezierCurve::bcQuadraticTTF, Box(50, 0, 150, 100));
  });
  f.Doc.SelectedGlyphList().SetSelected(g->GlyphIndex(), true);
  f.Doc.SelectedLayerInstance().Assign(f.Font.LayerInstance());
  // Just the second square is selected, unlike the active-layer union cases above, which select
  // both.
  f.Layer(g).GetSelection().AddElementSelection(1);
  f.Doc.ContoursOperation(TMSIOperation::opSubtraction, ST::stActiveLayer);
  ASSERT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 1);
  // Union and intersection steps get a readable title, while subtraction is expected to show this
  // exact string. Giving it a title of its own means changing this expectation too.
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "TActionOutlineContoursOperation");
}

}  // namespace
}  // namespace testing
}  // namespace vc
