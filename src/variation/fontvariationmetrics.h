#pragma once
// The concrete metric layers: the font-wide metrics (TVariationMetrics) and
// the extended metrics (TMetricsExtended) bound either to a fixed location of
// their own (the Interpolated classes, which own a copy of the tuple they
// were made with) or to a master (the Primary classes, which answer the
// master's location each time, so moving the master moves them).

#include <memory>

#include "variation/variation_metrics.h"

namespace vc {

class TFontMaster;

// The metrics of a master: their location is the master's (not owned).
class TVariationMetricsPrimary : public TVariationMetrics {
public:
  explicit TVariationMetricsPrimary(TFontMaster* aMaster) : fMaster(aMaster) {}

  TVarTuple* GetTuple() const override;
  TLayerType GetLayerType() const override { return TLayerType::ltPrimaryMaster; }
  TFontMaster* Master() const { return fMaster; }

private:
  TFontMaster* fMaster;
};

class TVariationMetricsExPrimary : public TMetricsExtended {
public:
  explicit TVariationMetricsExPrimary(TFontMaster* aMaster) : fMaster(aMaster) {}

  TVarTuple* GetTuple() const override;
  TLayerType GetLayerType() const override { return TLayerType::ltPrimaryMaster; }
  TFontMaster* Master() const { return fMaster; }

private:
  TFontMaster* fMaster;
};

class TVariationMetricsInterpolated : public TVariationMetrics {
public:
  // Keeps a copy of aTuple: later changes of the caller's tuple do not reach it.
  explicit TVariationMetricsInterpolated(const TVarTuple& aTuple);

  TVarTuple* GetTuple() const override { return fTuple.get(); }
  TLayerType GetLayerType() const override { return TLayerType::ltInterpolated; }

private:
  std::unique_ptr<TVarTuple> fTuple;
};

class TVariationMetricsExInterpolated : public TMetricsExtended {
public:
  explicit TVariationMetricsExInterpolated(const TVarTuple& aTuple);

  TVarTuple* GetTuple() const override { return fTuple.get(); }
  TLayerType GetLayerType() const override { return TLayerType::ltInterpolated; }

private:
  std::unique_ptr<TVarTuple> fTuple;
};

}  // namespace vc
