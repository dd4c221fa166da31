#pragma once
// The small common base of the exporters that are not font files (UFO, glyph
// sources): an abort flag the exporter checks between its steps, the current
// activity and a progress event.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/utils_exceptions.h"

namespace vc {

// Activity text and progress in percent.
using TOnExportProgress = std::function<void(const std::string& aActivity, int32_t aProgress)>;

class TBaseExporter : public TObjectEx {
public:
  // Asks the running export to stop; the exporter checks fAbort. Any thread.
  void Abort() { fAbort = true; }
  bool AbortRequested() const { return fAbort.load(); }

  const TOnExportProgress& OnProgress() const { return fOnProgress; }
  void SetOnProgress(TOnExportProgress aEvent) { fOnProgress = std::move(aEvent); }
  const std::string& CurrentActivity() const { return fCurrentActivity; }

  // Stores the activity and reports it with aProgress.
  void SetActivity(const std::string& aActivity, int32_t aProgress);
  // Reports the current activity at aFrom + (aTo - aFrom) * aIndex / aCount,
  // rounded to the nearest integer (halves to even); nothing when aCount is
  // below 1.
  void SetActivityProgress(int32_t aFrom, int32_t aTo, int32_t aIndex, int32_t aCount);

protected:
  std::atomic<bool> fAbort{false};
  TOnExportProgress fOnProgress;
  std::string fCurrentActivity;
};

}  // namespace vc
