// The optical spacing run of the auto-metrics command.

#include "document/qt/optical_spacing_runner_qt.h"

#include "document/document_ui.h"
#include "model/fontcontainer.h"
#include "runtime/global_texts.h"
#include "tools/qt/auto_metrics_unit.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

bool TOpticalSpacingRunnerQt::Run(TFontContainer& aFont, TBaseLayerInstance* aLayerInstance, double aUpemPerc,
                                  double aFaultFactor1, int32_t aFigures, TCharMetricsObjectList& aList) {
  // Without a layer instance, or with one that has no layer, the default master is measured.
  TBaseLayer* layer = aLayerInstance && aLayerInstance->Layer() ? aLayerInstance->Layer()
                                                                : aFont.FontMasters().DefaultMaster();
  TOpticalMetrics engine(aFont, layer);
  engine.SetUpemPerc(aUpemPerc);
  engine.SetFaultFactor1(aFaultFactor1);
  engine.SetFigures(aFigures);
  TOpticalMetricsThread worker;
  // The worker gets plain pointers to the local engine and the caller's list, so RunWorker must
  // not return while the worker still runs. Results go straight into aList, which is why only the
  // status tells a complete list from a partial one.
  worker.OpticalMetrics = &engine;
  worker.vCharMetricsList = &aList;
  TActionStatus status;
  DocumentUI().RunWorker(status, worker, TranslateSnippet(GlobalTextGeneratingKerning), true);
  return status.StatusSucceeded();
}

}  // namespace vc
