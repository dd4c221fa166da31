// The action base, the action-type table and the factory.

#include "document/font_actions.h"

#include <array>
#include <cmath>

#include "document/font_actions_add_elements.h"
#include "document/font_actions_axes.h"
#include "document/font_actions_instances.h"
#include "document/font_actions_master_layers.h"
#include "document/font_actions_masters.h"
#include "document/font_actions_composites.h"
#include "document/font_actions_points.h"
#include "document/font_actions_arrange.h"
#include "document/font_actions_contours.h"
#include "document/font_actions_outline_edit.h"
#include "document/font_actions_outline_generic.h"
#include "document/font_actions_metrics_gasp.h"
#include "document/font_actions_names.h"
#include "document/font_actions_properties.h"
#include "document/font_actions_stat_values.h"
#include "document/font_actions_codepoints.h"
#include "document/font_actions_layer_structure.h"
#include "document/font_actions_metrics.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"

namespace vc {

namespace {

// In code order: member, class, caption, own name.
constexpr std::array<TActionTypeInfo, kActionTypeCount> kActionTypes = {{
    {"atFontPropertyChange", "TActionFontPropertyChange", nullptr, true},
    {"atFontAxesPropertyChange", "TActionFontAxesPropertyChange", nullptr, true},
    {"atFontAxisValuesPropertyChange", "TActionFontAxisValuesPropertyChange", nullptr, true},
    {"atFontMastersPropertyChange", "TActionFontMastersPropertyChange", nullptr, true},
    {"atFontInstancesPropertyChange", "TActionFontInstancesPropertyChange", nullptr, true},
    {"atFontAxesAdd", "TActionFontAxesAdd", "Add Axis", false},
    {"atFontAxesDelete", "TActionFontAxesDelete", "Delete Axes", false},
    {"atFontAxisOrder", "TActionFontAxisOrder", nullptr, true},
    {"atFontAxisValuesAdd", "TActionFontAxisValuesAdd", "Add Axis Value", false},
    {"atFontAxisValuesDelete", "TActionFontAxisValuesDelete", "Delete Axis Values", false},
    {"atFontAxisValuesGenerate", "TActionFontAxisValuesGenerate", "Generate Axis Values", false},
    {"atFontAxisValuesMultiAdd", "TActionFontAxisValuesMultiAdd", "Add Axis Value Combination", false},
    {"atFontAxisValuesMultiChange", "TActionFontAxisValuesMultiChange", "Change Axis Value Combination", false},
    {"atFontAxisValuesMultiDelete", "TActionFontAxisValuesMultiDelete", "Delete Axis Value Combinations", false},
    {"atFontMastersAdd", "TActionFontMastersAdd", "Add Master", false},
    {"atFontMastersDelete", "TActionFontMastersDelete", "Delete Master", false},
    {"atFontInstancesAdd", "TActionFontInstancesAdd", "Add Instance", false},
    {"atFontInstancesDelete", "TActionFontInstancesDelete", "Delete Instances", false},
    {"atFontInstancesGenerate", "TActionFontInstancesGenerate", "Generate Instances", false},
    {"atFontMastersInterpolate", "TActionFontMastersInterpolate", "Interpolate Master", false},
    {"atFontMastersSetAsDefault", "TActionFontMastersSetAsDefault", "Set Default Master", false},
    {"atFontMastersAddLayer", "TActionFontMastersAddLayer", "Add Layer", false},
    {"atFontMastersDeleteLayer", "TActionFontMastersDeleteLayer", "Delete Layer", false},
    {"atFontMastersMakeCompatible", "TActionFontMastersMakeCompatible", "Make Masters Compatible", false},
    {"atFontMastersCalc", "TActionFontMastersCalc", nullptr, true},
    {"atFontAutoMetrics", "TActionFontAutoMetrics", "Auto Metrics", true},
    {"atFontOpticalMetrics", "TActionFontOpticalMetrics", "Optical Metrics", false},
    {"atFontGaspRange", "TActionFontMastersGaspRange", "Gasp Range", false},
    {"atFontSetSingleName", "TActionFontSetSingleName", nullptr, true},
    {"atFontAxesSetSingleName", "TActionFontAxesSetSingleName", nullptr, true},
    {"atFontAxisValuesSetSingleName", "TActionFontAxisValuesSetSingleName", nullptr, true},
    {"atFontMastersSetSingleName", "TActionFontMastersSetSingleName", nullptr, true},
    {"atFontInstancesSetSingleName", "TActionFontInstancesSetSingleName", nullptr, true},
    {"atFontDeleteGlyphs", "TActionFontDeleteGlyphs", "Delete Glyphs", false},
    {"atFontAddCharacters", "TActionFontAddCharacters", nullptr, false},
    {"atFontGlyphNew", "TActionFontGlyphNew", "Insert Glyphs by Number", false},
    {"atFontFormulaNew", "TActionFontFormulaNew", "Insert Glyphs by Name", false},
    {"atFontGlyphsFromStream", "TActionFontGlyphsFromStream", nullptr, false},
    {"atFontCompleteComposites", "TActionFontCompleteComposites", nullptr, true},
    {"atFontTurnElementsIntoComponent", "TActionFontTurnElementsIntoComponent", "Turn Elements into Component", false},
    {"atGlyphCodePointsChange", "TActionGlyphCodePointsChange", "Change Code-point(s)", false},
    {"atGlyphCustomFormula", "TActionGlyphCustomFormula", "Custom Formula", false},
    {"atGlyphAutoAttach", "TActionGlyphAutoAttach", "Auto Attach", false},
    {"atGlyphTypeChange", "TActionGlyphTypeChange", "Set Type", false},
    {"atGlyphPropertyChange", "TActionGlyphPropertyChange", nullptr, true},
    {"atGlyphColorize", "TActionGlyphColorize", "Colorize", false},
    {"atGlyphDecolorize", "TActionGlyphDecolorize", "Decolorize", false},
    {"atGlyphCOLRtoMono", "TActionGlyphCOLRtoMono", "COLR to Monochrome", false},
    {"atGlyphCOLRtoSVG", "TActionGlyphCOLRtoSVG", "COLR to SVG", false},
    {"atGlyphColorSVGFromStream", "TActionGlyphColorSVGFromStream", nullptr, false},
    {"atTagChange", "TActionTagChange", "Set %s Tag Color", false},
    {"atOutlineAutoMetrics", "TActionLayerAutoMetrics", "%s - Auto Metrics", false},
    {"atLayerPropertyChange", "TActionLayerPropertyChange", nullptr, true},
    {"atOutlineMakeEmpty", "TActionOutlineMakeEmpty", "%s - Clear", false},
    {"atOutlineDecompose", "TActionOutlineDecompose", "Decompose %s", false},
    {"atOutlineDecomposeComponents", "TActionOutlineGeneric", "Decompose Components", false},
    {"atOutlineDecomposeMask", "TActionOutlineGeneric", "Decompose with Mask", false},
    {"atOutlineDecomposeStroke", "TActionOutlineDecomposeStroke", "Decompose Stroke", true},
    {"atOutlineStrokeAttrs", "TActionOutlineStrokeAttrs", "Change Stroke", false},
    {"atOutlineDecomposePathDecorations", "TActionOutlineDecomposePathDecorations", "Decompose Path Decorations", false},
    {"atOutlineFlattenOutlines", "TActionOutlineFlattenOutlines", "Flatten Outlines", true},
    {"atOutlineDecomposeCorner", "TActionOutlineDecomposeCorner", "Decompose Corner", false},
    {"atOutlineModifyPathDecoration", "TActionOutlineModifyPathDecoration", "Modify Path Decoration", false},
    {"atOutlineModifyHelperAnchor", "TActionHelperAnchorModify", "Modify Anchor", false},
    {"atOutlineOutlineContoursOperation", "TActionOutlineContoursOperation", nullptr, false},
    {"atOutlineConvertCurves", "TActionOutlineConvertCurves", nullptr, true},
    {"atOutlineDeleteElements", "TActionOutlineDeleteElements", "Delete Elements", false},
    {"atOutlineDuplicateElements", "TActionOutlineDuplicateElements", "Duplicate Elements", false},
    {"atOutlineAddElements", "TActionOutlineAddElements", nullptr, false},
    {"atOutlineImportFromFiles", "TActionOutlineImportFromFiles", "Import from File", false},
    {"atOutlineTransformElements", "TActionOutlineTransformElements", nullptr, false},
    {"atOutlineJoinContours", "TActionOutlineGeneric", "Join Contours", false},
    {"atOutlineSplitContours", "TActionOutlineGeneric", "Split Contours", false},
    {"atOutlineSplitSelfIntersectingContours", "TActionOutlineGeneric", "Split Self Intersecting Contours", false},
    {"atOutlineOptimizeContours", "TActionOutlineGeneric", "Optimize Contours", false},
    {"atOutlineBreakAtSelectedPoint", "TActionOutlineGeneric", "Break Contour", false},
    {"atOutlineValidationAddOnCurveExtremes", "TActionOutlineGeneric", "Add On-Curve Extremes", false},
    {"atOutlineValidationFixDuplicateKnots", "TActionOutlineGeneric", "Fix Duplicate Knots", false},
    {"atOutlineValidationRemoveRedundantPoints", "TActionOutlineGeneric", "Remove Redundant Points", false},
    {"atOutlineValidationRemoveDuplicateElements", "TActionOutlineGeneric", "Remove Duplicate Elements", false},
    {"atOutlineValidationCorrectContourDirections", "TActionOutlineGeneric", "Correct Contour Directions", false},
    {"atOutlineValidationRemoveMarginalElements", "TActionOutlineGeneric", "Remove Empty Components and Flat Contours", false},
    {"atOutlineFirstPoint", "TActionOutlineChangeFirstPoint", "Set First Point", false},
    {"atOutlineToggleOpenContours", "TActionOutlineToggleOpenContours", "Toggle Open Contours", false},
    {"atOutlineContoursDirection", "TActionOutlineContoursDirection", "Change Contour Direction", false},
    {"atOutlineTransformPoints", "TActionOutlineTransformPoints", nullptr, false},
    {"atOutlineAddPoints", "TActionOutlineAddPointsGeneric", "Add Points", false},
    {"atOutlineDeletePoints", "TActionOutlineDeletePoints", "Delete Points", false},
    {"atOutlineMovePoints", "TActionOutlineMovePoints", nullptr, true},
    {"atOutlineExtendCorner", "TActionOutlineAddPointsGeneric", "Extend Corner", false},
    {"atOutlineAddOverlap", "TActionOutlineGeneric", "Add Overlap", false},
    {"atOutlineContourSplitSegment", "TActionOutlineContourSplitSegment", "Split Segment", false},
    {"atOutlineContourMoveSegment", "TActionOutlineContourMoveSegment", "Move Segment", false},
    {"atOutlineContourKnifeOperation", "TActionOutlineContourKnifeOperation", "Slice Contours", false},
    {"atOutlinePointsAlign", "TActionOutlinePointsAlign", nullptr, true},
    {"atOutlinePointsDistribute", "TActionOutlinePointsDistribute", nullptr, true},
    {"atOutlineElementsOrder", "TActionOutlineElementsOrder", nullptr, true},
    {"atOutlineElementsAlign", "TActionOutlineElementsAlign", nullptr, true},
    {"atOutlineElementsDistribute", "TActionOutlineElementsDistribute", nullptr, true},
    {"atOutlineAddGlyphMembers", "TActionOutlineAddComponents", "Add Glyph Members", false},
    {"atOutlineReplaceGlyphMember", "TActionOutlineReplaceGlyphMember", "Replace Glyph Member", false},
    {"atOutlineSmartCoordinates", "TActionOutlineSmartCoordinates", "Smart Component", false},
    {"atSmartStructure", "TActionSmartStructure", "Smart Component", false},
    {"atOutlineClearBackground", "TActionOutlineBackgroundGeneric", "%s - Clear Background", false},
    {"atOutlineAddToBackground", "TActionOutlineBackgroundGeneric", "%s - Add to Background", false},
    {"atOutlineSetAsBackground", "TActionOutlineBackgroundGeneric", "%s - Set as Background", false},
    {"atOutlineSwapWithBackground", "TActionOutlineSwapWithBackground", "%s - Swap with Background", false},
    {"atOutlineSetMask", "TActionOutlineMaskGeneric", "%s - Set as Mask", false},
    {"atOutlineClearMask", "TActionOutlineMaskGeneric", "%s - Clear Mask", false},
    {"atOutlineToggleMask", "TActionOutlineMaskGeneric", "%s - Toggle Mask", false},
    {"atOutlineSetStroke", "TActionOutlineStrokeGeneric", "%s - Set as Stroke", false},
    {"atOutlineClearStroke", "TActionOutlineStrokeGeneric", "%s - Clear Stroke", false},
    {"atOutlineToggleStroke", "TActionOutlineStrokeGeneric", "%s - Toggle Stroke", false},
    {"atGlyphLayerStructure", "TActionGlyphLayerStructure", nullptr, true},
}};

using TActionConstructor = std::unique_ptr<TActionBase> (*)(TFontContainer*, TActionType, TSelectionTarget);

// Gives every action class the same plain function signature, so that constructors of different
// classes fit in one table of pointers. T must be constructible from container, type and target,
// in that order. The type is passed on rather than implied by T because one class can serve
// several codes: TActionOutlineGeneric is entered for joining, splitting, optimizing and more, and
// has only this argument to tell them apart at construction.
template <class T>
std::unique_ptr<TActionBase> Make(TFontContainer* aFontContainer, TActionType aType, TSelectionTarget aTarget) {
  // The unique_ptr<T> converts to a pointer to the base here, so the action is later deleted
  // through TActionBase.
  return std::make_unique<T>(aFontContainer, aType, aTarget);
}

// Ties a code to its constructor by value, not by position. That is why the rows below may stand
// in any order, while kActionTypes is indexed directly by code and has to follow the enumeration
// exactly.
struct TFactoryRow {
  TActionType Type;
  TActionConstructor Construct;
};

// The classes built into the program, by type (any order; one row per type).
constexpr TFactoryRow kFactoryRows[] = {
    {TActionType::atOutlineTransformPoints, &Make<TActionOutlineTransformPoints>},
    {TActionType::atOutlineMovePoints, &Make<TActionOutlineMovePoints>},
    // outline conversion: layer toggles, decomposition, decorations, adding and importing elements, members
    {TActionType::atOutlineAddElements, &Make<TActionOutlineAddElements>},
    // outline edits: generic operations, curves, transform and deletion, contour edits, segments, arranging
    {TActionType::atOutlineDecomposeComponents, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineDecomposeMask, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineJoinContours, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineSplitContours, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineSplitSelfIntersectingContours, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineOptimizeContours, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineBreakAtSelectedPoint, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineValidationAddOnCurveExtremes, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineValidationFixDuplicateKnots, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineValidationRemoveRedundantPoints, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineValidationRemoveDuplicateElements, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineValidationCorrectContourDirections, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineValidationRemoveMarginalElements, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineAddOverlap, &Make<TActionOutlineGeneric>},
    {TActionType::atOutlineConvertCurves, &Make<TActionOutlineConvertCurves>},
    {TActionType::atOutlineTransformElements, &Make<TActionOutlineTransformElements>},
    {TActionType::atOutlineDeleteElements, &Make<TActionOutlineDeleteElements>},
    {TActionType::atOutlineDeletePoints, &Make<TActionOutlineDeletePoints>},
    {TActionType::atOutlineFirstPoint, &Make<TActionOutlineChangeFirstPoint>},
    {TActionType::atOutlineToggleOpenContours, &Make<TActionOutlineToggleOpenContours>},
    {TActionType::atOutlineContoursDirection, &Make<TActionOutlineContoursDirection>},
    {TActionType::atOutlineAddPoints, &Make<TActionOutlineAddPointsGeneric>},
    {TActionType::atOutlineExtendCorner, &Make<TActionOutlineAddPointsGeneric>},
    {TActionType::atOutlineContourSplitSegment, &Make<TActionOutlineContourSplitSegment>},
    {TActionType::atOutlineContourMoveSegment, &Make<TActionOutlineContourMoveSegment>},
    {TActionType::atOutlineContourKnifeOperation, &Make<TActionOutlineContourKnifeOperation>},
    {TActionType::atOutlineOutlineContoursOperation, &Make<TActionOutlineContoursOperation>},
    {TActionType::atOutlineElementsOrder, &Make<TActionOutlineElementsOrder>},
    {TActionType::atOutlineElementsAlign, &Make<TActionOutlineElementsAlign>},
    {TActionType::atOutlineElementsDistribute, &Make<TActionOutlineElementsDistribute>},
    {TActionType::atOutlinePointsAlign, &Make<TActionOutlinePointsAlign>},
    {TActionType::atOutlinePointsDistribute, &Make<TActionOutlinePointsDistribute>},
    // Design space: masters, master layers, axes and named instances.
    {TActionType::atFontMastersAdd, &Make<TActionFontMastersAdd>},
    {TActionType::atFontMastersDelete, &Make<TActionFontMastersDelete>},
    {TActionType::atFontMastersSetAsDefault, &Make<TActionFontMastersSetAsDefault>},
    {TActionType::atFontMastersInterpolate, &Make<TActionFontMastersInterpolate>},
    {TActionType::atFontMastersAddLayer, &Make<TActionFontMastersAddLayer>},
    {TActionType::atFontMastersDeleteLayer, &Make<TActionFontMastersDeleteLayer>},
    {TActionType::atFontMastersMakeCompatible, &Make<TActionFontMastersMakeCompatible>},
    {TActionType::atFontAxesAdd, &Make<TActionFontAxesAdd>},
    {TActionType::atFontAxesDelete, &Make<TActionFontAxesDelete>},
    {TActionType::atFontAxisOrder, &Make<TActionFontAxisOrder>},
    {TActionType::atFontInstancesAdd, &Make<TActionFontInstancesAdd>},
    {TActionType::atFontInstancesDelete, &Make<TActionFontInstancesDelete>},
    {TActionType::atFontInstancesGenerate, &Make<TActionFontInstancesGenerate>},
    // font, master, axis, axis-value and instance properties, names, STAT values, master metrics, gasp
    {TActionType::atFontPropertyChange, &Make<TActionFontPropertyChange>},
    {TActionType::atFontAxesPropertyChange, &Make<TActionFontAxesPropertyChange>},
    {TActionType::atFontAxisValuesPropertyChange, &Make<TActionFontAxisValuesPropertyChange>},
    {TActionType::atFontMastersPropertyChange, &Make<TActionFontMastersPropertyChange>},
    {TActionType::atFontInstancesPropertyChange, &Make<TActionFontInstancesPropertyChange>},
    {TActionType::atFontAxisValuesAdd, &Make<TActionFontAxisValuesAdd>},
    {TActionType::atFontAxisValuesDelete, &Make<TActionFontAxisValuesDelete>},
    {TActionType::atFontAxisValuesGenerate, &Make<TActionFontAxisValuesGenerate>},
    {TActionType::atFontAxisValuesMultiAdd, &Make<TActionFontAxisValuesMultiAdd>},
    {TActionType::atFontAxisValuesMultiChange, &Make<TActionFontAxisValuesMultiChange>},
    {TActionType::atFontAxisValuesMultiDelete, &Make<TActionFontAxisValuesMultiDelete>},
    {TActionType::atFontSetSingleName, &Make<TActionFontSetSingleName>},
    {TActionType::atFontAxesSetSingleName, &Make<TActionFontAxesSetSingleName>},
    {TActionType::atFontAxisValuesSetSingleName, &Make<TActionFontAxisValuesSetSingleName>},
    {TActionType::atFontMastersSetSingleName, &Make<TActionFontMastersSetSingleName>},
    {TActionType::atFontInstancesSetSingleName, &Make<TActionFontInstancesSetSingleName>},
    {TActionType::atFontMastersCalc, &Make<TActionFontMastersCalc>},
    {TActionType::atFontGaspRange, &Make<TActionFontMastersGaspRange>},
    // Metrics, code points and layer structure
    {TActionType::atFontAutoMetrics, &Make<TActionFontAutoMetrics>},
    {TActionType::atFontOpticalMetrics, &Make<TActionFontOpticalMetrics>},
    {TActionType::atOutlineAutoMetrics, &Make<TActionLayerAutoMetrics>},
    {TActionType::atGlyphCodePointsChange, &Make<TActionGlyphCodePointsChange>},
    {TActionType::atLayerPropertyChange, &Make<TActionLayerPropertyChange>},
    {TActionType::atSmartStructure, &Make<TActionSmartStructure>},
    {TActionType::atGlyphLayerStructure, &Make<TActionGlyphLayerStructure>},
    // composites
    {TActionType::atFontCompleteComposites, &Make<TActionFontCompleteComposites>},
};

// The constructors by code; null where no class is built in.
const std::array<TActionConstructor, kActionTypeCount>& Constructors() {
  // Built on the first call and kept for the life of the program; the language makes this
  // initialisation happen once even if threads race for it. Later calls only return the reference,
  // so a lookup costs one index instead of a search through the rows.
  static const std::array<TActionConstructor, kActionTypeCount> table = [] {
    // The braces matter: they set every slot to null, which is how ActionTypeAvailable and
    // CreateActionOfType recognise a code without a class. Without them the slots not named in
    // kFactoryRows would hold indeterminate pointers.
    std::array<TActionConstructor, kActionTypeCount> t{};
    // Writes each constructor at the index of its code. The index is not tested here, so a row's
    // type has to lie below kActionTypeCount. If two rows named the same type, the later one would
    // silently replace the earlier.
    for (const TFactoryRow& row : kFactoryRows) t[static_cast<size_t>(row.Type)] = row.Construct;
    return t;
  }();
  return table;
}

// Guards the tables against a code past their end, since operator[] of std::array does no range
// check of its own. Call it before indexing with a code that comes from a caller. The count itself
// is already out of range: the last valid code is kActionTypeCount - 1.
void CheckActionType(TActionType aType) {
  if (static_cast<int32_t>(aType) >= kActionTypeCount) throw FontException("Unknown action type");
}

}  // namespace

// Answers for every code in the table, whether or not a class is built in: atFontDeleteGlyphs has
// a caption here but no factory row. The reference points into a constant table and stays valid
// for the whole run. An unknown code raises FontException.
const TActionTypeInfo& ActionTypeInfo(TActionType aType) {
  CheckActionType(aType);
  return kActionTypes[static_cast<size_t>(aType)];
}

// Supplies the word that GetName puts in place of %s in a caption. With stGlyphs, "Decompose %s"
// becomes "Decompose Glyph"; with stAllLayers, "%s - Clear Mask" becomes "All Layers - Clear
// Mask". The words are part of the visible undo text, so changing one changes each caption that
// has the placeholder.
std::string SelectionTargetWord(TSelectionTarget aTarget) {
  switch (aTarget) {
    case TSelectionTarget::stFont: return "Font";
    case TSelectionTarget::stFontGlyphs: return "";
    case TSelectionTarget::stGlyphs: return "Glyph";
    case TSelectionTarget::stActiveLayer: return "Layer";
    case TSelectionTarget::stAllLayers: return "All Layers";
    case TSelectionTarget::stVisibleLayers: return "Visible Layers";
  }
  // Reached only by a value that matches none of the cases, such as an integer cast to the
  // enumeration. Leaving out a default label lets compilers warn when a new target is added
  // without a word.
  return "";
}

// The single place that raises the misfit error, so that readers of recorded undo data fail with
// the same exception type and text. It does not return; callers such as ReadRecordedFlag rely on
// that and have no fallback after the call.
void RaiseUndoHistoryMisfit() { throw FontException(kUndoHistoryMisfit); }

// Reads one byte and accepts just 0 and 1. A strict test is used instead of "non-zero is true"
// because another value, say 7, shows that the reader and the recorded data are out of step; going
// on would interpret the following bytes wrongly. The byte has been consumed by the time the
// exception is raised.
bool ReadRecordedFlag(TStream& aIn) {
  const uint8_t value = ReadUInt8(aIn);
  if (value > 1) RaiseUndoHistoryMisfit();
  return value == 1;
}

// Replaces M by its inverse and returns true, or sets M to the identity and returns false when no
// usable inverse exists. On false the original matrix is gone, so a caller that still needs it
// must keep a copy. The result also has to be looked at: an identity M alone does not tell failure
// from a matrix whose inverse is the identity.
bool InvertMatrixForUndo(TCM& M) {
  bool finite = true;
  // Collects the test over all entries. NaN and infinity have to be caught explicitly, because a
  // comparison with NaN is false and the size test below would let such a matrix through.
  for (double v : M) finite = finite && std::isfinite(v);
  // The largest magnitude among the four linear entries sets the scale for the determinant test.
  // The remaining entries are left out, so a large offset cannot make a sound matrix look
  // degenerate.
  const double largest = std::max({std::fabs(M[0]), std::fabs(M[1]), std::fabs(M[3]), std::fabs(M[4])});
  const double det = MatrixDeterminant(M);
  // The limit is relative because the determinant grows with the square of the linear entries. A
  // uniform scale of 0.001 has determinant 1e-6 against a limit of 1e-15 and passes, where a fixed
  // limit of 1e-5 would refuse it. Scaling by 1 and 1e-10 gives 1e-10 against 1e-9 and is refused
  // as nearly flat. The separate check of det covers overflow: finite entries of 1e200 multiply to
  // infinity.
  if (!finite || !std::isfinite(det) || largest == 0 || std::fabs(det) < 1e-9 * largest * largest) {
    IdentityMatrix(M);
    return false;
  }
  // Works on a copy, so M is replaced by the inverse only after every check has passed. Entries
  // around 1e-200 can get this far: the determinant and the limit both underflow to 0, and 0 < 0
  // is false. The result of InvertMatrix is therefore tested as well.
  TCM inverse = M;
  if (!InvertMatrix(inverse)) {
    IdentityMatrix(M);
    return false;
  }
  // Inverting very small entries can overflow even when the inversion reports success. One
  // infinite or NaN entry would spoil the coordinates it is multiplied with, so the whole inverse
  // is given up for the identity.
  for (double v : inverse)
    if (!std::isfinite(v)) {
      IdentityMatrix(M);
      return false;
    }
  M = inverse;
  return true;
}

// ---- TActionBase ---------------------------------------------------------

TActionBase::TActionBase(TFontContainer* aFontContainer, TActionType aActionType, TSelectionTarget aTarget)
    : fFontContainer(aFontContainer),
      fActionType(aActionType),
      fTarget(aTarget),
      fElementSelection(std::make_unique<TElementSelection>()),
      fPointSelection(std::make_unique<TPointSelection>()) {}

// Defined in this file, where TElementSelection and TPointSelection are complete types, which
// deleting the two selection objects made by the constructor requires.
TActionBase::~TActionBase() = default;

// Picks the undo text in a fixed order: a name set on the action, then the class name if the table
// has no caption, then the caption itself. For atOutlineMakeEmpty with stVisibleLayers and no name
// set, "%s - Clear" becomes "Visible Layers - Clear". For atFontPropertyChange, whose caption is
// null, the result is whatever GetClassName returns. An action that wants a more specific text
// fills fName.
std::string TActionBase::GetName() const {
  if (!fName.empty()) return fName;
  const TActionTypeInfo& info = ActionTypeInfo(fActionType);
  // Has to come before the std::string below is built, because constructing one from a null
  // pointer is undefined.
  if (!info.Caption) return GetClassName();
  const std::string caption = info.Caption;
  // Captions without a placeholder skip the formatter and are returned as they stand. A new
  // caption with a literal percent sign would take the formatting path, so it needs the escaping
  // that path expects.
  if (caption.find('%') == std::string::npos) return caption;
  return SafeFormat(caption, {SelectionTargetWord(fTarget)});
}

// The base keeps no header data. A class that overrides one of this pair should override the other
// with the same fields in the same order, or whatever is read next from the stream starts at the
// wrong byte.
void TActionBase::LoadHeaderFromStream(TStream&) {}
void TActionBase::SaveHeaderToStream(TStream&) {}
// The prepare hooks do nothing by default. PrepareGlyph does not go on to the layers by itself; an
// override that wants its master layers prepared can call PrepareMasterLayers, which then calls
// PrepareLayer.
void TActionBase::PrepareGlyph(TGlyphContainer&) {}
void TActionBase::PrepareLayer(TGlyphLayerNew&) {}
// Both filters accept everything by default, so an action that must pass over some glyphs or
// layers has to override them.
bool TActionBase::IncludeGlyph(TGlyphContainer&) { return true; }
bool TActionBase::IncludeLayer(TGlyphLayerNew&) { return true; }
// The perform hooks are empty, and PerformGlyph returns false. A class overrides the level it
// works on; nothing here forwards from font to glyph or from glyph to layer.
void TActionBase::PerformFont(TStream&) {}
bool TActionBase::PerformGlyph(TGlyphContainer&, TStream&) { return false; }
void TActionBase::PerformLayer(TGlyphLayerNew&, TStream&) {}
void TActionBase::UndoFont(TStream&, TStream&) {}
// Redo runs the undo override by default. This fits an undo that is an exchange: it restores the
// state read from aIn and writes the state it replaces to aOut in the same format, so a second run
// turns the change round again. If a value goes from 10 to 20, undo reads 10 and writes 20, and
// redo reads 20 and writes 10. An undo that does not write back what it reads needs its own
// RedoFont.
void TActionBase::RedoFont(TStream& aIn, TStream& aOut) { UndoFont(aIn, aOut); }
void TActionBase::UndoGlyph(TGlyphContainer&, TStream&, TStream&) {}
// The same default for one glyph. The streams are passed in the same order, aIn to read and aOut
// to write, so UndoGlyph need not know which direction it serves.
void TActionBase::RedoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) { UndoGlyph(aGlyph, aIn, aOut); }
void TActionBase::UndoLayer(TGlyphLayerNew&, TStream&, TStream&) {}
// An override of UndoLayer alone covers both directions only if its output can serve as its own
// input. Otherwise RedoLayer must be overridden too.
void TActionBase::RedoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) { UndoLayer(aLayer, aIn, aOut); }

// Fills the action's element and point selections from the layer, after widening the layer's own
// selection where the action asks for it. With five elements and none selected, an action whose
// GetAutoSelectAll is true gets all five; with two selected it gets those two, unless
// fAlwaysSelectAll is set. The action has one pair of selections, so they must be assigned again
// when work moves on to another layer.
void TActionBase::AssignSelections(TGlyphLayerNew& aLayer) {
  // A reference, not a copy: SelectAllElements below changes the layer's own selection, and that
  // change outlasts this call.
  TGlyphLayerSelection& selection = aLayer.GetSelection();
  // Only the element count decides whether the selection is empty. A layer with selected points
  // but no selected element is therefore widened too when GetAutoSelectAll is true.
  if (fAlwaysSelectAll || (selection.ElementSelection().Count() == 0 && GetAutoSelectAll()))
    selection.SelectAllElements();
  // Taken after the possible SelectAllElements, since an earlier assignment would leave the action
  // with the empty selection. The points are taken from the same state, which keeps the two in
  // step.
  fElementSelection->Assign(selection.ElementSelection());
  fPointSelection->Assign(selection.PointSelection());
}

// Only requests the lsRemoveHinting state through DoStateChange, with an empty second set. No
// hinting data is touched in this method.
void TActionBase::MarkRemoveHinting(TGlyphLayerNew& aLayer) {
  aLayer.DoStateChange({TLayerState::lsRemoveHinting}, {});
}

// Calls the virtual PrepareLayer for each layer of kind glkMaster and passes over the others. It
// has an effect only in classes that override PrepareLayer. The glyph must have its layers object,
// because the pointer is dereferenced at once.
void TActionBase::PrepareMasterLayers(TGlyphContainer& aGlyph) {
  TGlyphLayers& layers = *aGlyph.Layers();
  // The count is read anew on every pass, but the index simply moves on. A PrepareLayer override
  // that inserted or removed layers would shift the ones after it and could make the loop skip or
  // repeat one.
  for (int32_t i = 0; i < layers.Count(); ++i)
    if (layers[i]->LayerKind() == TGlyphLayerKind::glkMaster) PrepareLayer(*layers[i]);
}

// ---- factory -----------------------------------------------------------

bool ActionTypeAvailable(TActionType aType) {
  // The question to ask before CreateActionOfType when an exception is unwelcome: it returns false
  // both for a code out of range and for one without a class, such as atFontDeleteGlyphs. The
  // range test must stand first, as && then keeps a bad code from being used as an index.
  return static_cast<int32_t>(aType) < kActionTypeCount && Constructors()[static_cast<size_t>(aType)] != nullptr;
}

// Builds the action for a code and hands its ownership to the caller. It raises FontException in
// two distinct cases, an unknown code and a known code with no class built in. Making a new class
// available takes a row in kFactoryRows; its caption comes from kActionTypes.
std::unique_ptr<TActionBase> CreateActionOfType(TFontContainer* aFontContainer, TActionType aType,
                                                TSelectionTarget aTarget) {
  CheckActionType(aType);
  const TActionConstructor construct = Constructors()[static_cast<size_t>(aType)];
  // The number is the position in kActionTypes, counted from 0. For atFontDeleteGlyphs the text
  // reads "Action type 33 is not available yet".
  if (!construct) throw FontException(Format("Action type %d is not available yet", {static_cast<int32_t>(aType)}));
  // Passes on the code that selected the constructor, so the new action later finds its own
  // caption in GetName.
  return construct(aFontContainer, aType, aTarget);
}

}  // namespace vc
