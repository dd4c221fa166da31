/*
 * Supplies the locations of the metric layers; the code sits here because reading a master's tuple
 * needs the full TFontMaster type, which the header only declares ahead.
 */
#include "variation/fontvariationmetrics.h"

#include "variation/font_master.h"

namespace vc {

TVarTuple* TVariationMetricsPrimary::GetTuple() const { return fMaster->GetTuple(); }
TVarTuple* TVariationMetricsExPrimary::GetTuple() const { return fMaster->GetTuple(); }

TVariationMetricsInterpolated::TVariationMetricsInterpolated(const TVarTuple& aTuple)
    : fTuple(std::make_unique<TVarTuple>()) {
  fTuple->Assign(aTuple);
}

TVariationMetricsExInterpolated::TVariationMetricsExInterpolated(const TVarTuple& aTuple)
    : fTuple(std::make_unique<TVarTuple>()) {
  fTuple->Assign(aTuple);
}

}  // namespace vc
