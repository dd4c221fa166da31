// The font document's commands for layer toggles, decomposition, path
// decorations and helper anchors, adding and importing elements, and
// element member edits.

#include "document/font_actions_add_elements.h"
#include "document/font_actions_decorations.h"
#include "document/font_actions_import.h"
#include "document/font_actions_members.h"
#include "document/true_type_font_manager.h"
#include "document/typed_action.h"
#include "geometry/outline_contours.h"
#include "layout/otlf_anchors.h"
#include "outline/glyph_layer_new.h"
#include "outline/outline_elements.h"

namespace vc {
// ---- layer toggles and decomposition ------------------------------------------------

void TTrueTypeFontManager::ActionOutlineAddToBackground(TSelectionTarget aTarget) {
  // The layer commands from here to ActionDecomposeStroke carry no parameters beyond an action
  // type and a target, so they go through PerformAction and need no typed action object to fill
  // in.
  PerformAction(TActionType::atOutlineAddToBackground, aTarget, "");
}
void TTrueTypeFontManager::ActionOutlineSetAsBackground(TSelectionTarget aTarget) {
  PerformAction(TActionType::atOutlineSetAsBackground, aTarget, "");
}
void TTrueTypeFontManager::ActionOutlineClearBackground(TSelectionTarget aTarget) {
  PerformAction(TActionType::atOutlineClearBackground, aTarget, "");
}
void TTrueTypeFontManager::ActionOutlineSwapWithBackground(TSelectionTarget aTarget) {
  PerformAction(TActionType::atOutlineSwapWithBackground, aTarget, "");
}
void TTrueTypeFontManager::ActionOutlineSetMask(TSelectionTarget aTarget) {
  PerformAction(TActionType::atOutlineSetMask, aTarget, "");
}
void TTrueTypeFontManager::ActionOutlineClearMask(TSelectionTarget aTarget) {
  PerformAction(TActionType::atOutlineClearMask, aTarget, "");
}
void TTrueTypeFontManager::ActionOutlineToggleMask(TSelectionTarget aTarget) {
  PerformAction(TActionType::atOutlineToggleMask, aTarget, "");
}
void TTrueTypeFontManager::ActionOutlineSetStroke(TSelectionTarget aTarget) {
  PerformAction(TActionType::atOutlineSetStroke, aTarget, "");
}
void TTrueTypeFontManager::ActionOutlineClearStroke(TSelectionTarget aTarget) {
  PerformAction(TActionType::atOutlineClearStroke, aTarget, "");
}
void TTrueTypeFontManager::ActionOutlineToggleStroke(TSelectionTarget aTarget) {
  PerformAction(TActionType::atOutlineToggleStroke, aTarget, "");
}
void TTrueTypeFontManager::ActionGlyphDecompose(TSelectionTarget aTarget) {
  // The action type is atOutlineDecompose, without the word glyph; search for that name to find
  // the code that handles this command.
  PerformAction(TActionType::atOutlineDecompose, aTarget, "");
}
void TTrueTypeFontManager::ActionDecomposePathDecorations(TSelectionTarget aTarget) {
  PerformAction(TActionType::atOutlineDecomposePathDecorations, aTarget, "");
}
void TTrueTypeFontManager::ActionFlattenOutlines(TSelectionTarget aTarget) {
  PerformAction(TActionType::atOutlineFlattenOutlines, aTarget, "");
}
void TTrueTypeFontManager::ActionGlyphMakeEmpty(TSelectionTarget aTarget) {
  PerformAction(TActionType::atOutlineMakeEmpty, aTarget, "");
}
// Takes no target, unlike its neighbours: it is fixed to all layers.
void TTrueTypeFontManager::ActionDecomposeStroke() {
  PerformAction(TActionType::atOutlineDecomposeStroke, TSelectionTarget::stAllLayers, "");
}

// ---- member edits -------------------------------------------------------------

void TTrueTypeFontManager::GlyphDuplicateSelectedElements(double aDiffX, double aDiffY) {
  auto action = CreateTypedAction<TActionOutlineDuplicateElements>(*this, TActionType::atOutlineDuplicateElements,
                                                                    TSelectionTarget::stAllLayers);
  action->SetName("Duplicate Elements");
  // The offset is the displacement given to the duplicates. It is not checked here, so {0, 0} is
  // passed on like any other value.
  action->fOffset = {aDiffX, aDiffY};
  PerformSelectionAction(*action);
}

// Both arguments are plain indices and are not range checked here: aMemberIndex picks the member
// to replace and aGlyphIndex the glyph it is to refer to. The target is all layers, so the same
// member index is used for each layer the action visits.
void TTrueTypeFontManager::ActionReplaceGlyphMember(int32_t aMemberIndex, int32_t aGlyphIndex) {
  auto action = CreateTypedAction<TActionOutlineReplaceGlyphMember>(*this, TActionType::atOutlineReplaceGlyphMember,
                                                                     TSelectionTarget::stAllLayers);
  action->SetName("Replace Glyph Member");
  action->fMemberIndex = aMemberIndex;
  action->fGlyphIndex = aGlyphIndex;
  PerformSelectionAction(*action);
}

// Works on the active layer only, since the element index and the coordinates describe one element
// of that layer.
void TTrueTypeFontManager::ActionSmartCoordinates(int32_t aElementIndex, const TVarCoordinates& aCoordinates) {
  auto action = CreateTypedAction<TActionOutlineSmartCoordinates>(*this, TActionType::atOutlineSmartCoordinates,
                                                                   TSelectionTarget::stActiveLayer);
  action->SetName("Smart Component");
  action->fElementIndex = aElementIndex;
  // Assign fills the action's own coordinates object from the argument, so the action does not
  // need the caller's object to be edited in place.
  action->fNewCoordinates.Assign(aCoordinates);
  PerformSelectionAction(*action);
}

// The two vectors are handed over together, with aAttrs holding the stroke settings for the
// elements listed in aElementIndices. Their lengths are not compared here.
void TTrueTypeFontManager::ActionStrokeAttrs(const std::vector<int32_t>& aElementIndices,
                                             const std::vector<TStrokeAttrs>& aAttrs) {
  // Without elements there is nothing to change, so no action is created or performed.
  if (aElementIndices.empty()) return;
  auto action = CreateTypedAction<TActionOutlineStrokeAttrs>(*this, TActionType::atOutlineStrokeAttrs,
                                                              TSelectionTarget::stActiveLayer);
  action->SetName("Change Stroke");
  action->SetTargets(aElementIndices, aAttrs);
  PerformSelectionAction(*action);
}

// ---- path decorations and helper anchors ---------------------------------------------

namespace {

// Common frame for the add, remove and update commands: it creates the action, lets aSet fill in
// the fields, then performs it. aSet is called once and before the action runs, so the lambdas can
// safely capture the caller's parameters by reference.
void RunDecorationAction(TTrueTypeFontManager& aDoc, const std::function<void(TActionOutlineModifyPathDecoration&)>& aSet) {
  auto action = CreateTypedAction<TActionOutlineModifyPathDecoration>(aDoc, TActionType::atOutlineModifyPathDecoration,
                                                                       TSelectionTarget::stActiveLayer);
  action->SetName("Modify Path Decoration");
  aSet(*action);
  aDoc.PerformSelectionAction(*action);
}

// The same frame for helper anchors. Each caller has to set fOperation, as that selects what the
// action does and which of the other fields matter.
void RunHelperAnchorAction(TTrueTypeFontManager& aDoc, const std::function<void(TActionHelperAnchorModify&)>& aSet) {
  auto action = CreateTypedAction<TActionHelperAnchorModify>(aDoc, TActionType::atOutlineModifyHelperAnchor,
                                                              TSelectionTarget::stActiveLayer);
  action->SetName("Modify Anchor");
  aSet(*action);
  aDoc.PerformSelectionAction(*action);
}

}  // namespace

// The contour and node indices give the place on the active layer where the decoration is
// attached, while aDecoGlyphIndex names the glyph used as the decoration. This is the only one of
// the three decoration commands that supplies a glyph and a type.
void TTrueTypeFontManager::ActionAddPathDecoration(int32_t aDecoGlyphIndex, TPathDecorationType aDecorationType,
                                                   int32_t aContourIndex, int32_t aNodeIndex, double aScaleX,
                                                   double aScaleY, int32_t aOptions) {
  RunDecorationAction(*this, [&](TActionOutlineModifyPathDecoration& a) {
    a.fRemove = false;
    a.fDecoGlyphIndex = aDecoGlyphIndex;
    a.fDecorationType = aDecorationType;
    a.fContourIndex = aContourIndex;
    a.fNodeIndex = aNodeIndex;
    a.fScaleX = aScaleX;
    a.fScaleY = aScaleY;
    a.fOptions = aOptions;
  });
}

// The contour and node pair is enough to identify the decoration, so glyph, type, scale and
// options keep the values the action was created with.
void TTrueTypeFontManager::ActionRemovePathDecoration(int32_t aContourIndex, int32_t aNodeIndex) {
  RunDecorationAction(*this, [&](TActionOutlineModifyPathDecoration& a) {
    a.fRemove = true;
    a.fContourIndex = aContourIndex;
    a.fNodeIndex = aNodeIndex;
  });
}

// Changes scale and options of the decoration at the given contour and node. Both scales and the
// options are written together, so a caller that wants to change just one has to pass the current
// values of the others.
void TTrueTypeFontManager::ActionUpdatePathDecoration(int32_t aContourIndex, int32_t aNodeIndex, double aScaleX,
                                                      double aScaleY, int32_t aOptions) {
  RunDecorationAction(*this, [&](TActionOutlineModifyPathDecoration& a) {
    // fUpdate separates this request from an add, which fills in the same position, scale and
    // option fields.
    a.fUpdate = true;
    a.fContourIndex = aContourIndex;
    a.fNodeIndex = aNodeIndex;
    a.fScaleX = aScaleX;
    a.fScaleY = aScaleY;
    a.fOptions = aOptions;
  });
}

// Addresses a single node by contour and node index in the active layer. It uses its own action
// type and so does not go through RunDecorationAction.
void TTrueTypeFontManager::ActionDecomposeCorner(int32_t aContourIndex, int32_t aNodeIndex) {
  auto action = CreateTypedAction<TActionOutlineDecomposeCorner>(*this, TActionType::atOutlineDecomposeCorner,
                                                                  TSelectionTarget::stActiveLayer);
  action->SetName("Decompose Corner");
  action->fContourIndex = aContourIndex;
  action->fNodeIndex = aNodeIndex;
  PerformSelectionAction(*action);
}

// Identifies the anchor by class index, mark flag and component index together. aX and aY are the
// new position and not a displacement; for a displacement use ActionMoveHelperAnchors.
void TTrueTypeFontManager::ActionModifyHelperAnchor(int32_t aAnchorClassIndex, bool aMark, int32_t aComponentIndex,
                                                    int32_t aX, int32_t aY) {
  RunHelperAnchorAction(*this, [&](TActionHelperAnchorModify& a) {
    a.fOperation = THelperAnchorOperation::haoModify;
    a.fAnchorClassIndex = aAnchorClassIndex;
    a.fMark = aMark;
    a.fComponentIndex = aComponentIndex;
    a.fNewX = aX;
    a.fNewY = aY;
  });
}

// Takes a displacement and no anchor identity, because haoMoveAll is not limited to one anchor.
// With (10, -5) an anchor at (100, 200) would move to (110, 195).
void TTrueTypeFontManager::ActionMoveHelperAnchors(int32_t aDiffX, int32_t aDiffY) {
  RunHelperAnchorAction(*this, [&](TActionHelperAnchorModify& a) {
    a.fOperation = THelperAnchorOperation::haoMoveAll;
    a.fDiffX = aDiffX;
    a.fDiffY = aDiffY;
  });
}

// Passes the class by name, where ActionModifyHelperAnchor passes an index. Only the name is taken
// from aAnchorClass, so the action holds no reference to the class object.
void TTrueTypeFontManager::AddHelperLayerAnchor(const TAnchorClass& aAnchorClass, bool aMark, int32_t aComponentIndex,
                                                int32_t aX, int32_t aY) {
  RunHelperAnchorAction(*this, [&](TActionHelperAnchorModify& a) {
    a.fOperation = THelperAnchorOperation::haoAdd;
    a.fAnchorClassName = aAnchorClass.Name();
    a.fMark = aMark;
    a.fComponentIndex = aComponentIndex;
    a.fNewX = aX;
    a.fNewY = aY;
  });
}

void TTrueTypeFontManager::DeleteHelperLayerAnchors() {
  // The operation alone describes the request: no class, component or position is set, so this is
  // not a way to delete one particular anchor.
  RunHelperAnchorAction(*this, [](TActionHelperAnchorModify& a) { a.fOperation = THelperAnchorOperation::haoDelete; });
}

// ---- adding and importing elements ------------------------------------------------

void TTrueTypeFontManager::ActionOutlineAddContours(const std::string& aUndoRedoText,
                                                    TOutlineContours& aOutlineContours,
                                                    bool aPerformExchangeTransform, bool aFixContourDirection,
                                                    TSelectionTarget aTarget) {
  // Returning early keeps an empty paste or import from performing an action that adds nothing.
  if (aOutlineContours.Count() == 0) return;
  // The contours are wrapped in an element list because the add action works on elements. The list
  // is local and declared before the action, so it is still alive when the action is destroyed.
  TOutlineElements elements(nullptr);
  elements.AddContours(aOutlineContours);
  auto action = CreateTypedAction<TActionOutlineAddElements>(*this, TActionType::atOutlineAddElements, aTarget);
  action->SetName(aUndoRedoText);
  action->SetElements(&elements);
  // The exchange transform is requested by the caller, and the application settings set below go
  // with it. The overloads that take elements set neither, so their coordinates are not put
  // through this option.
  action->SetPerformExchangeTransform(aPerformExchangeTransform);
  action->SetFixContourDirection(aFixContourDirection);
  action->SetPreferredOutlineFormat(PreferredOutlineFormat());
  action->SetExchangeSettings(fWritableAppSettings);
  PerformSelectionAction(*action);
}

// Convenience form for elements without path decorations; a null decorations pointer stands for
// none.
void TTrueTypeFontManager::ActionOutlineAddElements(const std::string& aUndoRedoText, TOutlineElements& aElements,
                                                    bool aFixContourDirection, TSelectionTarget aTarget) {
  ActionOutlineAddElements(aUndoRedoText, aElements, nullptr, aFixContourDirection, aTarget);
}

void TTrueTypeFontManager::ActionOutlineAddElements(const std::string& aUndoRedoText, TOutlineElements& aElements,
                                                    TPathDecorations* aDecorations, bool aFixContourDirection,
                                                    TSelectionTarget aTarget) {
  // The test looks at the elements only, so decorations passed with an empty element list are not
  // added either.
  if (aElements.Count() == 0) return;
  auto action = CreateTypedAction<TActionOutlineAddElements>(*this, TActionType::atOutlineAddElements, aTarget);
  action->SetName(aUndoRedoText);
  // The action gets a pointer to the caller's elements, not a copy made here, so aElements has to
  // stay valid until this call returns.
  action->SetElements(&aElements);
  action->SetDecorations(aDecorations);
  action->SetFixContourDirection(aFixContourDirection);
  action->SetPreferredOutlineFormat(PreferredOutlineFormat());
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::AddContoursToGlyphEx(TGlyphLayerNew* aLayerMasterSrc, const std::string& aTitle) {
  // A null source layer makes the command a no-op.
  if (!aLayerMasterSrc) return;
  // Only the elements of the source outline are passed on. Contour direction is left as it is in
  // the source, and the elements go to the active layer. If the source has no elements, the called
  // overload returns without performing an action.
  ActionOutlineAddElements(aTitle, aLayerMasterSrc->Outline().Elements(), false, TSelectionTarget::stActiveLayer);
}

// Returns true only if the action was performed and did not report an abort. An import that ran
// but was aborted part way therefore gives false, just like one that never ran.
bool TTrueTypeFontManager::ActionOutlineImportFromFiles(const std::vector<std::string>& aFileNames, bool aOnePerLayer,
                                                        bool aShowUI) {
  auto action = CreateTypedAction<TActionOutlineImportFromFiles>(*this, TActionType::atOutlineImportFromFiles,
                                                                  TSelectionTarget::stActiveLayer);
  // The action keeps the address of the caller's vector. That is enough because the action is
  // performed and released before this method returns.
  action->SetFiles(&aFileNames);
  action->SetOnePerLayer(aOnePerLayer);
  action->SetShowUI(aShowUI);
  // The direction of imported contours is left as found in the files; callers have no parameter to
  // change this.
  action->SetFixContourDirection(false);
  action->SetPreferredOutlineFormat(PreferredOutlineFormat());
  action->SetExchangeSettings(fWritableAppSettings);
  const bool ran = PerformSelectionAction(*action);
  // Aborted is asked after the run, since its answer depends on what happened during the import,
  // and only if the action ran at all.
  return ran && !action->Aborted();
}

}  // namespace vc
