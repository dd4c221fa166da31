/*
 * Keeps the split parameters that one expansion pass records and the next one obeys. Records pile
 * up per path, segment and side; ComputeUnion thins them into the forced map, which lookups read
 * only after SetMode has switched to forced. Both passes must number the paths alike, or a lookup
 * finds nothing. The current schedule is a bare per-thread pointer, so it must be reset before its
 * context dies.
 */
#include "tools/stroke_expand_schedule.h"

#include <algorithm>
#include <cmath>

namespace vc {

namespace {

thread_local TStrokeScheduleContext* tCurrentStrokeSchedule = nullptr;

// 32-bit signed multiplication with wrap-around.
int32_t WrapMul(int32_t a, int32_t b) {
  // Signed overflow is undefined in C++, so the product is taken unsigned.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace

int32_t TStrokeScheduleKeyComparer::GetHashCode(const TStrokeScheduleKey& aValue) const {
  return WrapMul(aValue.PathIndex, 73856093) ^ WrapMul(aValue.SegmentIndex, 19349663) ^
         WrapMul(aValue.Side, 83492791);
}

void TStrokeScheduleContext::RecordSplit(int32_t aSegmentIndex, int32_t aSide, double aT) {
  if (fMode != TStrokeScheduleMode::smCollect) return;
  fCollected[TStrokeScheduleKey::Make(fCurrentPathIndex, aSegmentIndex, aSide)].push_back(aT);
}

std::vector<double> TStrokeScheduleContext::GetForcedSchedule(int32_t aSegmentIndex, int32_t aSide) const {
  if (fMode != TStrokeScheduleMode::smForced) return {};
  const auto it = fForced.find(TStrokeScheduleKey::Make(fCurrentPathIndex, aSegmentIndex, aSide));
  return it == fForced.end() ? std::vector<double>() : it->second;
}

void TStrokeScheduleContext::ComputeUnion(double aTolerance) {
  fForced.clear();
  for (const auto& [key, collected] : fCollected) {
    std::vector<double> values;
    for (double v : collected)
      if (!std::isnan(v)) values.push_back(v);
    if (values.empty()) continue;
    std::sort(values.begin(), values.end());
    // Each value is measured from the last one kept, not from its neighbour: with tolerance 0.01,
    // the values 0.5, 0.505 and 0.512 leave 0.5 and 0.512.
    std::vector<double> kept{values.front()};
    for (size_t i = 1; i < values.size(); ++i)
      if (values[i] - kept.back() > aTolerance) kept.push_back(values[i]);
    fForced[key] = std::move(kept);
  }
}

TStrokeScheduleContext* CurrentStrokeSchedule() { return tCurrentStrokeSchedule; }
void SetCurrentStrokeSchedule(TStrokeScheduleContext* aContext) { tCurrentStrokeSchedule = aContext; }

}  // namespace vc
