// The font document's outline editing commands: contour clean-ups and
// restructurings, curve conversion, element transforms and deletion, point
// deletion and insertion, contour edits, segment and knife edits, boolean
// operations and arranging.

#include "document/font_actions_arrange.h"
#include "document/font_actions_contours.h"
#include "document/font_actions_outline_edit.h"
#include "document/font_actions_outline_generic.h"
#include "document/true_type_font_manager.h"
#include "document/typed_action.h"

namespace vc {
// Starts the outline editing commands, each of which creates an action, sets its parameters and
// passes it to PerformSelectionAction or, when type and target say everything, calls PerformAction
// directly. The clean-up commands share one generic action class and differ in action type and
// target; this helper creates it for them and attaches the application settings. Commands with
// parameters of their own use a dedicated action class. The target decides which layers an edit is
// aimed at, so it is part of a command's behaviour and not a detail to unify. Parameters have to
// be in place before the action is performed.
void TTrueTypeFontManager::PerformGenericOutlineAction(TActionType aType, TSelectionTarget aTarget) {
  auto action = CreateTypedAction<TActionOutlineGeneric>(*this, aType, aTarget);
  // Stores the address of the application settings, not a copy, so the action sees the values in
  // force while it runs.
  action->fSettings = &AppSettings();
  PerformSelectionAction(*action);
}

// ---- clean-ups and restructurings of contours

void TTrueTypeFontManager::ActionDecomposeComponents() {
  PerformGenericOutlineAction(TActionType::atOutlineDecomposeComponents, TSelectionTarget::stAllLayers);
}

void TTrueTypeFontManager::ActionDecomposeMask() {
  PerformGenericOutlineAction(TActionType::atOutlineDecomposeMask, TSelectionTarget::stAllLayers);
}

void TTrueTypeFontManager::JoinContours() {
  PerformGenericOutlineAction(TActionType::atOutlineJoinContours, TSelectionTarget::stAllLayers);
}

void TTrueTypeFontManager::SplitContours() {
  PerformGenericOutlineAction(TActionType::atOutlineSplitContours, TSelectionTarget::stAllLayers);
}

// Aimed at the active layer, while the neighbouring contour commands are aimed at all layers.
void TTrueTypeFontManager::SplitSelfIntersectingContours() {
  PerformGenericOutlineAction(TActionType::atOutlineSplitSelfIntersectingContours, TSelectionTarget::stActiveLayer);
}

void TTrueTypeFontManager::OptimizeContours() {
  PerformGenericOutlineAction(TActionType::atOutlineOptimizeContours, TSelectionTarget::stAllLayers);
}

// Takes no point argument: the action has to find the selected point itself.
void TTrueTypeFontManager::ActionContourBreakAtSelectedPoint() {
  PerformGenericOutlineAction(TActionType::atOutlineBreakAtSelectedPoint, TSelectionTarget::stAllLayers);
}

void TTrueTypeFontManager::ActionOutlineAddOnCurveExtremes() {
  PerformGenericOutlineAction(TActionType::atOutlineValidationAddOnCurveExtremes, TSelectionTarget::stAllLayers);
}

void TTrueTypeFontManager::ActionOutlineFixDuplicateKnots() {
  PerformGenericOutlineAction(TActionType::atOutlineValidationFixDuplicateKnots, TSelectionTarget::stAllLayers);
}

void TTrueTypeFontManager::ActionOutlineRemoveRedundantPoints() {
  PerformGenericOutlineAction(TActionType::atOutlineValidationRemoveRedundantPoints, TSelectionTarget::stAllLayers);
}

void TTrueTypeFontManager::ActionOutlineRemoveDuplicateElements() {
  PerformGenericOutlineAction(TActionType::atOutlineValidationRemoveDuplicateElements,
                              TSelectionTarget::stAllLayers);
}

// Like the other validation commands, it passes no options of its own; whatever the action can be
// tuned by reaches it through fSettings.
void TTrueTypeFontManager::ActionOutlineCorrectContourDirections() {
  PerformGenericOutlineAction(TActionType::atOutlineValidationCorrectContourDirections,
                              TSelectionTarget::stAllLayers);
}

void TTrueTypeFontManager::ActionOutlineRemoveMarginalElements() {
  PerformGenericOutlineAction(TActionType::atOutlineValidationRemoveMarginalElements,
                              TSelectionTarget::stAllLayers);
}

void TTrueTypeFontManager::AddOverlap() {
  PerformGenericOutlineAction(TActionType::atOutlineAddOverlap, TSelectionTarget::stAllLayers);
}

// ---- curves, transforms, deletion

void TTrueTypeFontManager::ActionConvertCurves(TBezierCurve aConvertTo, TSelectionTarget aTarget) {
  auto action = CreateTypedAction<TActionOutlineConvertCurves>(*this, TActionType::atOutlineConvertCurves, aTarget);
  action->fConvertTo = aConvertTo;
  PerformSelectionAction(*action);
}

// The common path for moving and transforming selected elements. The title becomes the action's
// name, so each caller can describe its own edit although the action type stays the same.
void TTrueTypeFontManager::ActionOutlineTransformElements(const std::string& aTitle, const TCM& aMatrix) {
  auto action = CreateTypedAction<TActionOutlineTransformElements>(*this, TActionType::atOutlineTransformElements,
                                                               TSelectionTarget::stActiveLayer);
  action->SetName(aTitle);
  action->fMatrix = aMatrix;
  PerformSelectionAction(*action);
}

// Takes the matrix by value and forwards it, so the caller's matrix cannot be affected.
void TTrueTypeFontManager::GlyphTransformSelectedElements(const std::string& aTitle, TCM aMatrix) {
  ActionOutlineTransformElements(aTitle, aMatrix);
}

// Expresses a move as a transform: differences of 10 and -5 become a matrix that shifts by 10
// horizontally and -5 vertically. Moves therefore share the action type and the active-layer
// target of all other element transforms.
void TTrueTypeFontManager::GlyphMoveSelectedElements(double aDiffX, double aDiffY) {
  TCM matrix;
  TranslationMatrix(matrix, aDiffX, aDiffY);
  ActionOutlineTransformElements("Move Selection", matrix);
}

void TTrueTypeFontManager::DeleteSelectedElements() {
  PerformAction(TActionType::atOutlineDeleteElements, TSelectionTarget::stAllLayers, "");
}

// The smart and the plain deletion use the same action type and the same name; fSmart is what
// tells them apart.
void TTrueTypeFontManager::DeleteSelectedPoints(bool aSmart) {
  auto action = CreateTypedAction<TActionOutlineDeletePoints>(*this, TActionType::atOutlineDeletePoints,
                                                          TSelectionTarget::stAllLayers);
  action->fSmart = aSmart;
  action->SetName("Delete Points");
  PerformSelectionAction(*action);
}

// ---- contour edits

void TTrueTypeFontManager::SetFirstPoint() {
  PerformAction(TActionType::atOutlineFirstPoint, TSelectionTarget::stActiveLayer, "");
}

void TTrueTypeFontManager::ToggleOpenContours() {
  PerformAction(TActionType::atOutlineToggleOpenContours, TSelectionTarget::stAllLayers, "");
}

void TTrueTypeFontManager::ActionOutlineContoursDirection() {
  PerformAction(TActionType::atOutlineContoursDirection, TSelectionTarget::stAllLayers, "");
}

void TTrueTypeFontManager::AddSelectedPoints() {
  PerformAction(TActionType::atOutlineAddPoints, TSelectionTarget::stAllLayers, "");
}

void TTrueTypeFontManager::ExtendCorner() {
  PerformAction(TActionType::atOutlineExtendCorner, TSelectionTarget::stAllLayers, "");
}

// ---- segments, knife, boolean operations

void TTrueTypeFontManager::SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin) {
  // Finds its segment by position and not through the selection: the action receives the point and
  // a margin and is aimed at the active layer, so the position has to be given in that layer's
  // coordinates.
  auto action = CreateTypedAction<TActionOutlineContourSplitSegment>(*this, TActionType::atOutlineContourSplitSegment,
                                                                 TSelectionTarget::stActiveLayer);
  action->fPos = aPos;
  action->fMargin = aMargin;
  PerformSelectionAction(*action);
}

// Start and end must be passed in order, because swapping them would reverse the move. The margin
// is handed on as given, as in SplitContourSegmentAtPos.
void TTrueTypeFontManager::SegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd,
                                       double aMargin) {
  auto action = CreateTypedAction<TActionOutlineContourMoveSegment>(*this, TActionType::atOutlineContourMoveSegment,
                                                                TSelectionTarget::stActiveLayer);
  action->fPosStart = aPosStart;
  action->fPosEnd = aPosEnd;
  action->fMargin = aMargin;
  PerformSelectionAction(*action);
}

// Passes just the two end points of the cut; there is no margin, unlike in the two segment edits
// above.
void TTrueTypeFontManager::KnifeOperation(const TCoordinatePoint& aPointStart, const TCoordinatePoint& aPointEnd) {
  auto action = CreateTypedAction<TActionOutlineContourKnifeOperation>(
      *this, TActionType::atOutlineContourKnifeOperation, TSelectionTarget::stActiveLayer);
  action->fPosStart = aPointStart;
  action->fPosEnd = aPointEnd;
  PerformSelectionAction(*action);
}

// One action type serves every boolean operation, with fOperation selecting the one to carry out.
// The caller chooses the layers through aTarget.
void TTrueTypeFontManager::ContoursOperation(TMSIOperation aOperation, TSelectionTarget aTarget) {
  auto action = CreateTypedAction<TActionOutlineContoursOperation>(
      *this, TActionType::atOutlineOutlineContoursOperation, aTarget);
  action->fOperation = aOperation;
  // Gives the action a name that fits the operation, since the shared type cannot tell them apart.
  // An operation without a case keeps the name the action was created with and is still performed,
  // so a new operation needs a case here only for its name.
  switch (aOperation) {
    case TMSIOperation::opUnion: action->SetName("Union of Contours"); break;
    case TMSIOperation::opIntersection: action->SetName("Intersection of Contours"); break;
    case TMSIOperation::opExclusion: action->SetName("Exclusion of Contours"); break;
    default: break;
  }
  PerformSelectionAction(*action);
}

// ---- arranging

void TTrueTypeFontManager::ActionOutlineElementsOrder(TOrderAction aOrderAction) {
  auto action = CreateTypedAction<TActionOutlineElementsOrder>(*this, TActionType::atOutlineElementsOrder,
                                                           TSelectionTarget::stAllLayers);
  action->fOrderAction = aOrderAction;
  PerformSelectionAction(*action);
}

// Elements and points have separate action classes but share TAlignAction, so the action type
// decides what is aligned and the argument decides how. The distribute commands follow the same
// pattern with TDistributeAction.
void TTrueTypeFontManager::ActionOutlineElementsAlign(TAlignAction aAlignAction) {
  auto action = CreateTypedAction<TActionOutlineElementsAlign>(*this, TActionType::atOutlineElementsAlign,
                                                           TSelectionTarget::stAllLayers);
  action->fAlignAction = aAlignAction;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionOutlineElementsDistribute(TDistributeAction aDistributeAction) {
  auto action = CreateTypedAction<TActionOutlineElementsDistribute>(*this, TActionType::atOutlineElementsDistribute,
                                                                TSelectionTarget::stAllLayers);
  action->fDistributeAction = aDistributeAction;
  PerformSelectionAction(*action);
}

// Uses the same argument type as ActionOutlineElementsAlign; passing the element action type here
// by mistake would not match the action class requested from CreateTypedAction.
void TTrueTypeFontManager::ActionOutlinePointsAlign(TAlignAction aAlignAction) {
  auto action = CreateTypedAction<TActionOutlinePointsAlign>(*this, TActionType::atOutlinePointsAlign,
                                                         TSelectionTarget::stAllLayers);
  action->fAlignAction = aAlignAction;
  PerformSelectionAction(*action);
}

// Nothing is checked here, for instance whether enough points are selected to distribute, so the
// action has to cope with any selection.
void TTrueTypeFontManager::ActionOutlinePointsDistribute(TDistributeAction aDistributeAction) {
  auto action = CreateTypedAction<TActionOutlinePointsDistribute>(*this, TActionType::atOutlinePointsDistribute,
                                                              TSelectionTarget::stAllLayers);
  action->fDistributeAction = aDistributeAction;
  PerformSelectionAction(*action);
}

}  // namespace vc
