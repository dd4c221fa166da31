/*
 * Caches, per outer and inner index, what the item variation store gives for value records and
 * anchors. The readers reach a shared cache through Current, which finds it only while a
 * TVariationRowScope for the same font is open on the thread. MasterRow and AnchorRows fill an
 * entry on its first request and return references into the maps afterwards. What depends on the
 * outer index alone, the master list or the location list, is kept apart so that rows of one
 * subtable work it out once.
 */
#include "layout/otlf_variation_rows.h"

#include <algorithm>

#include "fontdata/var_tuple.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/item_variation_store.h"
#include "variation/tuple_variations.h"

namespace vc {

namespace {

// Owned by the outermost scope on this thread, which alone sets and deletes it.
thread_local TVariationRows* tVariationRows = nullptr;

}  // namespace

int32_t TVariationRows::TMasterRow::DeltaAt(size_t aLayer, const TFontMaster* aMaster,
                                            const TItemVariationStore& aStore, int aOuter, int aInner) const {
  // The layer number is only a first guess. With row masters default, m1, m2, layer 1 holding m1
  // hits at once; if the record left m1 out and layer 1 holds m2, the search below finds
  // Deltas[2].
  if (aLayer < Masters.size() && Masters[aLayer] == aMaster) return Deltas[aLayer];
  for (size_t m = 0; m < Masters.size(); ++m)
    if (Masters[m] == aMaster) return Deltas[m];
  return aStore.GetDelta(aMaster->Tuple(), aOuter, aInner);
}

TVariationRows* TVariationRows::Current(const TFontContainer& aFont) {
  // The font check matters when scopes nest: an inner scope for another font creates nothing, so
  // its readers get null here rather than rows of the wrong font.
  return tVariationRows && tVariationRows->fFont == &aFont ? tVariationRows : nullptr;
}

const TVariationRows::TMasterRow& TVariationRows::MasterRow(TFontMasters& aMasters, const TItemVariationStore& aStore,
                                                            TFontMaster* aDefault, uint16_t aOuter, uint16_t aInner) {
  // Both maps hold lists that begin with the default master, so another default makes them stale.
  // Clearing them also ends the references MasterRow returned before. The anchor maps do not
  // involve masters and stay.
  if (aDefault != fDefault) {
    fSubtableMasters.clear();
    fMasterRows.clear();
    fDefault = aDefault;
  }
  // Rehashing an unordered_map does not move its elements, so references handed out earlier
  // survive later insertions.
  const auto [found, added] = fMasterRows.try_emplace(Key(aOuter, aInner));
  TMasterRow& row = found->second;
  if (!added) return row;
  const auto [subtable, first] = fSubtableMasters.try_emplace(aOuter);
  std::vector<TFontMaster*>& masters = subtable->second;
  if (first) {
    masters.assign(1, aDefault);
    TVarTupleRefs tuples;
    aStore.ApplicableTuples(aOuter, tuples);
    for (int t = 0; t < tuples.Count(); ++t) {
      TVarTuple tuple;
      tuple.Assign(*tuples.Items(t));
      TFontMaster* master = aMasters.ForceMaster(tuple, true);
      // Different tuples may lead to the same master; keeping the first one only gives each master
      // a single delta in the row.
      if (std::find(masters.begin(), masters.end(), master) == masters.end()) masters.push_back(master);
    }
  }
  row.Masters = masters;
  row.Deltas.resize(masters.size());
  for (size_t m = 0; m < masters.size(); ++m) row.Deltas[m] = aStore.GetDelta(masters[m]->Tuple(), aOuter, aInner);
  return row;
}

const TVariationRows::TAnchorRows& TVariationRows::AnchorRows(const TItemVariationStore& aStore, const bool aVaries[2],
                                                              const uint16_t aOuter[2], const uint16_t aInner[2]) {
  uint64_t key = 0;
  // The x row takes the low 32 bits and the y row the high 32. For x outer 1, inner 2 and y outer
  // 1, inner 3 the key is 0x0001000300010002.
  for (int axis = 0; axis < 2; ++axis)
    if (aVaries[axis]) key |= uint64_t{Key(aOuter[axis], aInner[axis])} << (32 * axis);
  // An absent axis leaves zero bits, just as a row 0/0 does, so the key alone cannot tell them
  // apart; a map per kind does.
  const size_t kind = aVaries[0] && aVaries[1] ? 2 : aVaries[0] ? 0 : 1;
  const auto [found, added] = fAnchorRows[kind].try_emplace(key);
  TAnchorRows& rows = found->second;
  if (!added) return rows;
  // The locations depend on the subtables alone: rows of the same
  // subtables share them.
  uint64_t subtables = 0;
  for (int axis = 0; axis < 2; ++axis)
    if (aVaries[axis]) subtables |= uint64_t{aOuter[axis]} << (32 * axis);
  const auto [known, first] = fAnchorLocations[kind].try_emplace(subtables);
  if (first) {
    TVarTupleRefs locations;
    // Both axes collect into the same list, x first, so a location shared by both subtables is
    // listed once.
    for (int axis = 0; axis < 2; ++axis)
      if (aVaries[axis]) aStore.ApplicableTuples(aOuter[axis], locations);
    known->second.reserve(static_cast<size_t>(locations.Count()));
    for (int i = 0; i < locations.Count(); ++i) known->second.push_back(locations.Items(i));
  }
  rows.Locations = known->second;
  const size_t count = rows.Locations.size();
  rows.X.reserve(count);
  rows.Y.reserve(count);
  for (const TVarTuple* location : rows.Locations) {
    // X and Y stay parallel to Locations, hence the 0 pushed for an axis that does not vary.
    rows.X.push_back(aVaries[0] ? aStore.GetDelta(*location, aOuter[0], aInner[0]) : 0);
    rows.Y.push_back(aVaries[1] ? aStore.GetDelta(*location, aOuter[1], aInner[1]) : 0);
  }
  return rows;
}

TVariationRowScope::TVariationRowScope(const TFontContainer& aFont) {
  // fOwner stays false here, so the destructor of an inner scope leaves the outer scope's rows
  // alone.
  if (tVariationRows) return;
  tVariationRows = new TVariationRows(aFont);
  fOwner = true;
}

TVariationRowScope::~TVariationRowScope() {
  if (!fOwner) return;
  delete tVariationRows;
  tVariationRows = nullptr;
}

}  // namespace vc
