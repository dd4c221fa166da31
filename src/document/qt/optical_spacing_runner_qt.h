#pragma once
// The optical spacing of the auto-metrics command in the Qt program: the
// optical metrics engine for the font and the shown layer, its spacing run
// under the document host's progress window ("Generating kerning"). The
// program installs one at start-up (InstallOpticalSpacingRunner).

#include "document/font_actions_metrics.h"

namespace vc {

class TOpticalSpacingRunnerQt final : public IOpticalSpacingRunner {
public:
  // True only for a run that completed; a cancelled or failed run leaves
  // aList as far as it got.
  bool Run(TFontContainer& aFont, TBaseLayerInstance* aLayerInstance, double aUpemPerc, double aFaultFactor1,
           int32_t aFigures, TCharMetricsObjectList& aList) override;
};

}  // namespace vc
