/*
 * Passes each step of laying out a text run on to the run or its font. The painter shapes segment
 * by segment through ApplyToRun, then has CalcPositions place the glyphs and Scroll shift them.
 * Nothing is kept between calls, so one static instance can serve all callers.
 */
#include "editor/qt/glyphedit_run_shaper.h"

#include "fontdata/reference_data.h"
#include "layout/otlf_featureset.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "variation/variation_metrics.h"

namespace vc {

void TGlyphRunShaper::ApplyToRun(TGlyphRun& aRun, TScriptSegment& aSegment, TOpenTypeFeatureScript* aScript,
                                 TOpenTypeFeatureLanguage* aLanguage, int32_t aAlternateIndex, bool aLayoutMode) {
  TFontContainer* font = aRun.FontContainer();
  if (!font) return;
  // The overrides are copied: shaping may change the list it is given.
  TOpenTypeFeatureTagRecList tags;
  if (dmGlobalNon) tags.Assign(dmGlobalNon->FeatureTags());
  // Both are needed: a script without a language goes unused, and the segment is shaped by the
  // other call.
  if (aScript && aLanguage)
    font->FeatureSet().ApplyToRunSL(aScript, aLanguage, aSegment, tags, aAlternateIndex, aLayoutMode);
  else
    font->FeatureSet().ApplyToRun(aSegment, tags, aAlternateIndex, aLayoutMode);
}

void TGlyphRunShaper::CalcPositions(TGlyphRun& aRun, const TRect& aRect, double aScale, const TPointF& aOrigin,
                                    TVariationMetrics* aMetrics, TGlyphDrawMode aDrawMode) {
  if (!aMetrics) {
    // An empty run, or a first segment without a metrics instance, returns here with its positions
    // not calculated.
    if (aRun.Count() == 0 || !aRun.Items(0)->MetricsInstance()) return;
    aMetrics = &aRun.Items(0)->MetricsInstance()->Metrics();
  }
  aRun.CalcPositions(aRect, aScale, aOrigin, false, false, TWritingMode::wmHorizontalTB, *aMetrics, false, true,
                     aDrawMode);
}

void TGlyphRunShaper::Scroll(TGlyphRun& aRun, double aDX, double aDY) { aRun.Scroll(aDX, aDY); }

IGlyphRunShaper& GlyphWindowRunShaper() {
  static TGlyphRunShaper shaper;
  return shaper;
}

}  // namespace vc
