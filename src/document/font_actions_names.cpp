// Replacing localized name lists of the font and of its selected items.

#include "document/font_actions_names.h"

#include <functional>

#include "fontdata/font_data_types_records.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/name_data_types.h"
#include "model/fontcontainer.h"
#include "variation/font_masters.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"

namespace vc {

using P = TUniversalFontProperty;

// Returns a pointer to the live list inside the font, so callers edit it in place and must not
// free it. The result also shapes the record: ReplaceNames writes a list only when it is not null,
// and RestoreNames reads one only then, so a property has to give the same answer on perform and
// on replay.
TSingleNameList* NameListOf(TFontContainer& aFont, TUniversalFontProperty aProperty) {
  TGlobalMetrics& g = aFont.GlobalMetrics();
  switch (aProperty) {
    case P::ufpFontName: return &g.fFontName;
    case P::ufpFontCopyright: return &g.fNameCopyright;
    case P::ufpFontTrademark: return &g.fNameTrademark;
    case P::ufpFontDescription: return &g.fNameDescription;
    case P::ufpFontLicense: return &g.fNameLicense;
    case P::ufpFontLicenseURL: return &g.fNameLicenseURL;
    case P::ufpFontVendor: return &g.fNameVendor;
    case P::ufpFontVendorURL: return &g.fNameVendorURL;
    case P::ufpFontDesigner: return &g.fNameDesigner;
    case P::ufpFontDesignerURL: return &g.fNameDesignerURL;
    case P::ufpFontSample: return &g.fNameSample;
    case P::ufpFontVarPostScriptPrefix: return &g.fNameVarPostScriptPrefix;
    case P::ufpFontElidedFallbackName: return &aFont.StyleAttributes().ElidedFallbackNames;
    default: return nullptr;
  }
}

TSingleNameList* NameListOf(TVariationAxis& aAxis, TUniversalFontProperty aProperty) {
  return aProperty == P::ufpAxisName ? &aAxis.Names : nullptr;
}

// A property of another kind gives null, which the callers take as nothing to record or change for
// this item.
TSingleNameList* NameListOf(TStatAxisValue& aValue, TUniversalFontProperty aProperty) {
  return aProperty == P::ufpAxisValueName ? &aValue.ValueNames : nullptr;
}

// The style name and the other naming strings are separate lists of the instance, so replacing one
// leaves the rest as they were.
TSingleNameList* NameListOf(TVarInstance& aInstance, TUniversalFontProperty aProperty) {
  switch (aProperty) {
    case P::ufpInstanceName: return &aInstance.StyleName;
    case P::ufpInstanceTypographicFamily: return &aInstance.NameTypographicFamily;
    case P::ufpInstanceTypographicSubfamily: return &aInstance.NameTypographicSubfamily;
    case P::ufpInstanceFontFamily: return &aInstance.NameFontFamily;
    case P::ufpInstanceFontSubfamily: return &aInstance.NameFontSubfamily;
    case P::ufpInstanceFullFontName: return &aInstance.NameFullFontName;
    case P::ufpInstanceVersion: return &aInstance.NameVersion;
    case P::ufpInstanceUniqueFontID: return &aInstance.NameUniqueFontID;
    case P::ufpInstancePostScript: return &aInstance.NamePostScript;
    case P::ufpInstanceWWSFamily: return &aInstance.NameWWSFamily;
    case P::ufpInstanceWWSSubfamily: return &aInstance.NameWWSSubfamily;
    case P::ufpInstancePostScriptCIDFindfontName: return &aInstance.NamePostScriptCIDFindfontName;
    case P::ufpInstanceCompatibleFull: return &aInstance.NameCompatibleFull;
    default: return nullptr;
  }
}

TUniversalFontProperty ReadRecordedProperty(TStream& aStream) {
  const int32_t code = ReadInt32(aStream);
  // The range is tested before the cast, so a negative or too large code never becomes an enum
  // value. A code inside the range but of another kind passes here and ends as a null list in
  // NameListOf.
  if (code < 0 || code > static_cast<int32_t>(P::ufpInstanceLast)) RaiseUndoHistoryMisfit();
  return static_cast<TUniversalFontProperty>(code);
}

// ---- the family base -------------------------------------------------------

std::string TActionFontSetSingleNameBase::GetName() const {
  return "Set " + UniversalFontPropertyToString(fFontProperty);
}

void TActionFontSetSingleNameBase::ReplaceNames(TStream& aStream, TSingleNameList* aList) const {
  if (!aList) return;
  // The old entries must be written before Assign or Clear discards them.
  aList->SaveToStream(aStream);
  if (fSingleNameList)
    aList->Assign(*fSingleNameList);
  else
    aList->Clear();
}

void TActionFontSetSingleNameBase::RestoreNames(TStream& aIn, TStream& aOut, TSingleNameList* aList) {
  if (!aList) return;
  // The recorded list is read into a local first: if that read throws, neither aList nor aOut has
  // been touched by this call. aOut then gets the current entries before they are replaced, which
  // makes its record usable for the opposite replay.
  TSingleNameList recorded;
  recorded.LoadFromStream(aIn);
  aList->SaveToStream(aOut);
  aList->Assign(recorded);
}

namespace {

// A master has no name list.
TSingleNameList* NameListOf(TFontMaster&, TUniversalFontProperty) { return nullptr; }

// The perform of an item class: the property, the selected items, then
// each item's old list.
template <class TList>
void PerformItems(TStream& aStream, TList& aList, TUniversalFontProperty aProperty,
                  const std::function<void(TStream&, TSingleNameList*)>& aReplace) {
  // The property leads the record because a replay needs it to find the lists. With nothing
  // selected, the record is the property and an empty position list, and no names change.
  WriteInt32(aStream, static_cast<int32_t>(aProperty));
  const TIntegerList items = SelectedItemIndexes(aList);
  items.SaveToStream(aStream);
  // The overload is chosen by the item's type. The one for masters sits in the unnamed namespace
  // and has to be declared ahead of this template to be found.
  for (int32_t index : items.Items()) aReplace(aStream, NameListOf(aList.Items(index), aProperty));
}

// The undo and redo of an item class.
template <class TList>
void ReplayItems(TStream& aIn, TStream& aOut, TList& aList,
                 const std::function<void(TStream&, TStream&, TSingleNameList*)>& aRestore) {
  // The property comes from the record and not from the action's fFontProperty, so a replay
  // depends only on what was written.
  const TUniversalFontProperty property = ReadRecordedProperty(aIn);
  WriteInt32(aOut, static_cast<int32_t>(property));
  // Positions are checked against the list before the first name list is touched. They are
  // positions, not identities, so the list must have the same order as when the record was made.
  const TIntegerList items = ReplaySelectedItemIndexes(aList, aIn, aOut);
  for (int32_t index : items.Items()) aRestore(aIn, aOut, NameListOf(aList.Items(index), property));
}

}  // namespace

// Defines both steps of one item class; LIST is an expression evaluated inside the member
// functions, where fFontContainer is reachable. ReplaceNames needs the action's fSingleNameList
// and so is wrapped in a lambda holding this, while RestoreNames is static and passes as a plain
// function. Both are protected, so the free templates can only get them handed over from here. A
// line comment inside the macro would swallow the continued lines after it.
#define VC_NAME_ACTION_STEPS(TClass, LIST)                                                                    \
  void TClass::PerformFont(TStream& aStream) {                                                              \
    PerformItems(aStream, LIST, fFontProperty,                                                              \
                 [this](TStream& s, TSingleNameList* aNames) { ReplaceNames(s, aNames); });                 \
    fFontContainer->FontSettingsChanged();                                                                  \
  }                                                                                                         \
  void TClass::UndoFont(TStream& aIn, TStream& aOut) {                                                      \
    ReplayItems(aIn, aOut, LIST, &TActionFontSetSingleNameBase::RestoreNames);                              \
    fFontContainer->FontSettingsChanged();                                                                  \
  }

// Each list used here must offer Items, Count and SyncSelection, and its item type needs a
// NameListOf overload.
VC_NAME_ACTION_STEPS(TActionFontAxesSetSingleName, fFontContainer->VariationAxes())
VC_NAME_ACTION_STEPS(TActionFontAxisValuesSetSingleName, fFontContainer->StyleAttributes().StatAxisValues)
VC_NAME_ACTION_STEPS(TActionFontMastersSetSingleName, fFontContainer->FontMasters())
VC_NAME_ACTION_STEPS(TActionFontInstancesSetSingleName, fFontContainer->VarInstances())

#undef VC_NAME_ACTION_STEPS

void TActionFontSetSingleName::PerformFont(TStream& aStream) {
  WriteInt32(aStream, static_cast<int32_t>(fFontProperty));
  // There is no position list for the font itself: the old names follow the property directly, and
  // UndoFont reads them in that order.
  ReplaceNames(aStream, NameListOf(*fFontContainer, fFontProperty));
  fFontContainer->FontSettingsChanged();
}

void TActionFontSetSingleName::UndoFont(TStream& aIn, TStream& aOut) {
  const TUniversalFontProperty property = ReadRecordedProperty(aIn);
  WriteInt32(aOut, static_cast<int32_t>(property));
  // Uses the property just read, so aIn stands exactly at the recorded names, if the property has
  // any.
  RestoreNames(aIn, aOut, NameListOf(*fFontContainer, property));
  fFontContainer->FontSettingsChanged();
}

}  // namespace vc
