// The STAT axis-value actions.

#include "document/font_actions_stat_values.h"

#include "document/font_actions_names.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "runtime/lists_integerlist.h"
#include "variation/style_attributes.h"
#include "variation/variation_axes.h"

namespace vc {

namespace {

// The record version value records are read back with.
constexpr int32_t kValueRecordVersion = 2;

// The font's values, with the axes numbered by position: value records
// name their axes by item index.
TStatAxisValues& ValuesOf(TFontContainer& aFont) {
  aFont.VariationAxes().RebuildIds();
  return aFont.StyleAttributes().StatAxisValues;
}

}  // namespace

// ---- TActionFontAxisValuesAdd ---------------------------------------------

bool TActionFontAxisValuesAdd::Perform() { return fFontContainer->VariationAxes().Count() > 0; }

void TActionFontAxisValuesAdd::AppendAxisValue(int32_t aFormat) {
  TVariationAxes& axes = fFontContainer->VariationAxes();
  if (axes.Count() == 0) RaiseUndoHistoryMisfit();
  TVariationAxis& axis = axes[0];
  TStatAxisValues& values = ValuesOf(*fFontContainer);
  TFixedRec lo, hi;
  if (aFormat == 2) {
    lo.SetValue(axis.minValue);
    hi.SetValue(axis.maxValue);
  }
  values.ClearSelection();
  TStatAxisValue& value = *values.AddStatAxisValue();
  value.Selected = true;
  value.format = static_cast<uint16_t>(aFormat);
  value.AddAxisValue(&axis, axis.defaultValue);
  value.ValueNames.SetDefaultName("New");
  if (aFormat == 2) {
    value.rangeMinValue = lo;
    value.rangeMaxValue = hi;
  } else if (aFormat == 3) {
    value.linkedValue = axis.maxValue;
  }
  fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesAdd::PerformFont(TStream&) { AppendAxisValue(fFormat); }

void TActionFontAxisValuesAdd::UndoFont(TStream&, TStream& aOut) {
  TStatAxisValues& values = ValuesOf(*fFontContainer);
  if (values.Count() == 0) RaiseUndoHistoryMisfit();
  WriteInt32(aOut, values.Items(values.Count() - 1).format);
  values.Delete(values.Count() - 1);
  values.ClearSelection();
  fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesAdd::RedoFont(TStream& aIn, TStream&) {
  const int32_t format = ReadInt32(aIn);
  if (format < 0 || format > 0xFFFF) RaiseUndoHistoryMisfit();
  AppendAxisValue(format);
}

// ---- TActionFontAxisValuesDelete ------------------------------------------

void TActionFontAxisValuesDelete::DeleteAxisValues(TStream& aStream, const TIntegerList& aIndexes) {
  TStatAxisValues& values = ValuesOf(*fFontContainer);
  aIndexes.SaveToStream(aStream);
  for (int32_t index : aIndexes.Items()) values.Items(index).SaveToProjectStream(aStream);
  for (int32_t n = aIndexes.Count() - 1; n >= 0; --n) values.Delete(aIndexes[n]);
  fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesDelete::PerformFont(TStream& aStream) {
  DeleteAxisValues(aStream, SelectedItemIndexes(ValuesOf(*fFontContainer)));
}

void TActionFontAxisValuesDelete::UndoFont(TStream& aIn, TStream& aOut) {
  TStatAxisValues& values = ValuesOf(*fFontContainer);
  TIntegerList indexes;
  indexes.LoadFromStream(aIn);
  // Each position must be where the values restored before it leave room.
  for (int32_t n = 0; n < indexes.Count(); ++n)
    if (indexes[n] < 0 || indexes[n] > values.Count() + n || (n > 0 && indexes[n] <= indexes[n - 1]))
      RaiseUndoHistoryMisfit();
  indexes.SaveToStream(aOut);
  for (int32_t index : indexes.Items()) {
    TStatAxisValue recorded(fFontContainer->VariationAxes());
    recorded.LoadFromProjectStream(aIn, kValueRecordVersion);
    values.InsertStatAxisValue(index)->Assign(recorded);
  }
  values.SyncSelection(indexes, false);
  fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesDelete::RedoFont(TStream& aIn, TStream& aOut) {
  TIntegerList indexes;
  indexes.LoadFromStream(aIn);
  const int32_t count = ValuesOf(*fFontContainer).Count();
  for (int32_t n = 0; n < indexes.Count(); ++n)
    if (indexes[n] < 0 || indexes[n] >= count || (n > 0 && indexes[n] <= indexes[n - 1])) RaiseUndoHistoryMisfit();
  DeleteAxisValues(aOut, indexes);
}

// ---- TActionFontAxisValuesGenerate ----------------------------------------

void TActionFontAxisValuesGenerate::PerformFont(TStream& aStream) {
  TStatAxisValues& values = ValuesOf(*fFontContainer);
  values.SaveToProjectStream(aStream);
  values.Clear();
  if (fFromInstances)
    fFontContainer->GenerateAxisValuesFromInstances();
  else
    fFontContainer->GenerateDefaultAxisValues();
  fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesGenerate::UndoFont(TStream& aIn, TStream& aOut) {
  TStatAxisValues& values = ValuesOf(*fFontContainer);
  TStatAxisValues recorded(fFontContainer->VariationAxes());
  recorded.LoadFromProjectStream(aIn, kValueRecordVersion);
  values.SaveToProjectStream(aOut);
  values.Assign(recorded);
  fFontContainer->FontSettingsChanged();
}

// ---- the multi-axis edits ---------------------------------------------------

bool TActionFontAxisValuesMultiGeneric::Fits(const int32_t* aAxisIndex) const {
  if (fStatAxisValueIndex < 0 || fStatAxisValueIndex >= ValuesOf(*fFontContainer).Count()) return false;
  return !aAxisIndex || (*aAxisIndex >= 0 && *aAxisIndex < fFontContainer->VariationAxes().Count());
}

TStatAxisValue& TActionFontAxisValuesMultiGeneric::RecordValue(TStream& aStream) {
  TStatAxisValue& value = ValuesOf(*fFontContainer).Items(fStatAxisValueIndex);
  WriteInt32(aStream, fStatAxisValueIndex);
  value.SaveToProjectStream(aStream);
  return value;
}

void TActionFontAxisValuesMultiGeneric::UndoFont(TStream& aIn, TStream& aOut) {
  TStatAxisValues& values = ValuesOf(*fFontContainer);
  const int32_t index = ReadInt32(aIn);
  if (index < 0 || index >= values.Count()) RaiseUndoHistoryMisfit();
  TStatAxisValue recorded(fFontContainer->VariationAxes());
  recorded.LoadFromProjectStream(aIn, kValueRecordVersion);
  TStatAxisValue& value = values.Items(index);
  WriteInt32(aOut, index);
  value.SaveToProjectStream(aOut);
  value.Assign(recorded);
  fFontContainer->FontSettingsChanged();
}

bool TActionFontAxisValuesMultiAdd::Perform() { return Fits(&fAxisIndex); }

void TActionFontAxisValuesMultiAdd::PerformFont(TStream& aStream) {
  TStatAxisValue& value = RecordValue(aStream);
  value.axisCombinations.ClearSelection();
  value.AddAxisValue(&fFontContainer->VariationAxes()[fAxisIndex], fValue)->Selected = true;
  fFontContainer->FontSettingsChanged();
}

bool TActionFontAxisValuesMultiChange::Perform() { return Fits(&fAxisIndex); }

void TActionFontAxisValuesMultiChange::PerformFont(TStream& aStream) {
  TStatAxisValue& value = RecordValue(aStream);
  const TIntegerList entries = SelectedItemIndexes(value.axisCombinations);
  for (int32_t index : entries.Items()) {
    TAxisItem& entry = value.axisCombinations.Items(index);
    entry.axis = &fFontContainer->VariationAxes()[fAxisIndex];
    entry.value = fValue;
  }
  fFontContainer->FontSettingsChanged();
}

bool TActionFontAxisValuesMultiDelete::Perform() { return Fits(nullptr); }

void TActionFontAxisValuesMultiDelete::PerformFont(TStream& aStream) {
  TStatAxisValue& value = RecordValue(aStream);
  const TIntegerList entries = SelectedItemIndexes(value.axisCombinations);
  for (int32_t n = entries.Count() - 1; n >= 0; --n) value.axisCombinations.Delete(entries[n]);
  fFontContainer->FontSettingsChanged();
}

}  // namespace vc
