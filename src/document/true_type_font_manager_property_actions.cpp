// The font document's commands for the STAT axis values, the master
// metrics calculation and the gasp ranges.

#include "document/font_actions_metrics_gasp.h"
#include "document/font_actions_stat_values.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "variation/variation_axes.h"

namespace vc {
namespace {

// The action of aType (target stFont) as its class; the factory builds
// the class the type table names, so a mismatch means a replaced factory.
template <class TAction>
std::unique_ptr<TAction> CreateFontAction(TTrueTypeFontManager& aDoc, TActionType aType) {
  std::unique_ptr<TActionBase> action = aDoc.CreateAction(aType, TSelectionTarget::stFont);
  if (!dynamic_cast<TAction*>(action.get()))
    throw FontException("The action of type " + std::string(ActionTypeInfo(aType).Member) + " is not a " +
                        ActionTypeInfo(aType).ClassName);
  return std::unique_ptr<TAction>(static_cast<TAction*>(action.release()));
}

// The item index of aAxis in the font's axis list, -1 when the axis is
// not the font's.
int32_t AxisIndexOf(TFontContainer& aFont, const TVariationAxis& aAxis) {
  TVariationAxes& axes = aFont.VariationAxes();
  for (int32_t i = 0; i < axes.Count(); ++i)
    if (&axes[i] == &aAxis) return i;
  return -1;
}

template <class TAction>
void RunMultiAxisEdit(TTrueTypeFontManager& aDoc, TActionType aType, int32_t aAxisValueIndex,
                      const TVariationAxis& aAxis, double aValue) {
  auto action = CreateFontAction<TAction>(aDoc, aType);
  action->fStatAxisValueIndex = aAxisValueIndex;
  action->fAxisIndex = AxisIndexOf(aDoc.FontContainer(), aAxis);
  action->fValue = aValue;
  aDoc.PerformSelectionAction(*action);
}

void RunGaspRange(TTrueTypeFontManager& aDoc, TRangeAction aRangeAction, int32_t aIndex, int32_t aMaxPPEM,
                  int32_t aBehavior) {
  auto action = CreateFontAction<TActionFontMastersGaspRange>(aDoc, TActionType::atFontGaspRange);
  action->fRangeAction = aRangeAction;
  action->fRangeIndex = aIndex;
  action->fRangeMaxPPEM = aMaxPPEM;
  action->fRangeGaspBehavior = aBehavior;
  aDoc.PerformSelectionAction(*action);
}

}  // namespace

void TTrueTypeFontManager::ActionFontAxisValuesAdd(int32_t aFormat) {
  auto action = CreateFontAction<TActionFontAxisValuesAdd>(*this, TActionType::atFontAxisValuesAdd);
  action->fFormat = aFormat;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontAxisValuesDelete() {
  PerformAction(TActionType::atFontAxisValuesDelete, TSelectionTarget::stFont, "");
}

void TTrueTypeFontManager::ActionFontAxisValuesGenerate(bool aFromInstances) {
  auto action = CreateFontAction<TActionFontAxisValuesGenerate>(*this, TActionType::atFontAxisValuesGenerate);
  action->fFromInstances = aFromInstances;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontAxisValuesMultiAdd(int32_t aAxisValueIndex, const TVariationAxis& aAxis,
                                                        double aValue) {
  RunMultiAxisEdit<TActionFontAxisValuesMultiAdd>(*this, TActionType::atFontAxisValuesMultiAdd, aAxisValueIndex,
                                                  aAxis, aValue);
}

void TTrueTypeFontManager::ActionFontAxisValuesMultiChange(int32_t aAxisValueIndex, const TVariationAxis& aAxis,
                                                           double aValue) {
  RunMultiAxisEdit<TActionFontAxisValuesMultiChange>(*this, TActionType::atFontAxisValuesMultiChange,
                                                     aAxisValueIndex, aAxis, aValue);
}

void TTrueTypeFontManager::ActionFontAxisValuesMultiDelete(int32_t aAxisValueIndex) {
  auto action = CreateFontAction<TActionFontAxisValuesMultiDelete>(*this, TActionType::atFontAxisValuesMultiDelete);
  action->fStatAxisValueIndex = aAxisValueIndex;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontMastersCalc(TCalcProperty aCalcProperty) {
  auto action = CreateFontAction<TActionFontMastersCalc>(*this, TActionType::atFontMastersCalc);
  action->fCalcProperty = aCalcProperty;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontGaspRangeAdd(int32_t aMaxPPEM, int32_t aBehavior) {
  RunGaspRange(*this, TRangeAction::raAdd, 0, aMaxPPEM, aBehavior);
}

void TTrueTypeFontManager::ActionFontGaspRangeChange(int32_t aIndex, int32_t aMaxPPEM, int32_t aBehavior) {
  RunGaspRange(*this, TRangeAction::raChange, aIndex, aMaxPPEM, aBehavior);
}

void TTrueTypeFontManager::ActionFontGaspRangeDelete() { RunGaspRange(*this, TRangeAction::raDelete, 0, 0, 0); }

void TTrueTypeFontManager::ActionFontGaspRangesGenerate() { RunGaspRange(*this, TRangeAction::raGenerate, 0, 0, 0); }

}  // namespace vc
