// The action base: the type table and its names, the factory, the selection
// hand-over and the calling protocol as an action sees it (glyph-level
// steps stopping later glyphs, the beep case), through the font document.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "action_test_support.h"
#include "document/font_actions_points.h"

namespace vc {
namespace testing {
namespace {

// A type without caption whose class has not landed: a stand-in of that
// name shows the class-name fallback.
class TActionOutlineAddElements : public TActionBase {
public:
  using TActionBase::TActionBase;
};

// Records each glyph it performs or replays; stops at glyph aStopAt.
class TGlyphLog : public TActionBase {
public:
  TGlyphLog(TFontContainer* aFont, std::vector<int32_t>* aLog, int32_t aStopAt)
      : TActionBase(aFont, TActionType::atGlyphTypeChange, TSelectionTarget::stGlyphs), fLog(aLog), fStopAt(aStopAt) {}
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override {
    WriteInt32(aStream, aGlyph.GlyphIndex());
    fLog->push_back(aGlyph.GlyphIndex());
    return aGlyph.GlyphIndex() != fStopAt;
  }
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override {
    const int32_t index = ReadInt32(aIn);
    EXPECT_EQ(index, aGlyph.GlyphIndex());
    WriteInt32(aOut, index);
    fLog->push_back(index);
  }

private:
  std::vector<int32_t>* fLog;
  int32_t fStopAt;
};

class FontActions : public ActionTest {};

TEST_F(FontActions, TypeTableHoldsEveryCodeInOrder) {
  struct TCase {
    TActionType Type;
    int Code;
    const char* Member;
    const char* ClassName;
  };
  const TCase cases[] = {
      {TActionType::atFontPropertyChange, 0, "atFontPropertyChange", "TActionFontPropertyChange"},
      {TActionType::atFontGaspRange, 27, "atFontGaspRange", "TActionFontMastersGaspRange"},
      {TActionType::atOutlineDecomposeComponents, 55, "atOutlineDecomposeComponents", "TActionOutlineGeneric"},
      {TActionType::atOutlineTransformPoints, 85, "atOutlineTransformPoints", "TActionOutlineTransformPoints"},
      {TActionType::atOutlineMovePoints, 88, "atOutlineMovePoints", "TActionOutlineMovePoints"},
      {TActionType::atOutlineAddGlyphMembers, 99, "atOutlineAddGlyphMembers", "TActionOutlineAddComponents"},
      {TActionType::atGlyphLayerStructure, 113, "atGlyphLayerStructure", "TActionGlyphLayerStructure"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(static_cast<int>(c.Type), c.Code);
    EXPECT_STREQ(ActionTypeInfo(c.Type).Member, c.Member);
    EXPECT_STREQ(ActionTypeInfo(c.Type).ClassName, c.ClassName);
  }
  int own = 0, captioned = 0;
  for (int code = 0; code < kActionTypeCount; ++code) {
    const TActionTypeInfo& info = ActionTypeInfo(static_cast<TActionType>(code));
    own += info.OwnName;
    captioned += info.Caption != nullptr;
  }
  EXPECT_EQ(own, 26);
  EXPECT_EQ(captioned, 84);
  try {
    ActionTypeInfo(static_cast<TActionType>(114));
    FAIL() << "code 114 has a row";
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), "Unknown action type");
  }
}

TEST_F(FontActions, NamesFormatTheCaptionWithTheTargetWord) {
  struct TCase {
    TActionType Type;
    TSelectionTarget Target;
    const char* Name;
  };
  const TCase cases[] = {
      {TActionType::atOutlineMakeEmpty, TSelectionTarget::stAllLayers, "All Layers - Clear"},
      {TActionType::atOutlineMakeEmpty, TSelectionTarget::stFontGlyphs, " - Clear"},
      {TActionType::atOutlineDecompose, TSelectionTarget::stGlyphs, "Decompose Glyph"},
      {TActionType::atTagChange, TSelectionTarget::stFont, "Set Font Tag Color"},
      {TActionType::atOutlineClearBackground, TSelectionTarget::stActiveLayer, "Layer - Clear Background"},
      {TActionType::atOutlineToggleStroke, TSelectionTarget::stVisibleLayers, "Visible Layers - Toggle Stroke"},
      {TActionType::atFontDeleteGlyphs, TSelectionTarget::stFontGlyphs, "Delete Glyphs"},
      {TActionType::atOutlineValidationRemoveMarginalElements, TSelectionTarget::stAllLayers,
       "Remove Empty Components and Flat Contours"},
  };
  for (const TCase& c : cases) {
    TActionBase action(nullptr, c.Type, c.Target);
    EXPECT_EQ(action.GetName(), c.Name);
  }
  // A set name is shown verbatim, placeholders and all.
  TActionBase named(nullptr, TActionType::atOutlineMakeEmpty, TSelectionTarget::stAllLayers);
  named.SetName("Clear %s twice");
  EXPECT_EQ(named.Name(), "Clear %s twice");
  // Without caption: the class name.
  TActionOutlineAddElements add(nullptr, TActionType::atOutlineAddElements, TSelectionTarget::stActiveLayer);
  EXPECT_EQ(add.GetName(), "TActionOutlineAddElements");
}

// Every type code, in the order the undo records store them: the class that
// serves it, its caption (null: none) and whether the class names itself.
struct TTypeRow {
  TActionType Type;
  const char* ClassName;
  const char* Caption;
  bool OwnName;
};

const TTypeRow kTypeRows[] = {
      {TActionType::atFontPropertyChange, "TActionFontPropertyChange", nullptr, true},
      {TActionType::atFontAxesPropertyChange, "TActionFontAxesPropertyChange", nullptr, true},
      {TActionType::atFontAxisValuesPropertyChange, "TActionFontAxisValuesPropertyChange", nullptr, true},
      {TActionType::atFontMastersPropertyChange, "TActionFontMastersPropertyChange", nullptr, true},
      {TActionType::atFontInstancesPropertyChange, "TActionFontInstancesPropertyChange", nullptr, true},
      {TActionType::atFontAxesAdd, "TActionFontAxesAdd", "Add Axis", false},
      {TActionType::atFontAxesDelete, "TActionFontAxesDelete", "Delete Axes", false},
      {TActionType::atFontAxisOrder, "TActionFontAxisOrder", nullptr, true},
      {TActionType::atFontAxisValuesAdd, "TActionFontAxisValuesAdd", "Add Axis Value", false},
      {TActionType::atFontAxisValuesDelete, "TActionFontAxisValuesDelete", "Delete Axis Values", false},
      {TActionType::atFontAxisValuesGenerate, "TActionFontAxisValuesGenerate", "Generate Axis Values", false},
      {TActionType::atFontAxisValuesMultiAdd, "TActionFontAxisValuesMultiAdd", "Add Axis Value Combination", false},
      {TActionType::atFontAxisValuesMultiChange, "TActionFontAxisValuesMultiChange", "Change Axis Value Combination", false},
      {TActionType::atFontAxisValuesMultiDelete, "TActionFontAxisValuesMultiDelete", "Delete Axis Value Combinations", false},
      {TActionType::atFontMastersAdd, "TActionFontMastersAdd", "Add Master", false},
      {TActionType::atFontMastersDelete, "TActionFontMastersDelete", "Delete Master", false},
      {TActionType::atFontInstancesAdd, "TActionFontInstancesAdd", "Add Instance", false},
      {TActionType::atFontInstancesDelete, "TActionFontInstancesDelete", "Delete Instances", false},
      {TActionType::atFontInstancesGenerate, "TActionFontInstancesGenerate", "Generate Instances", false},
      {TActionType::atFontMastersInterpolate, "TActionFontMastersInterpolate", "Interpolate Master", false},
      {TActionType::atFontMastersSetAsDefault, "TActionFontMastersSetAsDefault", "Set Default Master", false},
      {TActionType::atFontMastersAddLayer, "TActionFontMastersAddLayer", "Add Layer", false},
      {TActionType::atFontMastersDeleteLayer, "TActionFontMastersDeleteLayer", "Delete Layer", false},
      {TActionType::atFontMastersMakeCompatible, "TActionFontMastersMakeCompatible", "Make Masters Compatible", false},
      {TActionType::atFontMastersCalc, "TActionFontMastersCalc", nullptr, true},
      {TActionType::atFontAutoMetrics, "TActionFontAutoMetrics", "Auto Metrics", true},
      {TActionType::atFontOpticalMetrics, "TActionFontOpticalMetrics", "Optical Metrics", false},
      {TActionType::atFontGaspRange, "TActionFontMastersGaspRange", "Gasp Range", false},
      {TActionType::atFontSetSingleName, "TActionFontSetSingleName", nullptr, true},
      {TActionType::atFontAxesSetSingleName, "TActionFontAxesSetSingleName", nullptr, true},
      {TActionType::atFontAxisValuesSetSingleName, "TActionFontAxisValuesSetSingleName", nullptr, true},
      {TActionType::atFontMastersSetSingleName, "TActionFontMastersSetSingleName", nullptr, true},
      {TActionType::atFontInstancesSetSingleName, "TActionFontInstancesSetSingleName", nullptr, true},
      {TActionType::atFontDeleteGlyphs, "TActionFontDeleteGlyphs", "Delete Glyphs", false},
      {TActionType::atFontAddCharacters, "TActionFontAddCharacters", nullptr, false},
      {TActionType::atFontGlyphNew, "TActionFontGlyphNew", "Insert Glyphs by Number", false},
      {TActionType::atFontFormulaNew, "TActionFontFormulaNew", "Insert Glyphs by Name", false},
      {TActionType::atFontGlyphsFromStream, "TActionFontGlyphsFromStream", nullptr, false},
      {TActionType::atFontCompleteComposites, "TActionFontCompleteComposites", nullptr, true},
      {TActionType::atFontTurnElementsIntoComponent, "TActionFontTurnElementsIntoComponent", "Turn Elements into Component", false},
      {TActionType::atGlyphCodePointsChange, "TActionGlyphCodePointsChange", "Change Code-point(s)", false},
      {TActionType::atGlyphCustomFormula, "TActionGlyphCustomFormula", "Custom Formula", false},
      {TActionType::atGlyphAutoAttach, "TActionGlyphAutoAttach", "Auto Attach", false},
      {TActionType::atGlyphTypeChange, "TActionGlyphTypeChange", "Set Type", false},
      {TActionType::atGlyphPropertyChange, "TActionGlyphPropertyChange", nullptr, true},
      {TActionType::atGlyphColorize, "TActionGlyphColorize", "Colorize", false},
      {TActionType::atGlyphDecolorize, "TActionGlyphDecolorize", "Decolorize", false},
      {TActionType::atGlyphCOLRtoMono, "TActionGlyphCOLRtoMono", "COLR to Monochrome", false},
      {TActionType::atGlyphCOLRtoSVG, "TActionGlyphCOLRtoSVG", "COLR to SVG", false},
      {TActionType::atGlyphColorSVGFromStream, "TActionGlyphColorSVGFromStream", nullptr, false},
      {TActionType::atTagChange, "TActionTagChange", "Set %s Tag Color", false},
      {TActionType::atOutlineAutoMetrics, "TActionLayerAutoMetrics", "%s - Auto Metrics", false},
      {TActionType::atLayerPropertyChange, "TActionLayerPropertyChange", nullptr, true},
      {TActionType::atOutlineMakeEmpty, "TActionOutlineMakeEmpty", "%s - Clear", false},
      {TActionType::atOutlineDecompose, "TActionOutlineDecompose", "Decompose %s", false},
      {TActionType::atOutlineDecomposeComponents, "TActionOutlineGeneric", "Decompose Components", false},
      {TActionType::atOutlineDecomposeMask, "TActionOutlineGeneric", "Decompose with Mask", false},
      {TActionType::atOutlineDecomposeStroke, "TActionOutlineDecomposeStroke", "Decompose Stroke", true},
      {TActionType::atOutlineStrokeAttrs, "TActionOutlineStrokeAttrs", "Change Stroke", false},
      {TActionType::atOutlineDecomposePathDecorations, "TActionOutlineDecomposePathDecorations", "Decompose Path Decorations", false},
      {TActionType::atOutlineFlattenOutlines, "TActionOutlineFlattenOutlines", "Flatten Outlines", true},
      {TActionType::atOutlineDecomposeCorner, "TActionOutlineDecomposeCorner", "Decompose Corner", false},
      {TActionType::atOutlineModifyPathDecoration, "TActionOutlineModifyPathDecoration", "Modify Path Decoration", false},
      {TActionType::atOutlineModifyHelperAnchor, "TActionHelperAnchorModify", "Modify Anchor", false},
      {TActionType::atOutlineOutlineContoursOperation, "TActionOutlineContoursOperation", nullptr, false},
      {TActionType::atOutlineConvertCurves, "TActionOutlineConvertCurves", nullptr, true},
      {TActionType::atOutlineDeleteElements, "TActionOutlineDeleteElements", "Delete Elements", false},
      {TActionType::atOutlineDuplicateElements, "TActionOutlineDuplicateElements", "Duplicate Elements", false},
      {TActionType::atOutlineAddElements, "TActionOutlineAddElements", nullptr, false},
      {TActionType::atOutlineImportFromFiles, "TActionOutlineImportFromFiles", "Import from File", false},
      {TActionType::atOutlineTransformElements, "TActionOutlineTransformElements", nullptr, false},
      {TActionType::atOutlineJoinContours, "TActionOutlineGeneric", "Join Contours", false},
      {TActionType::atOutlineSplitContours, "TActionOutlineGeneric", "Split Contours", false},
      {TActionType::atOutlineSplitSelfIntersectingContours, "TActionOutlineGeneric", "Split Self Intersecting Contours", false},
      {TActionType::atOutlineOptimizeContours, "TActionOutlineGeneric", "Optimize Contours", false},
      {TActionType::atOutlineBreakAtSelectedPoint, "TActionOutlineGeneric", "Break Contour", false},
      {TActionType::atOutlineValidationAddOnCurveExtremes, "TActionOutlineGeneric", "Add On-Curve Extremes", false},
      {TActionType::atOutlineValidationFixDuplicateKnots, "TActionOutlineGeneric", "Fix Duplicate Knots", false},
      {TActionType::atOutlineValidationRemoveRedundantPoints, "TActionOutlineGeneric", "Remove Redundant Points", false},
      {TActionType::atOutlineValidationRemoveDuplicateElements, "TActionOutlineGeneric", "Remove Duplicate Elements", false},
      {TActionType::atOutlineValidationCorrectContourDirections, "TActionOutlineGeneric", "Correct Contour Directions", false},
      {TActionType::atOutlineValidationRemoveMarginalElements, "TActionOutlineGeneric", "Remove Empty Components and Flat Contours", false},
      {TActionType::atOutlineFirstPoint, "TActionOutlineChangeFirstPoint", "Set First Point", false},
      {TActionType::atOutlineToggleOpenContours, "TActionOutlineToggleOpenContours", "Toggle Open Contours", false},
      {TActionType::atOutlineContoursDirection, "TActionOutlineContoursDirection", "Change Contour Direction", false},
      {TActionType::atOutlineTransformPoints, "TActionOutlineTransformPoints", nullptr, false},
      {TActionType::atOutlineAddPoints, "TActionOutlineAddPointsGeneric", "Add Points", false},
      {TActionType::atOutlineDeletePoints, "TActionOutlineDeletePoints", "Delete Points", false},
      {TActionType::atOutlineMovePoints, "TActionOutlineMovePoints", nullptr, true},
      {TActionType::atOutlineExtendCorner, "TActionOutlineAddPointsGeneric", "Extend Corner", false},
      {TActionType::atOutlineAddOverlap, "TActionOutlineGeneric", "Add Overlap", false},
      {TActionType::atOutlineContourSplitSegment, "TActionOutlineContourSplitSegment", "Split Segment", false},
      {TActionType::atOutlineContourMoveSegment, "TActionOutlineContourMoveSegment", "Move Segment", false},
      {TActionType::atOutlineContourKnifeOperation, "TActionOutlineContourKnifeOperation", "Slice Contours", false},
      {TActionType::atOutlinePointsAlign, "TActionOutlinePointsAlign", nullptr, true},
      {TActionType::atOutlinePointsDistribute, "TActionOutlinePointsDistribute", nullptr, true},
      {TActionType::atOutlineElementsOrder, "TActionOutlineElementsOrder", nullptr, true},
      {TActionType::atOutlineElementsAlign, "TActionOutlineElementsAlign", nullptr, true},
      {TActionType::atOutlineElementsDistribute, "TActionOutlineElementsDistribute", nullptr, true},
      {TActionType::atOutlineAddGlyphMembers, "TActionOutlineAddComponents", "Add Glyph Members", false},
      {TActionType::atOutlineReplaceGlyphMember, "TActionOutlineReplaceGlyphMember", "Replace Glyph Member", false},
      {TActionType::atOutlineSmartCoordinates, "TActionOutlineSmartCoordinates", "Smart Component", false},
      {TActionType::atSmartStructure, "TActionSmartStructure", "Smart Component", false},
      {TActionType::atOutlineClearBackground, "TActionOutlineBackgroundGeneric", "%s - Clear Background", false},
      {TActionType::atOutlineAddToBackground, "TActionOutlineBackgroundGeneric", "%s - Add to Background", false},
      {TActionType::atOutlineSetAsBackground, "TActionOutlineBackgroundGeneric", "%s - Set as Background", false},
      {TActionType::atOutlineSwapWithBackground, "TActionOutlineSwapWithBackground", "%s - Swap with Background", false},
      {TActionType::atOutlineSetMask, "TActionOutlineMaskGeneric", "%s - Set as Mask", false},
      {TActionType::atOutlineClearMask, "TActionOutlineMaskGeneric", "%s - Clear Mask", false},
      {TActionType::atOutlineToggleMask, "TActionOutlineMaskGeneric", "%s - Toggle Mask", false},
      {TActionType::atOutlineSetStroke, "TActionOutlineStrokeGeneric", "%s - Set as Stroke", false},
      {TActionType::atOutlineClearStroke, "TActionOutlineStrokeGeneric", "%s - Clear Stroke", false},
      {TActionType::atOutlineToggleStroke, "TActionOutlineStrokeGeneric", "%s - Toggle Stroke", false},
      {TActionType::atGlyphLayerStructure, "TActionGlyphLayerStructure", nullptr, true},
};

// "%s - Clear" for "All Layers" gives "All Layers - Clear".
std::string Formatted(const char* aCaption, const std::string& aWord) {
  std::string text = aCaption;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, aWord);
  return text;
}

TEST_F(FontActions, FactoryBuildsTheTableClassWithDefaults) {
  TTestDocument doc;
  TFontContainer& font = doc.FontContainer();
  ASSERT_EQ(std::size(kTypeRows), static_cast<size_t>(kActionTypeCount));
  for (size_t code = 0; code < std::size(kTypeRows); ++code) {
    const TTypeRow& row = kTypeRows[code];
    SCOPED_TRACE(row.ClassName);
    ASSERT_EQ(static_cast<size_t>(row.Type), code);
    const TActionTypeInfo& info = ActionTypeInfo(row.Type);
    EXPECT_STREQ(info.ClassName, row.ClassName);
    EXPECT_EQ(info.Caption == nullptr, row.Caption == nullptr);
    if (info.Caption && row.Caption) {
      EXPECT_STREQ(info.Caption, row.Caption);
    }
    EXPECT_EQ(info.OwnName, row.OwnName);
    ASSERT_TRUE(ActionTypeAvailable(row.Type));
    auto action = CreateActionOfType(&font, row.Type, TSelectionTarget::stAllLayers);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->GetClassName(), row.ClassName);
    EXPECT_EQ(action->ActionType(), row.Type);
    EXPECT_EQ(action->Target(), TSelectionTarget::stAllLayers);
    if (!row.OwnName) {
      EXPECT_EQ(action->GetName(), row.Caption ? Formatted(row.Caption, "All Layers") : row.ClassName);
    }
    EXPECT_EQ(action->FontContainer(), &font);
    EXPECT_FALSE(action->Aborted());
    EXPECT_EQ(action->AuxiliaryLayer(), nullptr);
    EXPECT_EQ(action->SelectedLayerInstance(), nullptr);
    EXPECT_EQ(action->ElementSelection().Count(), 0);
    EXPECT_EQ(action->PointSelection().Count(), 0);
  }
  for (int code : {114, 200, 255})
    EXPECT_THROW(CreateActionOfType(&font, static_cast<TActionType>(code), TSelectionTarget::stFont), FontException)
        << code;
  // A replayed move has its parameters at their defaults.
  auto move = CreateActionOfType(&font, TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer);
  auto& points = dynamic_cast<TActionOutlineMovePoints&>(*move);
  EXPECT_TRUE(points.fActions.Empty());
  EXPECT_EQ(points.fOffset.X, 0);
  EXPECT_EQ(points.fOffset.Y, 0);
  EXPECT_EQ(points.fJoinMargin, 0);
  auto transform = CreateActionOfType(&font, TActionType::atOutlineTransformPoints, TSelectionTarget::stActiveLayer);
  TCM identity;
  IdentityMatrix(identity);
  EXPECT_EQ(dynamic_cast<TActionOutlineTransformPoints&>(*transform).fMatrix, identity);
}

TEST_F(FontActions, AssignSelectionsSelectsAllOnlyWhenAsked) {
  THelperBetweenMasters f;
  TGlyphLayerMaster* layer = f.Glyph->Layers()->FindByMaster(f.Regular);
  f.AddBox(*layer, 500, 0, 600, 100);
  ASSERT_EQ(layer->Outline().Elements().Count(), 2);
  struct TCase {
    const char* Name;
    bool AutoSelectAll, AlwaysSelectAll, SelectSecond;
    std::vector<int32_t> Expected;
  };
  const TCase cases[] = {
      {"plain, nothing selected", false, false, false, {}},
      {"auto, nothing selected", true, false, false, {0, 1}},
      {"auto, one selected", true, false, true, {1}},
      {"always, one selected", false, true, true, {0, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGlyphLayerSelection& selection = layer->GetSelection();
    selection.ClearSelections();
    if (c.SelectSecond) selection.AddElementSelection(1);
    selection.AddPointSelection(0, 2);
    TActionOutlineMovePoints outline(&f.Font, TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer);
    TActionBase plain(&f.Font, TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer);
    TActionBase& action = c.AutoSelectAll ? static_cast<TActionBase&>(outline) : plain;
    EXPECT_EQ(action.AutoSelectAll(), c.AutoSelectAll);
    action.SetAlwaysSelectAll(c.AlwaysSelectAll);
    action.AssignSelections(*layer);
    std::vector<int32_t> copied;
    for (const TElementSelectionItem& item : action.ElementSelection().Items()) copied.push_back(item.ElementIndex);
    EXPECT_EQ(copied, c.Expected);
    // The layer's own selection is what was copied; the points come along.
    EXPECT_EQ(selection.ElementSelection().Count(), static_cast<int32_t>(c.Expected.size()));
    ASSERT_EQ(action.PointSelection().Count(), 1);
    EXPECT_EQ(action.PointSelection()[0], (TPointSelectionItem{0, 2}));
  }
}

TEST_F(FontActions, GlyphStepRefusingStopsTheLaterGlyphs) {
  TTestDocument doc;
  TFontContainer& font = doc.FontContainer();
  font.Init(false, 0);
  font.BeginUpdate();
  for (int i = 0; i < 3; ++i) font.AddGlyph();
  font.EndUpdate();
  ASSERT_EQ(font.Count(), 5);
  TActionSteps driver(font);
  for (int32_t g = 0; g < 5; ++g) driver.Selection.SetSelected(g, true);
  std::vector<int32_t> log;
  TGlyphLog action(&font, &log, 1);
  const TActionSteps::TPerformed done = driver.Perform(action);
  EXPECT_TRUE(done.Recorded);
  EXPECT_FALSE(done.Continue);
  EXPECT_EQ(log, (std::vector<int32_t>{0, 1}));
  // Included flags: true, true, then false for the other three.
  const std::vector<uint8_t> expected = {1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(done.Record.Data, expected);
  log.clear();
  const TActionRecord redo = driver.Replay(done.Record, std::make_unique<TGlyphLog>(&font, &log, -1));
  EXPECT_EQ(log, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(redo.Data, expected);
  EXPECT_TRUE(redo.Redo);
}

TEST_F(FontActions, LayerStepOutsideAMasterBeepsAndRecordsNothing) {
  THelperBetweenMasters f;
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.Glyph->GlyphIndex(), true);
  TBaseLayerInstance between;
  between.SetInstance(TVarTuple{0.5});
  driver.SetLayerInstance(&between);
  const std::vector<uint8_t> before = Snapshot(f.Font, driver.Selection);
  TActionOutlineMovePoints move(&f.Font, TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer);
  move.fOffset = {10, 0};
  const TActionSteps::TPerformed done = driver.Perform(move);
  EXPECT_TRUE(done.Beeped);
  EXPECT_FALSE(done.Recorded);
  EXPECT_FALSE(done.Continue);
  EXPECT_TRUE(Snapshot(f.Font, driver.Selection) == before);
  // With the helper layer as the auxiliary layer the step runs there.
  TGlyphLayerNew* helper = (*f.Glyph->Layers())[1];
  driver.AuxiliaryLayer = helper;
  helper->GetSelection().AddPointSelection(0, 0);
  const TRoundTrip r = RoundTrip(driver, f.Font, move);
  EXPECT_TRUE(r.Performed.Continue);
  EXPECT_EQ(r.Performed.Record.AuxiliaryPosition, 1);
  EXPECT_FALSE(r.Before == r.After);
}

}  // namespace
}  // namespace testing
}  // namespace vc
