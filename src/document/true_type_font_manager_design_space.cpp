// The font document's design-space commands: masters, master layers, axes
// and named instances, one action each.

#include "document/font_actions_axes.h"
#include "document/font_actions_instances.h"
#include "document/font_actions_master_layers.h"
#include "document/font_actions_masters.h"
#include "document/true_type_font_manager.h"
#include "document/typed_action.h"
#include "model/fontcontainer.h"
#include "variation/base_layer.h"
#include "variation/variation_axes.h"

namespace vc {
// ---------------------------------------------------------------------------
// Masters

void TTrueTypeFontManager::ActionFontMastersAdd(TFontContainer* aFontContainerSrc, TFontMaster* aFontMasterSrc,
                                                TVarTuple* aTuple) {
  // The source container, master and tuple travel as fields of the action, so they have to be set
  // before PerformSelectionAction receives it. Commands without parameters skip this step and go
  // through PerformAction by type.
  auto action = CreateTypedAction<TActionFontMastersAdd>(*this, TActionType::atFontMastersAdd,
                                                               TSelectionTarget::stFont);
  action->fFontContainerSrc = aFontContainerSrc;
  action->fFontMasterSrc = aFontMasterSrc;
  action->fTuple = aTuple;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontMastersDelete() {
  // There is nothing to fill in, so the action type and the selection target say it all; which
  // masters are meant is not passed from here.
  PerformAction(TActionType::atFontMastersDelete, TSelectionTarget::stFont, "");
}

void TTrueTypeFontManager::ActionFontMastersSetAsDefault() {
  PerformAction(TActionType::atFontMastersSetAsDefault, TSelectionTarget::stFont, "");
}

// ---------------------------------------------------------------------------
// Master layers

void TTrueTypeFontManager::ActionFontMastersAddLayer(TFontMaster* aMaster) {
  // Unlike the master commands above, the layer commands carry the target stGlyphs, since they
  // work on glyphs rather than on the font as a whole.
  auto action = CreateTypedAction<TActionFontMastersAddLayer>(*this, TActionType::atFontMastersAddLayer,
                                                                    TSelectionTarget::stGlyphs);
  action->fFontMaster = aMaster;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontMastersDeleteLayer() {
  PerformAction(TActionType::atFontMastersDeleteLayer, TSelectionTarget::stGlyphs, "");
}

void TTrueTypeFontManager::ActionFontMastersInterpolate() {
  PerformAction(TActionType::atFontMastersInterpolate, TSelectionTarget::stGlyphs, "");
}

void TTrueTypeFontManager::ActionFontMastersMakeCompatible() {
  PerformAction(TActionType::atFontMastersMakeCompatible, TSelectionTarget::stGlyphs, "");
}

// ---------------------------------------------------------------------------
// Named instances

void TTrueTypeFontManager::ActionFontInstancesAdd(TBaseLayer* aLayer) {
  // Without a layer there is no tuple to take coordinates from, so the command ends before an
  // action exists.
  if (!aLayer) return;
  auto action = CreateTypedAction<TActionFontInstancesAdd>(*this, TActionType::atFontInstancesAdd,
                                                                 TSelectionTarget::stFont);
  // The action gets coordinates, not the layer: the font's axes translate the layer's tuple into
  // fCoordinates. This has to happen before the action is performed.
  fFontContainer->VariationAxes().SetCoordinates(action->fCoordinates, aLayer->Tuple(), true);
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontInstancesDelete() {
  PerformAction(TActionType::atFontInstancesDelete, TSelectionTarget::stFont, "");
}

void TTrueTypeFontManager::ActionFontInstancesGenerate() {
  PerformAction(TActionType::atFontInstancesGenerate, TSelectionTarget::stFont, "");
}

// ---------------------------------------------------------------------------
// Axes

void TTrueTypeFontManager::ActionFontAxesAdd(const std::string& aAxisTag) {
  auto action =
      CreateTypedAction<TActionFontAxesAdd>(*this, TActionType::atFontAxesAdd, TSelectionTarget::stFont);
  // The name is chosen from the converted tag, not from the string passed in. An empty tag gives
  // "Add Custom Axis", while "wght" gives "Add Axis wght".
  action->fAxisTag = TTag(aAxisTag);
  action->SetName(action->fAxisTag.Empty() ? "Add Custom Axis" : "Add Axis " + TagToString(action->fAxisTag));
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontAxesAddGlobal() {
  auto action =
      CreateTypedAction<TActionFontAxesAdd>(*this, TActionType::atFontAxesAdd, TSelectionTarget::stFont);
  // Uses the same action type as ActionFontAxesAdd; fIsGlobal is what tells the two apart, and
  // fAxisTag keeps the value it was constructed with.
  action->fIsGlobal = true;
  action->SetName("Add Global Axis");
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontAxesDelete() {
  PerformAction(TActionType::atFontAxesDelete, TSelectionTarget::stFont, "");
}

void TTrueTypeFontManager::ActionFontAxisMove(TOrderAction aOrderAction) {
  auto action =
      CreateTypedAction<TActionFontAxisOrder>(*this, TActionType::atFontAxisOrder, TSelectionTarget::stFont);
  // Only the kind of move is handed over. The axis to be moved is not a parameter, so the caller
  // has no way to name it here.
  action->fOrderAction = aOrderAction;
  PerformSelectionAction(*action);
}

}  // namespace vc
