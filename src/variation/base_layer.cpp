/*
 * Edits lists that hold one value per axis and gives design-space layers their common behaviour.
 * The axis calls on a layer pass its tuple to the list edits, which share one template for double
 * tuples and float coordinates. For a master these calls do nothing and raise no error.
 */
#include "variation/base_layer.h"

#include <vector>

#include "fontdata/font_data_types_geometry.h"

namespace vc {

namespace {

template <class L, class T>
void InsertValue(L& aList, int aIndex, T aValue) {
  if (aIndex < 0) {
    aList.Add(aValue);
    return;
  }
  if (aIndex > aList.Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  // The copy keeps the values while Clear empties the list: inserting 0 at 1 into (0.5, 1) gives
  // (0.5, 0, 1).
  std::vector<T> values = aList.Items();
  values.insert(values.begin() + aIndex, aValue);
  aList.Clear();
  for (T v : values) aList.Add(v);
}

template <class L>
void MoveValue(L& aList, int aFrom, int aTo) {
  if (aFrom == aTo) {
    aList.Get(aFrom);  // checks the index
    return;
  }
  const auto value = aList.Get(aFrom);
  // Checks aTo while the list is still whole; after the deletion a bad index would lose the value.
  aList.Get(aTo);
  aList.Delete(aFrom);
  // aTo counts in the shortened list: moving 0 to 2 in (a, b, c) leaves (b, c) and inserts at its
  // end, giving (b, c, a).
  InsertValue(aList, aTo, value);
}

int CompareNames(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

void InsertListValue(TVarTuple& aList, int aIndex, double aValue) { InsertValue(aList, aIndex, aValue); }
void InsertListValue(TSingleList& aList, int aIndex, float aValue) { InsertValue(aList, aIndex, aValue); }
void MoveListValue(TVarTuple& aList, int aFrom, int aTo) { MoveValue(aList, aFrom, aTo); }
void MoveListValue(TSingleList& aList, int aFrom, int aTo) { MoveValue(aList, aFrom, aTo); }

bool TBaseLayer::IsMaster() const {
  const TLayerType t = GetLayerType();
  return t == TLayerType::ltPrimaryMaster || t == TLayerType::ltIntermediateMaster;
}

TFontMaster* TBaseLayer::GetAsMaster() {
  if (TFontMaster* master = MasterOrNull()) return master;
  throw Exception("Error TBaseLayer.GetAsMaster but no master!");
}

void TBaseLayer::SetEnabled(bool aValue) {
  // Stored first, so an override of EnabledChanged that reads Enabled sees the new value.
  fEnabled = aValue;
  EnabledChanged(aValue);
}

void TBaseLayer::AddVariationAxis(int aIndex) {
  if (!IsMaster()) InsertListValue(Tuple(), aIndex, 0.0);
}

void TBaseLayer::DeleteVariationAxis(int aIndex) {
  if (!IsMaster()) Tuple().Delete(aIndex);
}

void TBaseLayer::MoveVariationAxis(int aIndexFrom, int aIndexTo) {
  if (!IsMaster()) MoveListValue(Tuple(), aIndexFrom, aIndexTo);
}

int TBaseLayer::Compare(const TBaseLayer& aBaseLayer) const {
  const int c = CompareVarTuple(Tuple(), aBaseLayer.Tuple());
  return c != 0 ? c : CompareNames(Name(), aBaseLayer.Name());
}

}  // namespace vc
