// The font document's commands for the STAT axis values, the master
// metrics calculation and the gasp ranges.

#include "document/font_actions_metrics_gasp.h"
#include "document/font_actions_stat_values.h"
#include "document/true_type_font_manager.h"
#include "document/typed_action.h"
#include "model/fontcontainer.h"
#include "variation/variation_axes.h"

namespace vc {
namespace {

// The item index of aAxis in the font's axis list, -1 when the axis is
// not the font's.
int32_t AxisIndexOf(TFontContainer& aFont, const TVariationAxis& aAxis) {
  TVariationAxes& axes = aFont.VariationAxes();
  // The match is by address, so the caller has to pass a reference to the element inside this
  // font's own axis list; a copy of the axis with equal values gives -1.
  for (int32_t i = 0; i < axes.Count(); ++i)
    if (&axes[i] == &aAxis) return i;
  return -1;
}

// Shared body of the multi-axis add and change commands. TAction has to offer fStatAxisValueIndex,
// fAxisIndex and fValue. The axis travels as an index rather than as a reference, so the action
// holds no pointer into the font's axis list.
template <class TAction>
void RunMultiAxisEdit(TTrueTypeFontManager& aDoc, TActionType aType, int32_t aAxisValueIndex,
                      const TVariationAxis& aAxis, double aValue) {
  auto action = CreateTypedAction<TAction>(aDoc, aType, TSelectionTarget::stFont);
  action->fStatAxisValueIndex = aAxisValueIndex;
  action->fAxisIndex = AxisIndexOf(aDoc.FontContainer(), aAxis);
  action->fValue = aValue;
  aDoc.PerformSelectionAction(*action);
}

// The four gasp commands share one action type and differ in aRangeAction alone. A command that
// has no use for a parameter passes 0 for it. The fields have to be filled before
// PerformSelectionAction, which receives the finished action.
void RunGaspRange(TTrueTypeFontManager& aDoc, TRangeAction aRangeAction, int32_t aIndex, int32_t aMaxPPEM,
                  int32_t aBehavior) {
  auto action = CreateTypedAction<TActionFontMastersGaspRange>(aDoc, TActionType::atFontGaspRange, TSelectionTarget::stFont);
  action->fRangeAction = aRangeAction;
  action->fRangeIndex = aIndex;
  action->fRangeMaxPPEM = aMaxPPEM;
  action->fRangeGaspBehavior = aBehavior;
  aDoc.PerformSelectionAction(*action);
}

}  // namespace

void TTrueTypeFontManager::ActionFontAxisValuesAdd(int32_t aFormat) {
  auto action = CreateTypedAction<TActionFontAxisValuesAdd>(*this, TActionType::atFontAxisValuesAdd, TSelectionTarget::stFont);
  action->fFormat = aFormat;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontAxisValuesDelete() {
  // This command carries no parameter, so it runs by type and target alone, without building a
  // typed action first.
  PerformAction(TActionType::atFontAxisValuesDelete, TSelectionTarget::stFont, "");
}

void TTrueTypeFontManager::ActionFontAxisValuesGenerate(bool aFromInstances) {
  auto action = CreateTypedAction<TActionFontAxisValuesGenerate>(*this, TActionType::atFontAxisValuesGenerate, TSelectionTarget::stFont);
  // Both ways of generating share one action type; this flag is what tells them apart when the
  // action runs.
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

// Unlike the multi-axis add and change, this command names only the axis value and no axis in it,
// so it doesn't go through RunMultiAxisEdit.
void TTrueTypeFontManager::ActionFontAxisValuesMultiDelete(int32_t aAxisValueIndex) {
  auto action = CreateTypedAction<TActionFontAxisValuesMultiDelete>(*this, TActionType::atFontAxisValuesMultiDelete, TSelectionTarget::stFont);
  action->fStatAxisValueIndex = aAxisValueIndex;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontMastersCalc(TCalcProperty aCalcProperty) {
  auto action = CreateTypedAction<TActionFontMastersCalc>(*this, TActionType::atFontMastersCalc, TSelectionTarget::stFont);
  // One action type serves every kind of calculation, and this property selects which one is
  // meant.
  action->fCalcProperty = aCalcProperty;
  PerformSelectionAction(*action);
}

void TTrueTypeFontManager::ActionFontGaspRangeAdd(int32_t aMaxPPEM, int32_t aBehavior) {
  // The index is 0 because the caller doesn't choose a position for a new range.
  RunGaspRange(*this, TRangeAction::raAdd, 0, aMaxPPEM, aBehavior);
}

// The action carries the limit and the behavior together, so a caller who changes one of them
// still has to pass the current value of the other.
void TTrueTypeFontManager::ActionFontGaspRangeChange(int32_t aIndex, int32_t aMaxPPEM, int32_t aBehavior) {
  RunGaspRange(*this, TRangeAction::raChange, aIndex, aMaxPPEM, aBehavior);
}

void TTrueTypeFontManager::ActionFontGaspRangeDelete() { RunGaspRange(*this, TRangeAction::raDelete, 0, 0, 0); }

void TTrueTypeFontManager::ActionFontGaspRangesGenerate() { RunGaspRange(*this, TRangeAction::raGenerate, 0, 0, 0); }

}  // namespace vc
