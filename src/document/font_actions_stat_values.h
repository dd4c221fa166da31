#pragma once
// Editing the font's STAT axis values (TStyleAttributes::StatAxisValues):
// adding a value of a format, deleting the selected values, regenerating
// the whole list, and adding, changing or deleting the axis entries of one
// multi-axis value. All run with target stFont.
//
// Records (int32 little-endian; a value record is
// TStatAxisValue::SaveToProjectStream, read back as version 2):
// - add: nothing; its undo writes the removed value's format, which the
//   redo reads to append a fresh value with the defaults again (later
//   edits of the value are redone by their own steps);
// - delete: the deleted positions (TIntegerList form, ascending) and each
//   deleted value's record; its undo writes the positions it restored;
// - generate, both directions: the whole list
//   (TStatAxisValues::SaveToProjectStream);
// - multi-axis edits, both directions: the value's position and its record
//   before the step.
//
// Perform refuses (returns false, nothing recorded) an addition to a font
// without axes and a multi-axis edit whose value or axis position is
// outside its list. A replay that does not fit the font raises the misfit
// FontException.

#include "document/font_actions.h"

namespace vc {

class TIntegerList;

class TActionFontAxisValuesAdd : public TActionBase {
public:
  using TActionBase::TActionBase;

  // 1 value, 2 range, 3 linked, 4 multiple.
  int32_t fFormat = 1;

  bool Perform() override;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;

  // Appends a new selected value of aFormat (the only selected one) on the
  // first axis at its default, named "New"; a range spans the axis, a
  // linked value is the axis maximum.
  void AppendAxisValue(int32_t aFormat);
};

class TActionFontAxisValuesDelete : public TActionBase {
public:
  using TActionBase::TActionBase;

  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;

  // Writes aIndexes (ascending positions) and the values' records, then
  // deletes those values.
  void DeleteAxisValues(TStream& aStream, const TIntegerList& aIndexes);
};

class TActionFontAxisValuesGenerate : public TActionBase {
public:
  using TActionBase::TActionBase;

  // From the included named instances; else the built-in values of the
  // registered axes the font uses.
  bool fFromInstances = false;

  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

// The shared undo of the multi-axis edits: swaps the value's record.
class TActionFontAxisValuesMultiGeneric : public TActionBase {
public:
  using TActionBase::TActionBase;

  int32_t fStatAxisValueIndex = 0;

  void UndoFont(TStream& aIn, TStream& aOut) override;

protected:
  // The value at fStatAxisValueIndex and, when aAxisIndex is not null, the
  // axis at *aAxisIndex exist.
  bool Fits(const int32_t* aAxisIndex) const;
  // Writes the position and the value's record; returns the value.
  class TStatAxisValue& RecordValue(TStream& aStream);
};

// Appends the entry (axis at fAxisIndex, fValue) as the only selected one.
class TActionFontAxisValuesMultiAdd : public TActionFontAxisValuesMultiGeneric {
public:
  using TActionFontAxisValuesMultiGeneric::TActionFontAxisValuesMultiGeneric;
  int32_t fAxisIndex = 0;
  double fValue = 0;
  bool Perform() override;
  void PerformFont(TStream& aStream) override;
};

// Every selected entry gets the axis at fAxisIndex and fValue.
class TActionFontAxisValuesMultiChange : public TActionFontAxisValuesMultiGeneric {
public:
  using TActionFontAxisValuesMultiGeneric::TActionFontAxisValuesMultiGeneric;
  int32_t fAxisIndex = 0;
  double fValue = 0;
  bool Perform() override;
  void PerformFont(TStream& aStream) override;
};

// Deletes the selected entries.
class TActionFontAxisValuesMultiDelete : public TActionFontAxisValuesMultiGeneric {
public:
  using TActionFontAxisValuesMultiGeneric::TActionFontAxisValuesMultiGeneric;
  bool Perform() override;
  void PerformFont(TStream& aStream) override;
};

}  // namespace vc
