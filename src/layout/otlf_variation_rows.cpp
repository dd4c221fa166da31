#include "layout/otlf_variation_rows.h"

#include <algorithm>

#include "fontdata/var_tuple.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/item_variation_store.h"
#include "variation/tuple_variations.h"

namespace vc {

namespace {

thread_local TVariationRows* tVariationRows = nullptr;

}  // namespace

int32_t TVariationRows::TMasterRow::DeltaAt(size_t aLayer, const TFontMaster* aMaster,
                                            const TItemVariationStore& aStore, int aOuter, int aInner) const {
  if (aLayer < Masters.size() && Masters[aLayer] == aMaster) return Deltas[aLayer];
  for (size_t m = 0; m < Masters.size(); ++m)
    if (Masters[m] == aMaster) return Deltas[m];
  return aStore.GetDelta(aMaster->Tuple(), aOuter, aInner);
}

TVariationRows* TVariationRows::Current(const TFontContainer& aFont) {
  return tVariationRows && tVariationRows->fFont == &aFont ? tVariationRows : nullptr;
}

const TVariationRows::TMasterRow& TVariationRows::MasterRow(TFontMasters& aMasters, const TItemVariationStore& aStore,
                                                            TFontMaster* aDefault, uint16_t aOuter, uint16_t aInner) {
  if (aDefault != fDefault) {
    fSubtableMasters.clear();
    fMasterRows.clear();
    fDefault = aDefault;
  }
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
      if (std::find(masters.begin(), masters.end(), master) == masters.end()) masters.push_back(master);
    }
  }
  row.Masters = masters;
  row.Deltas.resize(masters.size());
  for (size_t m = 0; m < masters.size(); ++m) row.Deltas[m] = aStore.GetDelta(masters[m]->Tuple(), aOuter, aInner);
  return row;
}

TVariationRowScope::TVariationRowScope(const TFontContainer& aFont) {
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
