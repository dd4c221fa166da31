#include "variation/fontvariationmetrics.h"

namespace vc {

TVariationMetricsInterpolated::TVariationMetricsInterpolated(const TVarTuple& aTuple)
    : fTuple(std::make_unique<TVarTuple>()) {
  fTuple->Assign(aTuple);
}

TVariationMetricsExInterpolated::TVariationMetricsExInterpolated(const TVarTuple& aTuple)
    : fTuple(std::make_unique<TVarTuple>()) {
  fTuple->Assign(aTuple);
}

}  // namespace vc
