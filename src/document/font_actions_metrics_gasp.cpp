// Master metrics calculation and the gasp-range action.

#include "document/font_actions_metrics_gasp.h"

#include <array>
#include <memory>
#include <vector>

#include "fontdata/font_data_types_records.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/gasp_ranges.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/fontvariationmetrics.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Keeps the masters in list order, which is what ties recorded values to their owners: the code
// here writes no master count or identity beside them, so saving and loading must walk the same
// masters in the same order.
std::vector<TFontMaster*> PrimaryMasters(TFontContainer& aFont) {
  std::vector<TFontMaster*> result;
  TFontMasters& masters = aFont.FontMasters();
  for (int32_t i = 0; i < masters.Count(); ++i)
    if (masters[i].IsPrimary()) result.push_back(&masters[i]);
  return result;
}

// Slots per master, both in memory and in the gasp record. The range list may be longer, so
// FixLastRange and the reordering in SetRangeLimit test positions against this.
constexpr int kSlots = TGaspRanges::kMetricRanges;

}  // namespace

// ---- TActionFontMastersCalc -------------------------------------------------

std::string TActionFontMastersCalc::GetName() const { return "Calculate " + CalcPropertyToString(fCalcProperty); }

// Records both metrics objects of every primary master whichever group is calculated, so undo
// needs no knowledge of fCalcProperty.
void TActionFontMastersCalc::PerformFont(TStream& aStream) {
  for (TFontMaster* master : PrimaryMasters(*fFontContainer)) {
    master->Metrics().SaveToProjectStream(aStream);
    master->MetricsEx().SaveToProjectStream(aStream);
  }
  switch (fCalcProperty) {
    case TCalcProperty::cpMetricsHorizontal: fFontContainer->PerformMetricsHorizontal(); break;
    case TCalcProperty::cpMetricsCapx: fFontContainer->PerformMetricsCapx(); break;
    case TCalcProperty::cpMetricsAdditional: fFontContainer->AutoCalcAdditionalMetrics(); break;
  }
  fFontContainer->FontMasters().InvalidateInstance();
  fFontContainer->FontSettingsChanged();
}

void TActionFontMastersCalc::UndoFont(TStream& aIn, TStream& aOut) {
  const std::vector<TFontMaster*> masters = PrimaryMasters(*fFontContainer);
  // Read everything first: a short record changes nothing.
  std::vector<std::unique_ptr<TVariationMetricsPrimary>> metrics;
  // Entry i of both vectors belongs to masters[i].
  std::vector<std::unique_ptr<TVariationMetricsExPrimary>> extended;
  for (TFontMaster* master : masters) {
    metrics.push_back(std::make_unique<TVariationMetricsPrimary>(master));
    extended.push_back(std::make_unique<TVariationMetricsExPrimary>(master));
    // Same interleaving as in PerformFont; another order would read one kind of record as the
    // other.
    metrics.back()->LoadFromProjectStream(aIn);
    extended.back()->LoadFromProjectStream(aIn);
  }
  for (size_t i = 0; i < masters.size(); ++i) {
    // The current values go out before Assign overwrites them, giving aOut the layout aIn had, so
    // the opposite replay can use this method too.
    masters[i]->Metrics().SaveToProjectStream(aOut);
    masters[i]->MetricsEx().SaveToProjectStream(aOut);
    masters[i]->Metrics().Assign(*metrics[i]);
    masters[i]->MetricsEx().Assign(*extended[i]);
  }
  fFontContainer->FontMasters().InvalidateInstance();
  fFontContainer->FontSettingsChanged();
}

// ---- TActionFontMastersGaspRange --------------------------------------------

bool TActionFontMastersGaspRange::Perform() {
  // Only raChange reads fRangeIndex, so the other actions pass with any value. With three ranges,
  // raChange accepts 0 to 2.
  return fRangeAction != TRangeAction::raChange ||
         (fRangeIndex >= 0 && fRangeIndex < fFontContainer->GaspRanges().Count());
}

void TActionFontMastersGaspRange::SaveGaspState(TStream& aStream) {
  fFontContainer->GaspRanges().SaveToStream(aStream);
  // All slots are written, even those past the last range, so this part's size depends only on the
  // number of primary masters.
  for (TFontMaster* master : PrimaryMasters(*fFontContainer))
    for (int k = 0; k < kSlots; ++k) WriteInt32(aStream, master->Metrics().GetGasp(k));
}

void TActionFontMastersGaspRange::LoadGaspState(TStream& aStream) {
  TGaspRanges ranges;
  ranges.LoadFromStream(aStream);
  const std::vector<TFontMaster*> masters = PrimaryMasters(*fFontContainer);
  // The number of values to read comes from the masters present now, which must be as many as when
  // the record was written.
  std::vector<std::array<int32_t, kSlots>> slots(masters.size());
  for (auto& values : slots)
    for (int32_t& v : values) v = ReadInt32(aStream);
  fFontContainer->GaspRanges().Assign(ranges);
  for (size_t i = 0; i < masters.size(); ++i)
    for (int k = 0; k < kSlots; ++k) masters[i]->Metrics().SetGasp(k, slots[i][static_cast<size_t>(k)]);
}

void TActionFontMastersGaspRange::FixLastRange() {
  TGaspRanges& ranges = fFontContainer->GaspRanges();
  // Without ranges, last would be -1.
  if (ranges.Count() == 0) return;
  const int32_t last = ranges.Count() - 1;
  ranges[last].RangeMaxPPEM = 0xFFFF;
  if (last < kSlots)
    for (TFontMaster* master : PrimaryMasters(*fFontContainer)) master->Metrics().SetGasp(last, 0xFFFF);
}

void TActionFontMastersGaspRange::SetRangeLimit(int32_t aIndex, int32_t aValue, bool aForAll) {
  TGaspRanges& ranges = fFontContainer->GaspRanges();
  TFontMasters& masters = fFontContainer->FontMasters();
  const std::vector<TFontMaster*> primary = PrimaryMasters(*fFontContainer);
  // The list's own limit goes with the default master: changing only another selected master
  // alters that master's slot and leaves the list as it is.
  if (aForAll || (masters.DefaultMaster() && masters.DefaultMaster()->Selected()))
    ranges[aIndex].RangeMaxPPEM = aValue;
  for (TFontMaster* master : primary)
    if (aForAll || master->Selected()) master->Metrics().SetGasp(aIndex, aValue);
  ranges.SortRangesByLimit();
  for (TFontMaster* master : primary) {
    // A copy is needed because the loop below writes slots that later positions still have to
    // read.
    std::array<int32_t, kSlots> former{};
    for (int k = 0; k < kSlots; ++k) former[static_cast<size_t>(k)] = master->Metrics().GetGasp(k);
    for (int p = 0; p < kSlots && p < ranges.Count(); ++p) {
      // Index is used as the range's position before the sort. Adding 12 to 8, 17, 65535 gives
      // slots 8, 17, 65535, 12; the sorted positions then read from 0, 3, 1, 2 and become 8, 12,
      // 17, 65535.
      const int32_t from = ranges[p].Index;
      master->Metrics().SetGasp(p, from < kSlots ? former[static_cast<size_t>(from)] : 0);
    }
  }
}

void TActionFontMastersGaspRange::AddNewRange() {
  TGaspRanges& ranges = fFontContainer->GaspRanges();
  ranges.ClearSelection();
  ranges.AddGaspRange(fRangeMaxPPEM, fRangeGaspBehavior)->Selected = true;
  // The new range is still the last one here; the sort inside moves it to its place.
  SetRangeLimit(ranges.Count() - 1, fRangeMaxPPEM, true);
}

void TActionFontMastersGaspRange::ChangeRange() {
  // Must precede SetRangeLimit, whose sort can put another range at fRangeIndex.
  fFontContainer->GaspRanges()[fRangeIndex].RangeGaspBehavior = fRangeGaspBehavior;
  SetRangeLimit(fRangeIndex, fRangeMaxPPEM, false);
  // The sort may have changed which range is last. Lowering the 65535 of 8, 17, 65535 to 12 for
  // every master gives 8, 12, 17, and this turns 17 into 65535.
  FixLastRange();
}

void TActionFontMastersGaspRange::DeleteRange(int32_t aIndex) {
  fFontContainer->GaspRanges().Delete(aIndex);
  // Runs upwards so that each slot is read before it is overwritten.
  for (TFontMaster* master : PrimaryMasters(*fFontContainer))
    for (int k = aIndex; k < kSlots - 1; ++k) master->Metrics().SetGasp(k, master->Metrics().GetGasp(k + 1));
}

void TActionFontMastersGaspRange::DeleteSelectedRanges() {
  TGaspRanges& ranges = fFontContainer->GaspRanges();
  // From the end down, so a deletion does not shift the positions still to be visited.
  for (int32_t p = ranges.Count() - 1; p >= 0; --p)
    if (ranges[p].Selected) DeleteRange(p);
  FixLastRange();
}

void TActionFontMastersGaspRange::GenerateRanges() {
  // Old ranges go first, so UpdateGasp starts from an empty list.
  fFontContainer->GaspRanges().Clear();
  fFontContainer->UpdateGasp();
}

void TActionFontMastersGaspRange::PerformFont(TStream& aStream) {
  SaveGaspState(aStream);
  switch (fRangeAction) {
    case TRangeAction::raAdd: AddNewRange(); break;
    case TRangeAction::raDelete: DeleteSelectedRanges(); break;
    case TRangeAction::raChange: ChangeRange(); break;
    case TRangeAction::raGenerate: GenerateRanges(); break;
  }
  fFontContainer->FontMasters().InvalidateInstance();
  fFontContainer->FontSettingsChanged();
}

void TActionFontMastersGaspRange::UndoFont(TStream& aIn, TStream& aOut) {
  // Must come before LoadGaspState, which overwrites the state being saved.
  SaveGaspState(aOut);
  LoadGaspState(aIn);
  fFontContainer->GaspRanges().ClearSelection();
  fFontContainer->FontMasters().InvalidateInstance();
  fFontContainer->FontSettingsChanged();
}

}  // namespace vc
