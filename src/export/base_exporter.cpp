/*
 * Sends an exporter's progress to one event, keeping the activity text between calls.
 */
#include "export/base_exporter.h"

#include "fontdata/font_data_types_geometry.h"

namespace vc {

void TBaseExporter::SetActivity(const std::string& aActivity, int32_t aProgress) {
  fCurrentActivity = aActivity;
  if (fOnProgress) fOnProgress(fCurrentActivity, aProgress);
}

void TBaseExporter::SetActivityProgress(int32_t aFrom, int32_t aTo, int32_t aIndex, int32_t aCount) {
  if (aCount < 1 || !fOnProgress) return;
  // From 20 to 60, index 1 of 4 gives 30.
  const double value = aFrom + (double(aTo) - aFrom) * aIndex / aCount;
  fOnProgress(fCurrentActivity, static_cast<int32_t>(RoundToInt(value)));
}

}  // namespace vc
