#pragma once
// Replacing whole localized name lists: the font's naming strings, and the
// names of the selected axes, STAT axis values and named instances. The
// localized-names dialog hands the document a complete list for one
// property; the action replaces the property's list of the font, or of
// every selected item of the property's kind, by a copy of it and records
// the old lists.
//
// Record (int32 little-endian): the property; for the item classes the
// selected items' positions (TIntegerList form, ascending); then, for the
// font or per listed item in list order, its old list
// (TSingleNameList::SaveToStream) when the property has a list for it. A
// property without a list records only that frame and changes nothing.
// Undo and redo swap the recorded lists with the current ones and select
// exactly the listed items.
//
// The name-list look-ups below are shared with the property actions,
// which read and set the default names of the same lists.

#include "document/font_actions.h"
#include "fontdata/font_data_types.h"
#include "runtime/lists_integerlist.h"

namespace vc {

class TSingleNameList;
class TStatAxisValue;
class TVarInstance;
class TVariationAxis;

// The font's list of a font property (ufpFontName ... ufpFontLast): the
// global metrics' naming lists and the elided fallback names; null for a
// property without one.
TSingleNameList* NameListOf(TFontContainer& aFont, TUniversalFontProperty aProperty);
// ufpAxisName: the axis's names; else null.
TSingleNameList* NameListOf(TVariationAxis& aAxis, TUniversalFontProperty aProperty);
// ufpAxisValueName: the value's names; else null.
TSingleNameList* NameListOf(TStatAxisValue& aValue, TUniversalFontProperty aProperty);
// ufpInstanceName and ufpInstanceTypographicFamily ...
// ufpInstanceCompatibleFull: the instance's list; else null.
TSingleNameList* NameListOf(TVarInstance& aInstance, TUniversalFontProperty aProperty);

// The positions of aList's selected items, ascending (SyncSelection).
template <class TList>
TIntegerList SelectedItemIndexes(TList& aList) {
  TIntegerList result;
  aList.SyncSelection(result, true);
  return result;
}

// A replay's item list: reads it from aIn, writes it to aOut and selects
// exactly those items. Raises the misfit FontException, with nothing
// changed, when a listed position is outside aList.
template <class TList>
TIntegerList ReplaySelectedItemIndexes(TList& aList, TStream& aIn, TStream& aOut) {
  TIntegerList result;
  result.LoadFromStream(aIn);
  for (int32_t index : result.Items())
    if (index < 0 || index >= aList.Count()) RaiseUndoHistoryMisfit();
  result.SaveToStream(aOut);
  aList.SyncSelection(result, false);
  return result;
}

// Reads an int32 property code of a record; the misfit FontException for a
// code outside TUniversalFontProperty.
TUniversalFontProperty ReadRecordedProperty(TStream& aStream);

// The family's shared fields and steps; aKind is the items' kind.
class TActionFontSetSingleNameBase : public TActionBase {
public:
  using TActionBase::TActionBase;

  // Which name is replaced.
  TUniversalFontProperty fFontProperty = TUniversalFontProperty::ufpUndefined;
  // The new list; the caller's, it must outlive the perform.
  const TSingleNameList* fSingleNameList = nullptr;

  // "Set " and the property's caption.
  std::string GetName() const override;

protected:
  // When aList is given: writes it, then makes it a copy of
  // fSingleNameList (an empty list without one).
  void ReplaceNames(TStream& aStream, TSingleNameList* aList) const;
  // When aList is given: writes its entries to aOut, then replaces them by
  // the list read from aIn.
  static void RestoreNames(TStream& aIn, TStream& aOut, TSingleNameList* aList);
};

class TActionFontSetSingleName : public TActionFontSetSingleNameBase {
public:
  using TActionFontSetSingleNameBase::TActionFontSetSingleNameBase;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

class TActionFontAxesSetSingleName : public TActionFontSetSingleNameBase {
public:
  using TActionFontSetSingleNameBase::TActionFontSetSingleNameBase;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

class TActionFontAxisValuesSetSingleName : public TActionFontSetSingleNameBase {
public:
  using TActionFontSetSingleNameBase::TActionFontSetSingleNameBase;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

// A master has no localized name list: records the property and the
// selected masters and changes nothing.
class TActionFontMastersSetSingleName : public TActionFontSetSingleNameBase {
public:
  using TActionFontSetSingleNameBase::TActionFontSetSingleNameBase;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

class TActionFontInstancesSetSingleName : public TActionFontSetSingleNameBase {
public:
  using TActionFontSetSingleNameBase::TActionFontSetSingleNameBase;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;
};

}  // namespace vc
