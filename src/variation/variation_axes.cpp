/*
 * Keeps a font's axes in one owned list and turns whole locations from one scale into another by
 * handing each value to the axis it belongs to. RebuildIds is the hinge: it gives each axis in use
 * the slot its value takes in tuples and coordinates, and the conversions, defaults and names
 * below read or write through that slot. After a change of order, membership or axisUsed it
 * therefore has to run before any of them; some methods here call it themselves, the const ones
 * cannot. Conversions and project loading collect their results locally and hand them over at the
 * end, so an exception halfway leaves the target as it was.
 */
#include "variation/variation_axes.h"

#include <algorithm>

#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_numbers.h"
#include "variation/base_layer.h"
#include "variation/ds_location.h"
#include "variation/font_master.h"

namespace vc {

namespace {
[[noreturn]] void RaiseIndexError(int aIndex) {
  throw EListError(Format("List index out of bounds (%d)", {aIndex}));
}
}  // namespace

TVariationAxis& TVariationAxes::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

// The call to Items is there only for its range check. Erasing destroys the axis, so pointers to
// it, including those in a TVariationAxesRef, dangle afterwards.
void TVariationAxes::Delete(int aIndex) {
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

// Both positions are checked before anything moves. aTo is the final position, counted after the
// removal: with A B C D, Move(0, 2) first leaves B C D and then inserts at 2, giving B C A D.
void TVariationAxes::Move(int aFrom, int aTo) {
  Items(aFrom);
  Items(aTo);
  auto axis = std::move(fItems[static_cast<size_t>(aFrom)]);
  fItems.erase(fItems.begin() + aFrom);
  fItems.insert(fItems.begin() + aTo, std::move(axis));
}

// An index equal to Count is accepted and appends. Since the ordering value is the old count, a
// valid ordering stays valid wherever the axis is inserted. The returned pointer survives later
// growth of the list, because the vector holds owning pointers and not the axes themselves.
TVariationAxis* TVariationAxes::AddVariationAxis(int aIndex) {
  if (aIndex > Count()) RaiseIndexError(aIndex);
  auto axis = std::make_unique<TVariationAxis>();
  axis->axisOrdering = static_cast<uint16_t>(Count());
  TVariationAxis* result = axis.get();
  if (aIndex < 0)
    fItems.push_back(std::move(axis));
  else
    fItems.insert(fItems.begin() + aIndex, std::move(axis));
  RebuildIds();
  return result;
}

void TVariationAxes::Assign(TVariationAxes& aSource) {
  // Without this test, assigning the list to itself would clear the source before it is copied.
  if (&aSource == this) return;
  Clear();
  aSource.RebuildIds();
  for (const auto& axis : aSource.fItems) {
    fItems.push_back(std::make_unique<TVariationAxis>());
    fItems.back()->Assign(*axis);
  }
}

// Three axes of which the second is not in use get location indexes 0, -1 and 1. An axis at -1 has
// no slot, which is why the loops below test axisUsed before they index.
void TVariationAxes::RebuildIds() {
  int used = 0;
  for (size_t i = 0; i < fItems.size(); ++i) {
    fItems[i]->fItemIndex = static_cast<int>(i);
    fItems[i]->fLocationIndex = fItems[i]->axisUsed ? used++ : -1;
  }
}

TVariationAxis* TVariationAxes::FindByTag(const TTag& aTag) const {
  const int i = IndexByTag(aTag);
  return i < 0 ? nullptr : fItems[static_cast<size_t>(i)].get();
}

// With duplicate tags the first axis in list order wins, and FindByTag and FindUsedByTag inherit
// that.
int TVariationAxes::IndexByTag(const TTag& aTag) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->AxisTag == aTag) return static_cast<int>(i);
  return -1;
}

// aAxis is null whenever the result is false, also when the axis exists but is not in use.
bool TVariationAxes::FindUsedByTag(const TTag& aTag, TVariationAxis*& aAxis) const {
  aAxis = FindByTag(aTag);
  if (aAxis && aAxis->axisUsed) return true;
  aAxis = nullptr;
  return false;
}

TVariationAxis* TVariationAxes::FindByName(const std::string& aName) const {
  const int i = IndexByName(aName);
  return i < 0 ? nullptr : fItems[static_cast<size_t>(i)].get();
}

int TVariationAxes::IndexByName(const std::string& aName) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->Names.DefaultName() == aName) return static_cast<int>(i);
  return -1;
}

int TVariationAxes::IndexByInternalName(const std::string& aName) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->fInternalName == aName) return static_cast<int>(i);
  return -1;
}

TVariationAxis* TVariationAxes::AxisByOrder(int aOrder) const {
  for (const auto& axis : fItems)
    if (axis->axisOrdering == aOrder) return axis.get();
  return nullptr;
}

TVariationAxis* TVariationAxes::FirstUsed() const {
  for (const auto& axis : fItems)
    if (axis->axisUsed) return axis.get();
  return nullptr;
}

int TVariationAxes::Used() const {
  return static_cast<int>(std::count_if(fItems.begin(), fItems.end(), [](const auto& a) { return a->axisUsed; }));
}

void TVariationAxes::ZeroCoordinates(TVarCoordinates& aCoordinates) const {
  aCoordinates.Clear();
  for (int i = Used(); i > 0; --i) aCoordinates.Add(0);
}

// ZeroCoordinates first creates one slot per axis in use, so that Put always has an existing entry
// to overwrite; this relies on current location indexes. The values are narrowed to single
// precision here.
template <class F>
void TVariationAxes::FillCoordinates(TVarCoordinates& aCoordinates, F aValueOf) const {
  ZeroCoordinates(aCoordinates);
  for (const auto& axis : fItems)
    if (axis->axisUsed) aCoordinates.Put(axis->fLocationIndex, static_cast<float>(aValueOf(*axis)));
}

void TVariationAxes::DefaultCoordinates(TVarCoordinates& aCoordinates) const {
  FillCoordinates(aCoordinates, [](const TVariationAxis& a) { return a.DesignSpaceDef(); });
}
void TVariationAxes::SetDSMin(TVarCoordinates& aCoordinates) const {
  FillCoordinates(aCoordinates, [](const TVariationAxis& a) { return a.DesignSpaceMin(); });
}
void TVariationAxes::SetDSMax(TVarCoordinates& aCoordinates) const {
  FillCoordinates(aCoordinates, [](const TVariationAxis& a) { return a.DesignSpaceMax(); });
}
// Takes the user-scale limit straight from the axis, whereas SetDSMin asks the axis for its
// design-space value.
void TVariationAxes::SetUSMin(TVarCoordinates& aCoordinates) const {
  FillCoordinates(aCoordinates, [](const TVariationAxis& a) { return a.minValue; });
}
void TVariationAxes::SetUSMax(TVarCoordinates& aCoordinates) const {
  FillCoordinates(aCoordinates, [](const TVariationAxis& a) { return a.maxValue; });
}

// The default location is 0 on every axis in the normalised scale, so no axis needs to be asked.
void TVariationAxes::DefaultTuple(TVarTuple& aTuple) const {
  aTuple.Clear();
  for (int i = Used(); i > 0; --i) aTuple.Add(0.0);
}

void TVariationAxes::SetCoordinates(TVarCoordinates& aCoordinates, const TVarTuple& aTuple,
                                    bool aAllowExtrapolation) const {
  // Appending in list order puts each value at its location index, because RebuildIds hands those
  // out in the same order. If Get raises on a short tuple, aCoordinates has not been touched yet.
  TVarCoordinates result;
  for (const auto& axis : fItems)
    if (axis->axisUsed)
      result.Add(static_cast<float>(axis->NormalizedToDesignSpace(aTuple.Get(axis->fLocationIndex), aAllowExtrapolation)));
  aCoordinates.Assign(result);
}

void TVariationAxes::SetTuple(TVarTuple& aTuple, const TVarCoordinates& aCoordinates) const {
  TVarTuple result;
  for (const auto& axis : fItems)
    if (axis->axisUsed) result.Add(axis->DesignSpaceToNormalized(aCoordinates.Get(axis->fLocationIndex)));
  aTuple.Assign(result);
}

void TVariationAxes::UserToDesignSpace(const TVarCoordinates& aCoordinatesUser,
                                       TVarCoordinates& aCoordinatesDS) const {
  // The local result lets a caller pass the same object as input and output: all values are read
  // before Assign overwrites them. DesignSpaceToUser works the same way.
  TVarCoordinates result;
  for (const auto& axis : fItems)
    if (axis->axisUsed)
      result.Add(static_cast<float>(axis->UserToDesignSpace(aCoordinatesUser.Get(axis->fLocationIndex))));
  aCoordinatesDS.Assign(result);
}

void TVariationAxes::DesignSpaceToUser(const TVarCoordinates& aCoordinatesDS,
                                       TVarCoordinates& aCoordinatesUser) const {
  TVarCoordinates result;
  for (const auto& axis : fItems)
    if (axis->axisUsed)
      result.Add(static_cast<float>(axis->DesignSpaceToUser(aCoordinatesDS.Get(axis->fLocationIndex))));
  aCoordinatesUser.Assign(result);
}

// Not const because it renumbers the axes first. The comparison needs a tolerance since
// coordinates are stored in single precision. With no axis in use the answer is true.
bool TVariationAxes::IsDefault(const TVarCoordinates& aCoordinates) {
  RebuildIds();
  for (const auto& axis : fItems)
    if (axis->axisUsed && !SameValueE4(aCoordinates.Get(axis->fLocationIndex), axis->DesignSpaceDef())) return false;
  return true;
}

void TVariationAxes::NeutralizeTuple(TVarTuple& aTuple) const {
  for (const auto& axis : fItems) {
    if (!axis->axisUsed) continue;
    const double v = aTuple.Get(axis->fLocationIndex);
    if ((v < 0 && SameValueE7(axis->minValue, axis->defaultValue)) ||
        (v > 0 && SameValueE7(axis->maxValue, axis->defaultValue)))
      aTuple.Put(axis->fLocationIndex, 0.0);
  }
}

void TVariationAxes::SetLocation(TDSLocation& aLocation, const TBaseLayer& aBaseLayer) const {
  aLocation.Clear();
  aLocation.SetName(aBaseLayer.IsMaster() ? aBaseLayer.Name() : std::string());
  // GetAsMaster is called through a const_cast because the layer arrives as const. A master's
  // coordinates are already design values and go in unconverted; other layers have only a
  // normalised tuple.
  const TFontMaster* master =
      aBaseLayer.IsMaster() ? const_cast<TBaseLayer&>(aBaseLayer).GetAsMaster() : nullptr;
  for (const auto& axis : fItems) {
    if (!axis->axisUsed) continue;
    const double value = master ? double(master->Coordinates().Get(axis->fLocationIndex))
                                : axis->NormalizedToDesignSpace(aBaseLayer.Tuple().Get(axis->fLocationIndex), false);
    aLocation.AddAxisValue(axis->AxisTag, value, TLocationUnit::luDesign, TPositionSpecifier::psNone);
  }
}

std::string TVariationAxes::DisplayName(const TVarCoordinates& aCoordinates) const {
  std::string text;
  // The loop runs over the coordinates, not the axes, so a short list gives a shorter name instead
  // of an error, and values without a matching axis are skipped.
  for (int i = 0; i < aCoordinates.Count(); ++i) {
    const TVariationAxis* axis = nullptr;
    for (const auto& a : fItems)
      if (a->axisUsed && a->fLocationIndex == i) axis = a.get();
    if (!axis) continue;
    text += TagToString(axis->AxisTag) + " " + FloatToDisplayStr(aCoordinates.Get(i), false) + " ";
  }
  return Trim(text);
}

std::string TVariationAxes::DisplayName(const TVarTuple& aTuple) const {
  TVarCoordinates coordinates;
  SetCoordinates(coordinates, aTuple, true);
  return DisplayName(coordinates);
}

std::string TVariationAxes::DisplayName(const TBaseLayer& aLayer) const {
  return aLayer.IsMaster() ? aLayer.Name() : DisplayName(aLayer.Tuple());
}

void TVariationAxes::AddToName(TNameList& aNameTable) {
  for (const auto& axis : fItems) axis->AddToName(aNameTable);
}

bool TVariationAxes::ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aNameString) {
  bool any = false;
  // The call stands left of the || so that every axis is offered the name; the other way round,
  // the first match would stop the remaining calls.
  for (const auto& axis : fItems) any = axis->ProcessNaming(aLanguageID, aNameID, aNameString) || any;
  return any;
}

bool TVariationAxes::HasAxisValueMaps() const {
  return std::any_of(fItems.begin(), fItems.end(), [](const auto& a) { return a->HasAxisValueMaps(); });
}

void TVariationAxes::Optimize() {
  for (const auto& axis : fItems) axis->AxisValueMaps.Optimize();
}

// Sorting a copy exposes gaps and duplicates alike: 2, 0, 1 passes, while 0, 2, 2 fails at
// position 1. An empty list is valid.
bool TVariationAxes::HasValidOrdering() const {
  std::vector<int> order;
  for (const auto& axis : fItems) order.push_back(axis->axisOrdering);
  std::sort(order.begin(), order.end());
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] != static_cast<int>(i)) return false;
  return true;
}

// A valid ordering that differs from list order is kept. An invalid one is replaced as a whole: 5,
// 1, 3 becomes 0, 1, 2, not 2, 0, 1.
void TVariationAxes::FixOrder() {
  if (HasValidOrdering()) return;
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->axisOrdering = static_cast<uint16_t>(i);
}

void TVariationAxes::ClearSelection() {
  for (const auto& axis : fItems) axis->fSelected = false;
}

void TVariationAxes::SyncSelection(TIntegerList& aSelection, bool aToList) {
  RebuildIds();
  if (aToList) {
    aSelection.Clear();
    for (const auto& axis : fItems)
      if (axis->fSelected) aSelection.Add(axis->fItemIndex);
    return;
  }
  // This pass only checks the indexes, so a bad one raises while the old selection is still
  // intact.
  for (int i = 0; i < aSelection.Count(); ++i) Items(aSelection.Get(i));
  ClearSelection();
  for (int i = 0; i < aSelection.Count(); ++i) Items(aSelection.Get(i)).fSelected = true;
}

TCombinedAxisProperties TVariationAxes::CalcCombinedProperties() const {
  TCombinedAxisProperties result;
  result.Init();
  for (const auto& axis : fItems) {
    if (!axis->fSelected) continue;
    result.fTag.Add(TagToString(axis->AxisTag));
    result.fName.Add(axis->Names);
    result.fOrdering.Add(axis->axisOrdering);
    result.fAxisUse.Add(axis->axisUsed);
    result.fAxisHidden.Add(axis->axisHidden);
    result.fAxisDiscrete.Add(axis->axisDiscrete);
    result.fAxisMappings.Add(axis->GetMappingsString());
  }
  return result;
}

void TVariationAxes::SaveToProjectStream(TStream& aStream) const {
  // The records are gathered in memory first, so an exception while writing an axis leaves aStream
  // without a partial list.
  TMemoryStream s;
  WriteInteger(s, kProjectVersion);
  WriteInteger(s, Count());
  for (const auto& axis : fItems) axis->SaveToProjectStream(s);
  s.SaveToStream(aStream);
}

void TVariationAxes::LoadFromProjectStream(TStream& aStream) {
  // Read as unsigned, so a stored -1 becomes 4294967295 and is refused as too new.
  const uint32_t version = ReadCardinal(aStream);
  if (version > static_cast<uint32_t>(kProjectVersion))
    throw EReadException(Format("Unknown axis list version %d", {int64_t{version}}));
  // The count is checked against the remaining bytes before reserve, so a damaged count cannot
  // trigger a huge allocation. The product is formed in 64 bits because a large count times 43
  // would wrap in 32.
  const uint32_t count = ReadCardinal(aStream);
  // A tag, an empty name list, the ordering, four flags, three reals and an
  // empty map at the least.
  aStream.CheckRemaining(int64_t{count} * 43);
  std::vector<std::unique_ptr<TVariationAxis>> read;
  read.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<TVariationAxis>());
    read.back()->LoadFromProjectStream(aStream, static_cast<int32_t>(version));
  }
  // Reached only when all records were read. The axes go behind those already present, and
  // RebuildIds then numbers old and new ones together.
  for (auto& axis : read) fItems.push_back(std::move(axis));
  RebuildIds();
}

// ---- TVariationAxesRef

TVariationAxis* TVariationAxesRef::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return fItems[static_cast<size_t>(aIndex)];
}

// Orderings 1, 0, 0 at location indexes 0, 2, 1 come out as locations 1, 2, 0. Axes not in use
// share location index -1, so among equal orderings they come first and, the sort being stable,
// keep their relative order.
void TVariationAxesRef::SortByOrder() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const TVariationAxis* a, const TVariationAxis* b) {
    if (a->axisOrdering != b->axisOrdering) return a->axisOrdering < b->axisOrdering;
    return a->fLocationIndex < b->fLocationIndex;
  });
}

}  // namespace vc
