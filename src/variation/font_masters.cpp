/*
 * Keeps the masters of a font in one owned, ordered list, with one of them as the default, and
 * works out metrics for locations that store none. Masters made for a location may first wait in
 * fDetached, behind a mutex, until AdoptMaster moves them into fItems. Two interpolators are built
 * on demand by ForceInterpolators, which needs a default master, and InvalidateInstance drops them
 * when the list, a type or a location changes. MetricsNeeded joins both sides: a listed primary
 * master lends its own metric objects, while another layer gets freshly interpolated ones. Item
 * indices mirror list positions and are renewed by RebuildIds.
 */
#include "variation/font_masters.h"

#include <algorithm>
#include <cmath>

#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "variation/ds_location.h"
#include "variation/fontvariationmetrics.h"
#include "variation/interpolators.h"
#include "variation/variation_axes.h"

namespace vc {

namespace {

[[noreturn]] void RaiseIndexError(int aIndex) {
  throw EListError(Format("List index out of bounds (%d)", {aIndex}));
}

// A strict order of coordinates: count, then each value in 1e-5 steps.
bool CoordinatesKeyLess(const TVarCoordinates& a, const TVarCoordinates& b) {
  // Values are compared as whole numbers of steps, not with a tolerance, because "nearly equal" is
  // not transitive and std::stable_sort needs a consistent order. For example 0.1 and 0.100001
  // both give 10000, so the next coordinate decides.
  if (a.Count() != b.Count()) return a.Count() < b.Count();
  for (int i = 0; i < a.Count(); ++i) {
    const int64_t ka = RoundToInt(double(a.Get(i)) * 100000);
    const int64_t kb = RoundToInt(double(b.Get(i)) * 100000);
    if (ka != kb) return ka < kb;
  }
  return false;
}

}  // namespace

TFontMasters::TFontMasters(TVariationAxes* aVariationAxes) : fVariationAxes(aVariationAxes) {}

TFontMasters::~TFontMasters() {
  // The interpolators were built with a reference to this list, so they go before the masters do.
  InvalidateInstance();
  fDefaultMaster = nullptr;
  fItems.clear();
  fDetached.clear();
}

TFontMaster& TFontMasters::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

int TFontMasters::IndexOf(const TBaseLayer* aLayer) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].get() == aLayer) return static_cast<int>(i);
  return -1;
}

// The new master is bound to this list, and thereby to its axes, but is not yet in fItems; the
// caller decides where it is stored.
std::unique_ptr<TFontMaster> TFontMasters::NewMaster() { return std::make_unique<TFontMaster>(this); }

TFontMaster* TFontMasters::RequireDefault(const char* aOperation) const {
  if (!fDefaultMaster) throw FontException(Format("TFontMasters.%s : no default master", {std::string(aOperation)}));
  return fDefaultMaster;
}

void TFontMasters::SetDefaultMaster(TFontMaster* aMaster) {
  // ForcePrimary comes first because it may have to interpolate, which still relies on the
  // previous default. If it raises, the previous default stays in place.
  if (aMaster) ForcePrimary(aMaster);
  fDefaultMaster = aMaster;
  InvalidateInstance();
}

void TFontMasters::ClearFull() {
  fDefaultMaster = nullptr;
  fItems.clear();
  InvalidateInstance();
}

void TFontMasters::Assign(const TFontMasters& aSource) {
  if (&aSource == this) return;
  ClearFull();
  // The copies are new objects owned by this list, so they convert locations through this list's
  // axes and not through the source's.
  for (const auto& source : aSource.fItems) {
    fItems.push_back(NewMaster());
    fItems.back()->Assign(*source);
  }
  // The source's default pointer refers to an object of the other list, so the matching copy is
  // looked up by name. Without a default in the source this list has none either.
  TFontMaster* found = nullptr;
  if (aSource.fDefaultMaster) FindByName(aSource.fDefaultMaster->Name(), found);
  fDefaultMaster = found;
}

void TFontMasters::RebuildIds() {
  // Palette colours and SyncSelection rely on the item index being the list position, so this has
  // to follow insertions, removals and reordering.
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->SetItemIndex(static_cast<int>(i));
}

TFontMaster* TFontMasters::InsertMasterAt(int aIndex, const TVarTuple& aTuple, bool aGenerateMetrics) {
  // Count itself is allowed and means appending.
  if (aIndex < 0 || aIndex > Count()) RaiseIndexError(aIndex);
  auto master = NewMaster();
  // The tuple must be set before metrics are generated, since Generate receives the target objects
  // and no separate location. Both steps run before the insertion, so the interpolators work from
  // the existing masters, and an exception leaves the list untouched.
  master->SetTuple(aTuple);
  if (aGenerateMetrics) GenerateMetrics(master->Metrics(), master->MetricsEx());
  TFontMaster* result = master.get();
  fItems.insert(fItems.begin() + aIndex, std::move(master));
  RebuildIds();
  InvalidateInstance();
  return result;
}

TFontMaster* TFontMasters::AddMasterAt(const TVarTuple& aTuple, bool aGenerateMetrics) {
  return InsertMasterAt(Count(), aTuple, aGenerateMetrics);
}

TFontMaster* TFontMasters::AddDefault() {
  TVarTuple tuple;
  fVariationAxes->DefaultTuple(tuple);
  // A new master is already primary, so SetDefaultMaster has nothing to interpolate here; that
  // matters because there may be no default to interpolate from yet.
  TFontMaster* master = AddMasterAt(tuple, false);
  SetDefaultMaster(master);
  master->SetSelected(true);
  return master;
}

TFontMaster* TFontMasters::AddMaster(const TVarTuple& aTuple) {
  const TFontMaster* def = RequireDefault("AddMaster");
  TFontMaster* master = AddMasterAt(aTuple, false);
  // The new master starts with the default's values instead of interpolated ones. The pointer def
  // survives the insertion because the list stores owning pointers: growth moves those, not the
  // masters.
  master->Metrics().Assign(def->Metrics());
  master->MetricsEx().Assign(def->MetricsEx());
  return master;
}

TFontMaster* TFontMasters::AddMaster() {
  const TVarTuple tuple = RequireDefault("AddMaster")->Tuple();
  return AddMaster(tuple);
}

TFontMaster* TFontMasters::InsertMaster(int aIndex) {
  const TVarTuple tuple = RequireDefault("InsertMaster")->Tuple();
  return InsertMasterAt(aIndex, tuple, false);
}

TFontMaster* TFontMasters::ForceMaster(TVarTuple& aTuple, bool aNeutralize) {
  // Neutralising changes the caller's tuple, and both the lookup and the new master use the
  // changed form.
  if (aNeutralize) fVariationAxes->NeutralizeTuple(aTuple);
  TFontMaster* master = nullptr;
  if (FindByTuple(aTuple, master)) return master;
  // The metrics are interpolated at the tuple, so this raises when a master has to be added and
  // there is no default.
  master = AddMasterAt(aTuple, true);
  // A tuple that counts as on-axis makes a primary master that keeps the values just generated.
  // Otherwise the master is intermediate and its metrics are interpolated again whenever they are
  // needed.
  master->SetLayerType(aTuple.OnAxis() ? TLayerType::ltPrimaryMaster : TLayerType::ltIntermediateMaster);
  return master;
}

TFontMaster* TFontMasters::FindByLocation(const TDSLocation& aLocation, bool aSameName) const {
  TFontMaster* firstMatch = nullptr;
  for (const auto& master : fItems) {
    // A master that matches in place and name wins at once, even after an earlier match in place
    // alone. With masters "A" and "Bold" at the same place, a location named "Bold" finds the
    // second; a location named "C" finds "A", or null when aSameName is set.
    if (!master->MatchLocation(aLocation)) continue;
    if (master->Name() == aLocation.Name()) return master.get();
    if (!firstMatch) firstMatch = master.get();
  }
  return aSameName ? nullptr : firstMatch;
}

TFontMaster* TFontMasters::FindByLocationExcept(const TDSLocation& aLocation,
                                                const std::set<const TFontMaster*>& aTaken) const {
  // Place and name must both match, and masters in aTaken are passed over, so a caller that
  // records its results can pair several identical locations with different masters.
  for (const auto& master : fItems)
    if (master->MatchLocation(aLocation) && master->Name() == aLocation.Name() && aTaken.count(master.get()) == 0)
      return master.get();
  return nullptr;
}

TFontMaster* TFontMasters::ForceByLocation(const TDSLocation& aLocation, bool aSameName) {
  if (TFontMaster* found = FindByLocation(aLocation, aSameName)) return found;
  return AddByLocation(aLocation);
}

TVarCoordinates TFontMasters::LocationCoordinates(const TDSLocation& aLocation) const {
  TVarCoordinates coordinates;
  // Starting from the default master's coordinates gives axes the location leaves out the
  // default's value. Tags that match no axis in use are ignored. With a default at wght 400, wdth
  // 100, a location holding just wght 700 gives 700, 100.
  coordinates.Assign(RequireDefault("ForceByLocation")->Coordinates());
  for (int i = 0; i < aLocation.Count(); ++i) {
    const TAxisValue& value = aLocation.Items(i);
    TVariationAxis* axis = nullptr;
    if (fVariationAxes->FindUsedByTag(value.Tag, axis))
      coordinates.Put(axis->fLocationIndex, static_cast<float>(axis->AxisValueToDesignSpace(value)));
  }
  return coordinates;
}

TFontMaster* TFontMasters::AddByLocation(const TDSLocation& aLocation) {
  // The new master's place, worked out before anything is added.
  const TVarCoordinates coordinates = LocationCoordinates(aLocation);
  TFontMaster* master = AddMaster();
  master->SetCoordinates(coordinates);
  master->SetName(aLocation.Name());
  return master;
}

TFontMaster* TFontMasters::DetachedByLocation(const TDSLocation& aLocation) {
  const TVarCoordinates coordinates = LocationCoordinates(aLocation);
  const TFontMaster* def = fDefaultMaster;
  // Search and creation share one lock, so two threads asking for the same place and name get the
  // same object. The default is known to exist here, because LocationCoordinates raises without
  // one.
  std::lock_guard<std::mutex> guard(fDetachedLock);
  for (const auto& master : fDetached)
    if (master->MatchLocation(aLocation) && master->Name() == aLocation.Name()) return master.get();
  auto master = NewMaster();
  master->Metrics().Assign(def->Metrics());
  master->MetricsEx().Assign(def->MetricsEx());
  master->SetCoordinates(coordinates);
  master->SetName(aLocation.Name());
  fDetached.push_back(std::move(master));
  // The pointer stays valid as fDetached grows, and also after AdoptMaster, which moves the
  // ownership and not the object.
  return fDetached.back().get();
}

bool TFontMasters::IsDetached(const TFontMaster* aMaster) const {
  std::lock_guard<std::mutex> guard(fDetachedLock);
  return std::any_of(fDetached.begin(), fDetached.end(), [aMaster](const auto& m) { return m.get() == aMaster; });
}

bool TFontMasters::AdoptMaster(TFontMaster* aMaster) {
  // False means the master was in the list already and nothing changed; true means it was moved in
  // from fDetached. A pointer found in neither place raises.
  if (IndexOf(aMaster) >= 0) return false;
  std::unique_ptr<TFontMaster> adopted;
  {
    std::lock_guard<std::mutex> guard(fDetachedLock);
    const auto it = std::find_if(fDetached.begin(), fDetached.end(), [aMaster](const auto& m) { return m.get() == aMaster; });
    if (it == fDetached.end()) throw FontException("TFontMasters.AdoptMaster : not a master of this list");
    adopted = std::move(*it);
    fDetached.erase(it);
  }
  // The default's metrics may have been edited since the master was detached, so they are copied
  // again at the moment of adoption.
  if (const TFontMaster* def = fDefaultMaster) {
    adopted->Metrics().Assign(def->Metrics());
    adopted->MetricsEx().Assign(def->MetricsEx());
  }
  fItems.push_back(std::move(adopted));
  RebuildIds();
  InvalidateInstance();
  return true;
}

void TFontMasters::ForceIntersections(const TVarCoordinates& aCoordinatesMin,
                                      const TVarCoordinates& aCoordinatesDef,
                                      const TVarCoordinates& aCoordinatesMax) {
  const int used = fVariationAxes->Used();
  if (used == 0) return;
  // One list of distinct values per axis in use, filled from the three given locations and from
  // the masters' own coordinates. Values {100, 400, 900} and {75, 100} lead to 3 * 2 = 6
  // combinations.
  std::vector<TSingleList> values(static_cast<size_t>(used));
  auto add = [&](int aIndex, float aValue) {
    if (aIndex >= used) RaiseIndexError(aIndex);
    values[static_cast<size_t>(aIndex)].AddUnique(aValue);
  };
  for (int i = 0; i < aCoordinatesDef.Count(); ++i) {
    add(i, aCoordinatesMin.Get(i));
    add(i, aCoordinatesDef.Get(i));
    add(i, aCoordinatesMax.Get(i));
  }
  for (const auto& master : fItems)
    for (int i = 0; i < master->Coordinates().Count(); ++i) add(i, master->Coordinates().Get(i));

  // Every combination, the first list varying slowest.
  std::vector<std::unique_ptr<TFontMaster>> created;
  std::vector<int> at(static_cast<size_t>(used), 0);
  bool empty = false;
  // An axis without values allows no combination at all, and reading its first value below would
  // be out of range, so the loop is skipped.
  for (const TSingleList& list : values) empty = empty || list.Count() == 0;
  while (!empty) {
    TVarCoordinates coordinates;
    for (int i = 0; i < used; ++i) coordinates.Add(values[size_t(i)].Get(at[size_t(i)]));
    TFontMaster* found = nullptr;
    bool exists = FindByCoordinates(coordinates, found);
    // The new masters are not in fItems yet, so FindByCoordinates cannot see them and they are
    // compared separately.
    for (const auto& m : created) exists = exists || m->Coordinates().Equals(&coordinates);
    if (!exists) {
      created.push_back(NewMaster());
      created.back()->SetCoordinates(coordinates);
      // The intermediate type makes ForcePrimary interpolate the metrics later; a master left
      // primary would be skipped there and keep its initial values.
      created.back()->SetLayerType(TLayerType::ltIntermediateMaster);
    }
    // Counts like an odometer: the last position advances, and one that reaches its list's end
    // returns to 0 and carries to the left. With list sizes 3 and 2 the positions run 00, 01, 10,
    // 11, 20, 21; the next carry leaves i at -1, which ends the loop.
    int i = used - 1;
    while (i >= 0 && ++at[size_t(i)] == values[size_t(i)].Count()) at[size_t(i--)] = 0;
    if (i < 0) break;
  }

  // Append, then make every master primary; a failure takes the new masters
  // out again and restores the types and values of the others.
  struct TSaved {
    TFontMaster* master;
    TLayerType type;
    std::unique_ptr<TVariationMetricsInterpolated> metrics;
    std::unique_ptr<TVariationMetricsExInterpolated> metricsEx;
  };
  // Types and values are copied before anything is changed. The interpolated metric classes serve
  // merely as holders for the saved values here.
  std::vector<TSaved> saved;
  for (const auto& m : fItems) {
    saved.push_back({m.get(), m->LayerType(), std::make_unique<TVariationMetricsInterpolated>(m->Tuple()),
                     std::make_unique<TVariationMetricsExInterpolated>(m->Tuple())});
    saved.back().metrics->Assign(m->Metrics());
    saved.back().metricsEx->Assign(m->MetricsEx());
  }
  const size_t oldCount = fItems.size();
  for (auto& m : created) fItems.push_back(std::move(m));
  RebuildIds();
  InvalidateInstance();
  try {
    // Each conversion drops the interpolators, so the next one rebuilds them with the master just
    // made primary among the primaries.
    for (const auto& m : fItems) ForcePrimary(m.get());
  } catch (...) {
    // Shrinking the list destroys the added masters. The saved pointers refer to the earlier ones,
    // which are still in place at the front.
    fItems.resize(oldCount);
    for (TSaved& s : saved) {
      s.master->SetLayerType(s.type);
      s.master->Metrics().Assign(*s.metrics);
      s.master->MetricsEx().Assign(*s.metricsEx);
    }
    RebuildIds();
    InvalidateInstance();
    throw;
  }
  RebuildIds();
  InvalidateInstance();
}

void TFontMasters::ForcePrimary(TFontMaster* aFontMaster) {
  if (aFontMaster->IsPrimary()) return;
  // The metrics must be fetched while the type is still intermediate: for a listed primary master
  // MetricsNeeded returns the master's own objects, and the assignments below would copy them onto
  // themselves. If interpolation raises, the master is unchanged.
  std::unique_ptr<TMetricsInstance> instance = MetricsNeeded(aFontMaster);
  aFontMaster->SetLayerType(TLayerType::ltPrimaryMaster);
  aFontMaster->Metrics().Assign(instance->Metrics());
  aFontMaster->MetricsEx().Assign(instance->MetricsEx());
  instance.reset();
  InvalidateInstance();
}

void TFontMasters::ForceIntermediate(TFontMaster* aFontMaster) {
  if (aFontMaster->LayerType() == TLayerType::ltIntermediateMaster) return;
  // The stored metric values stay in the object but are no longer used; a later ForcePrimary
  // overwrites them.
  aFontMaster->SetLayerType(TLayerType::ltIntermediateMaster);
  InvalidateInstance();
}

void TFontMasters::Reinterpolate(TFontMaster* aFontMaster) {
  if (!aFontMaster->IsPrimary()) return;
  // Making the master intermediate takes it out of the primaries, so its new values come from the
  // others and not from itself. On failure restoring the type is enough, because ForcePrimary
  // assigns values only after the interpolation succeeded.
  ForceIntermediate(aFontMaster);
  try {
    ForcePrimary(aFontMaster);
  } catch (...) {
    aFontMaster->SetLayerType(TLayerType::ltPrimaryMaster);
    InvalidateInstance();
    throw;
  }
}

void TFontMasters::DeleteMaster(int aIndex) {
  TFontMaster* master = &Items(aIndex);
  const bool wasDefault = master == fDefaultMaster;
  if (wasDefault && Count() == 1)
    throw FontException("TFontMasters.DeleteMaster : the default master is the last master");
  // The master is taken out of the list but kept alive, since fDefaultMaster may still point to it
  // while SetDefaultMaster interpolates metrics for its successor. It is destroyed once the new
  // default is settled, or put back at its old index when that fails.
  auto removed = std::move(fItems[static_cast<size_t>(aIndex)]);
  fItems.erase(fItems.begin() + aIndex);
  InvalidateInstance();
  if (wasDefault) {
    try {
      // The first remaining master becomes the default, and is made primary if it was
      // intermediate.
      SetDefaultMaster(fItems.front().get());
    } catch (...) {
      fItems.insert(fItems.begin() + aIndex, std::move(removed));
      fDefaultMaster = master;
      InvalidateInstance();
      throw;
    }
  }
  removed.reset();
  RebuildIds();
}

void TFontMasters::DeleteNonDefault() {
  // Going backwards keeps the positions still to be visited unaffected by each erase. Without a
  // default master the list ends up empty.
  for (size_t i = fItems.size(); i-- > 0;)
    if (fItems[i].get() != fDefaultMaster) fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
  RebuildIds();
  InvalidateInstance();
}

// The first match in list order wins. A miss sets the output to null, so a pointer the caller held
// there before does not survive.
bool TFontMasters::FindByTuple(const TVarTuple& aTuple, TFontMaster*& aFontMaster) const {
  for (const auto& m : fItems)
    if (m->Tuple().Equals(&aTuple)) return (aFontMaster = m.get()), true;
  aFontMaster = nullptr;
  return false;
}

bool TFontMasters::FindByCoordinates(const TVarCoordinates& aCoordinates, TFontMaster*& aFontMaster) const {
  for (const auto& m : fItems)
    if (m->Coordinates().Equals(&aCoordinates)) return (aFontMaster = m.get()), true;
  aFontMaster = nullptr;
  return false;
}

bool TFontMasters::FindByName(const std::string& aName, TFontMaster*& aFontMaster) const {
  for (const auto& m : fItems)
    if (m->Name() == aName) return (aFontMaster = m.get()), true;
  aFontMaster = nullptr;
  return false;
}

bool TFontMasters::FindByID(const std::string& aID, TFontMaster*& aFontMaster) const {
  for (const auto& m : fItems)
    if (m->ID() == aID) return (aFontMaster = m.get()), true;
  aFontMaster = nullptr;
  return false;
}

bool TFontMasters::FindByLayer(const TBaseLayer* aLayer, TFontMaster*& aFontMaster) const {
  const int i = IndexOf(aLayer);
  aFontMaster = i < 0 ? nullptr : fItems[static_cast<size_t>(i)].get();
  return aFontMaster != nullptr;
}

TFontMaster* TFontMasters::FindNextLayer(const TBaseLayer* aLayer) const {
  if (fItems.empty()) RaiseIndexError(0);
  const int i = IndexOf(aLayer);
  // Wraps round: with three masters, index 2 is followed by (2 + 1) % 3 = 0. A layer that is not
  // in the list, such as a null one, leads to the first master.
  return i < 0 ? fItems.front().get() : fItems[static_cast<size_t>((i + 1) % Count())].get();
}

TFontMaster* TFontMasters::FindPreviousLayer(const TBaseLayer* aLayer) const {
  if (fItems.empty()) RaiseIndexError(0);
  const int i = IndexOf(aLayer);
  // Adding Count before subtracting keeps the remainder from going negative: with three masters,
  // index 0 gives (0 + 3 - 1) % 3 = 2.
  return i < 0 ? fItems.front().get() : fItems[static_cast<size_t>((i + Count() - 1) % Count())].get();
}

// Null stands both for no selected master and for more than one.
TFontMaster* TFontMasters::SingleSelected() const {
  TFontMaster* result = nullptr;
  for (const auto& m : fItems) {
    if (!m->Selected()) continue;
    if (result) return nullptr;
    result = m.get();
  }
  return result;
}

void TFontMasters::AddVariationAxis(int aIndex) {
  // All masters are checked before the first is changed, so a bad index cannot leave some with the
  // new axis and others without. An index equal to the count appends.
  for (const auto& m : fItems) {
    if (aIndex > m->Coordinates().Count() || aIndex > m->Tuple().Count()) RaiseIndexError(aIndex);
  }
  for (const auto& m : fItems) {
    InsertListValue(m->Coordinates(), aIndex, 0.0f);
    InsertListValue(m->Tuple(), aIndex, 0.0);
  }
  InvalidateInstance();
}

void TFontMasters::DeleteVariationAxis(int aIndex) {
  // The values read here are discarded; the pass exists so that an index one master lacks stops
  // the call before any list is shortened.
  for (const auto& m : fItems) {
    m->Coordinates().Get(aIndex);
    m->Tuple().Get(aIndex);
  }
  for (const auto& m : fItems) {
    m->Coordinates().Delete(aIndex);
    m->Tuple().Delete(aIndex);
  }
  InvalidateInstance();
}

void TFontMasters::MoveVariationAxis(int aIndexFrom, int aIndexTo) {
  for (const auto& m : fItems)
    for (int i : {aIndexFrom, aIndexTo}) {
      m->Coordinates().Get(i);
      m->Tuple().Get(i);
    }
  for (const auto& m : fItems) {
    MoveListValue(m->Coordinates(), aIndexFrom, aIndexTo);
    MoveListValue(m->Tuple(), aIndexFrom, aIndexTo);
  }
  InvalidateInstance();
}

void TFontMasters::ForceUniqueName(TFontMaster* aFontMaster, const std::string& aName) {
  aFontMaster->SetName(aName);
  // After a rename the scan starts again from the first master, as the new name may clash with one
  // already passed. Suffixes are added to aName and do not pile up: with "Bold" and "Bold (1)"
  // present, "Bold" becomes "Bold (1)" and then "Bold (2)".
  int counter = 0;
  for (bool clash = true; clash;) {
    clash = false;
    for (const auto& m : fItems)
      if (m.get() != aFontMaster && m->Name() == aFontMaster->Name()) {
        aFontMaster->SetName(SafeFormat("%s (%d)", {aName, ++counter}));
        clash = true;
        break;
      }
  }
}

void TFontMasters::ForceUniqueNames() {
  for (size_t i = 0; i < fItems.size(); ++i) {
    // The earlier master keeps its name and later ones are numbered: three masters called "Bold"
    // become "Bold", "Bold (1)" and "Bold (2)".
    int counter = 0;
    const std::string name = fItems[i]->Name();
    for (size_t j = i + 1; j < fItems.size(); ++j)
      while (fItems[j]->Name() == name) fItems[j]->SetName(SafeFormat("%s (%d)", {name, ++counter}));
  }
}

void TFontMasters::ForceColors() {
  // ForceColor picks the colour by item index, so the indices have to match the positions first.
  RebuildIds();
  for (const auto& m : fItems) m->ForceColor();
}

void TFontMasters::ClearSelection() {
  for (const auto& m : fItems) m->SetSelected(false);
}

void TFontMasters::SyncSelection(TIntegerList& aSelection, bool aToList) {
  RebuildIds();
  if (aToList) {
    aSelection.Clear();
    for (const auto& m : fItems)
      if (m->Selected()) aSelection.Add(m->ItemIndex());
    return;
  }
  // Looks up every index before the old selection is cleared, so one out of range raises while the
  // selection is still intact.
  for (int i = 0; i < aSelection.Count(); ++i) Items(aSelection.Get(i));
  ClearSelection();
  for (int i = 0; i < aSelection.Count(); ++i) Items(aSelection.Get(i)).SetSelected(true);
}

void TFontMasters::SortByTags() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    return CoordinatesKeyLess(a->Coordinates(), b->Coordinates());
  });
  RebuildIds();
  InvalidateInstance();
}

std::unique_ptr<TMetricsInstance> TFontMasters::MetricsNeeded(const TBaseLayer* aLayer) {
  return std::make_unique<TMetricsInstance>(*this, *aLayer);
}

TMetricsInstance::TMetricsInstance(TFontMasters& aFontMasters, const TBaseLayer& aLayer) {
  TFontMaster* master = nullptr;
  // Borrowed case: the pointers lead to the master's own objects, so writing through them changes
  // the master, and the instance must not outlive it. A primary master outside the list does not
  // qualify and is interpolated below.
  if (aFontMasters.FindByLayer(&aLayer, master) && master->IsPrimary()) {
    fMetrics = &master->Metrics();
    fMetricsEx = &master->MetricsEx();
    return;
  }
  auto metrics = std::make_unique<TVariationMetricsInterpolated>(aLayer.Tuple());
  auto metricsEx = std::make_unique<TVariationMetricsExInterpolated>(aLayer.Tuple());
  aFontMasters.GenerateMetrics(*metrics, *metricsEx);
  // Ownership passes to the raw members only after generation succeeded. Until then the local
  // pointers free the objects on an exception, when this destructor would not run.
  fMetrics = metrics.release();
  fMetricsEx = metricsEx.release();
  fOwnsLayer = true;
}

TMetricsInstance::~TMetricsInstance() {
  // Borrowed metrics belong to their master and must not be deleted here.
  if (!fOwnsLayer) return;
  delete fMetrics;
  delete fMetricsEx;
}

void TFontMasters::GenerateMetrics(TVariationMetrics& aMetrics, TMetricsExtended& aMetricsEx) {
  ForceInterpolators();
  fInterpolator->Generate(aMetrics);
  fInterpolatorEx->Generate(aMetricsEx);
}

bool TFontMasters::HasVariableMetrics() { return GetMetricsInterpolator()->HasVariableMetrics(); }

void TFontMasters::ForceInterpolators() {
  // The pair is kept until InvalidateInstance. Both are prepared as locals and stored together, so
  // an exception during preparation leaves no half-ready interpolator behind.
  if (fInterpolator && fInterpolatorEx) return;
  RequireDefault("ForceInterpolators");
  auto metrics = std::make_unique<TFontMetricsInterpolator>(fVariationAxes, *this);
  auto metricsEx = std::make_unique<TFontMetricsExInterpolator>(fVariationAxes, *this);
  metrics->Prepare();
  metricsEx->Prepare();
  fInterpolator = std::move(metrics);
  fInterpolatorEx = std::move(metricsEx);
}

// The returned pointer is valid until the next InvalidateInstance, which many changes to the list
// trigger. Raises when the interpolators have to be built and there is no default master.
TFontMetricsInterpolator* TFontMasters::GetMetricsInterpolator() {
  ForceInterpolators();
  return fInterpolator.get();
}

TFontMetricsExInterpolator* TFontMasters::GetMetricsExInterpolator() {
  ForceInterpolators();
  return fInterpolatorEx.get();
}

void TFontMasters::InvalidateInstance() {
  fInterpolator.reset();
  fInterpolatorEx.reset();
}

void TFontMasters::NormalizeCaret() {
  for (const auto& m : fItems) m->NormalizeCaret();
}

TCombinedMasterProperties TFontMasters::CalcCombinedProperties() {
  TCombinedMasterProperties r;
  r.Init(fVariationAxes->Used());
  for (const auto& m : fItems) {
    if (!m->Selected()) continue;
    r.fName.Add(m->Name());
    for (int i = 0; i < fVariationAxes->Count(); ++i) {
      const TVariationAxis& axis = fVariationAxes->Items(i);
      // Coordinates hold values for axes in use alone, so they are addressed by location index and
      // not by the axis's position i in the full list.
      if (axis.axisUsed) r.AddAxisValue(axis.fLocationIndex, m->Coordinates().Get(axis.fLocationIndex));
    }
    r.fIncludeMetrics.Add(m->IsPrimary());
    r.fInterpolated.Add(!m->IsPrimary());
    // Intermediate masters contribute interpolated values, as their stored ones are not current.
    // This therefore needs a default master as soon as an intermediate one is selected.
    std::unique_ptr<TMetricsInstance> instance = MetricsNeeded(m.get());
    const TVariationMetrics& v = instance->Metrics();
    const TMetricsExtended& x = instance->MetricsEx();
    r.fTypoAscender.Add(v.f_hasc);
    r.fTypoDescender.Add(v.f_hdsc);
    r.fTypoLineGap.Add(v.f_hlgp);
    r.fWinAscent.Add(v.f_hcla);
    r.fWinDescent.Add(v.f_hcld);
    r.fVertTypoAscender.Add(v.f_vasc);
    r.fVertTypoDescender.Add(v.f_vdsc);
    r.fVertTypoLineGap.Add(v.f_vlgp);
    r.fxHeight.Add(v.f_xhgt);
    r.fCapHeight.Add(v.f_cpht);
    // Rise and run are merged as a single angle, because the two numbers describe the slope only
    // together.
    r.fCaretSlope.Add(CaretSlopeToItalicAngle(v.f_hcrs, v.f_hcrn));
    r.fCaretOffset.Add(v.f_hcof);
    r.fVertCaretSlope.Add(CaretSlopeToItalicAngle(v.f_vcrs, v.f_vcrn));
    r.fVertCaretOffset.Add(v.f_vcof);
    r.fSubscriptXSize.Add(v.f_sbxs);
    r.fSubscriptYSize.Add(v.f_sbys);
    r.fSubscriptXOffset.Add(v.f_sbxo);
    r.fSubscriptYOffset.Add(v.f_sbyo);
    r.fSuperscriptXSize.Add(v.f_spxs);
    r.fSuperscriptYSize.Add(v.f_spys);
    r.fSuperscriptXOffset.Add(v.f_spxo);
    r.fSuperscriptYOffset.Add(v.f_spyo);
    r.fStrikeoutSize.Add(v.f_strs);
    r.fStrikeoutPosition.Add(v.f_stro);
    r.fUnderlineThickness.Add(v.f_unds);
    r.fUnderlinePosition.Add(v.f_undo);
    for (int g = 0; g < 10; ++g) r.fGaspRange[static_cast<size_t>(g)].Add(v.GetGasp(g));
    r.fAscender.Add(x.fAscender);
    r.fDescender.Add(x.fDescender);
    r.fLineGap.Add(x.fLineGap);
    r.fItalicAngle.Add(x.fItalicAngle);
    if (m->IsPrimary()) r.fNote.Add(m->Note());
  }
  return r;
}

void TFontMasters::SaveToProjectStream(TStream& aStream) const {
  // The whole list is written to memory first, so an exception in one record leaves the target
  // stream without a partial list.
  TMemoryStream s;
  WriteInteger(s, kProjectVersion);
  WriteInteger(s, Count());
  for (const auto& m : fItems) m->SaveToProjectStream(s);
  s.SaveToStream(aStream);
}

void TFontMasters::LoadFromProjectStream(TStream& aStream) {
  // Read as unsigned, so a negative version turns into a huge number and fails the same check.
  const uint32_t version = ReadCardinal(aStream);
  if (version > static_cast<uint32_t>(kProjectVersion))
    throw EReadException(Format("Unknown master list version %d", {int64_t{version}}));
  // The count is checked against the remaining bytes before memory is reserved for it. The product
  // is taken in 64 bits: 268435456 * 16 is 2^32, which would wrap to 0 in 32 bits and pass.
  const uint32_t count = ReadCardinal(aStream);
  // Name count, type, tuple count and the four fixed fields at the least.
  aStream.CheckRemaining(int64_t{count} * 16);
  // Loading a record flagged as default already points fDefaultMaster at a master in the temporary
  // list. If a later record fails, that list is destroyed, so the old pointer has to be restored.
  TFontMaster* const oldDefault = fDefaultMaster;
  std::vector<std::unique_ptr<TFontMaster>> read;
  read.reserve(count);
  try {
    for (uint32_t i = 0; i < count; ++i) {
      read.push_back(NewMaster());
      read.back()->LoadFromProjectStream(aStream, static_cast<int32_t>(version));
    }
  } catch (...) {
    fDefaultMaster = oldDefault;
    throw;
  }
  // The masters read are added after those already present; the list is not cleared first.
  for (auto& m : read) fItems.push_back(std::move(m));
  if (!fDefaultMaster && !fItems.empty()) {
    TFontMaster* chosen = fItems.front().get();
    for (const auto& m : fItems)
      if (m->IsPrimary()) {
        chosen = m.get();
        break;
      }
    // The type is set directly because ForcePrimary would interpolate, which needs the default
    // that is just being chosen. The master keeps the metric values it holds.
    chosen->SetLayerType(TLayerType::ltPrimaryMaster);
    fDefaultMaster = chosen;
  }
  RebuildIds();
  InvalidateInstance();
}

void TFontMasters::SaveToUndoStreamAxis(TStream& aStream) const {
  TMemoryStream s;
  // Only the tuples are stored, without a count or names, so the stream must be read back with the
  // same number of masters in the same order.
  for (const auto& m : fItems) m->Tuple().SaveToStreamEx2(s);
  s.SaveToStream(aStream);
}

void TFontMasters::LoadFromUndoStreamAxis(TStream& aStream) {
  // The tuples must fit the axes now in use, so the axis list has to be back in its matching state
  // before this call.
  const int used = fVariationAxes->Used();
  std::vector<TVarTuple> tuples(fItems.size());
  std::vector<TVarCoordinates> coordinates(fItems.size());
  for (size_t i = 0; i < fItems.size(); ++i) {
    tuples[i].LoadFromStreamEx2(aStream);
    for (double v : tuples[i].Items())
      if (!std::isfinite(v)) throw EReadException("Master location is not a finite number");
    if (tuples[i].Count() != used)
      throw EReadException(Format("Master location of %d values for %d axes", {tuples[i].Count(), used}));
    fVariationAxes->SetCoordinates(coordinates[i], tuples[i], false);
  }
  // Reached only after all tuples were read, checked and converted, so a damaged stream changes no
  // master.
  for (size_t i = 0; i < fItems.size(); ++i) {
    fItems[i]->Tuple().Assign(tuples[i]);
    fItems[i]->Coordinates().Assign(coordinates[i]);
  }
  InvalidateInstance();
}

}  // namespace vc
