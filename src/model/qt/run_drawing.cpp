/*
 * Draws a laid-out text run into an image, segment by segment and entry by entry, and stops early
 * when it takes too long. One set of options and one transform are carried through the loops: a
 * segment sets the bars and the location, an entry sets the advance, the colour and the origin.
 * The run must have its positions calculated beforehand, since they are only read here. The clock
 * that measures the time is shared by the whole process and guarded by a lock, and each drawing
 * works with its own copy.
 */
#include "model/qt/run_drawing.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "model/qt/layer_drawing.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/qt/bitmap_pool.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Entries drawn before the time budget is looked at, and the budget.
constexpr int32_t kBudgetEntries = 200;
constexpr int64_t kBudgetMilliseconds = 1000;

// Lock and clock are function-local statics, built on first use, so they also work when called
// while other globals are being initialised.
std::mutex& ClockLock() {
  static std::mutex lock;
  return lock;
}

// To be touched only while ClockLock is held.
TRunDrawingClock& ClockSlot() {
  static TRunDrawingClock clock;
  return clock;
}

// Returns a copy, so the lock is not held while the clock is read and a drawing keeps one clock
// from start to end, even if SetRunDrawingClock is called meanwhile.
TRunDrawingClock CurrentClock() {
  std::lock_guard<std::mutex> guard(ClockLock());
  if (ClockSlot()) return ClockSlot();
  return [] {
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
  };
}

// Compares addresses, so an equal entry from another run does not count. A null list highlights
// nothing.
bool Highlighted(const TGlyphPositioningList* aList, const TGlyphPositioning* aGlyph) {
  return aList && std::find(aList->begin(), aList->end(), aGlyph) != aList->end();
}

}  // namespace

void SetRunDrawingClock(TRunDrawingClock aClock) {
  std::lock_guard<std::mutex> guard(ClockLock());
  ClockSlot() = std::move(aClock);
}

void DrawPositionedGlyph(TOutlineCanvas& aCanvas, const TGlyphPositioning& aGlyph, TOutlineDrawOptions aOptions,
                         TOutlinePositionScaleTransformData aData) {
  if (aGlyph.IsNewLine()) return;
  TLayerInstance* instance = aGlyph.InstanceObject();
  TGlyphLayerNew* layer = instance ? instance->Layer() : nullptr;
  if (!layer) return;
  DrawPlacedLayer(*layer, aCanvas, aOptions, aData);
}

int32_t DrawGlyphRunOnBitmap(QImage& aBitmap, const TGlyphRun& aRun, const TGlyphPositioningList* aHighlighted,
                             double aScale, TOutlineDrawOptions aOptions, const TPreviewColors& aColors) {
  if (aBitmap.width() < 1 || aBitmap.height() < 1) return 0;
  const TRunDrawingClock clock = CurrentClock();
  const int64_t start = clock();
  TOutlineCanvas canvas(aBitmap);
  TSceneBracket scene(canvas);
  if (!scene.Ok()) return 0;
  DrawCanvasBackground(canvas, aOptions);
  // The background is painted once for the whole run; left on, each glyph would paint over the
  // ones before it.
  aOptions.FillBackground = false;
  TOutlinePositionScaleTransformData data = DefaultOutlinePosition;
  data.Scale = aScale;
  int32_t count = 0;
  for (int32_t s = 0; s < aRun.Count(); ++s) {
    const TScriptSegment& segment = *aRun.Items(s);
    if (const TMetricsInstance* metrics = segment.MetricsInstance()) {
      const TVariationMetrics& m = metrics->Metrics();
      if (aRun.fUnderline) {
        aOptions.ShowUnderline = true;
        aOptions.UnderlineThickness = m.f_unds;
        aOptions.UnderlinePosition = m.f_undo;
      }
      if (aRun.fStrikeThrough) {
        aOptions.ShowStrikethrough = true;
        aOptions.StrikethroughSize = m.f_strs;
        aOptions.StrikethroughPosition = m.f_stro;
      }
    }
    // Colour layers are drawn at this location, as DrawOnBitmap keeps a Layer that is already set.
    data.Layer = segment.LayerInstance().Layer();
    for (int32_t i = 0; i < segment.Count(); ++i) {
      const TGlyphPositioning& glyph = *segment.Items(i);
      // An entry whose cell lies more than two cells away from the image
      // draws nothing there (a long run shows only its first lines); a
      // cell without height (no line metrics) is always drawn.
      const double reach = 2 * std::max<double>(glyph.fLineHeight, glyph.fBottom - glyph.fTop);
      // For a cell from 1000 to 1100 with line height 100, reach is 200. An image 700 high skips
      // it, as 800 > 700; one 850 high still draws it.
      const bool away = reach > 0 && (glyph.fBottom + reach < 0 || glyph.fTop - reach > aBitmap.height() ||
                                      glyph.fRight + reach < 0 || glyph.fLeft - reach > aBitmap.width());
      if (!away) {
        aOptions.AdvanceWidth = glyph.AdvanceWidth() + glyph.fXAdvance;
        if (!aColors.KeepFillColor) {
          if (Highlighted(aHighlighted, &glyph)) aOptions.FillColor = aColors.HighlightColor;
          else if (aColors.ColorMarks) aOptions.FillColor = glyph.ActsAsMark() ? aColors.MarkColor : aColors.BaseColor;
          else aOptions.FillColor = aColors.TextColor;
        }
        data.Origin = glyph.GetGlyphDrawPos();
        DrawPositionedGlyph(canvas, glyph, aOptions, data);
      }
      // Entries skipped as too far away count as well, so the result is a position in the run and
      // not the number of glyphs painted.
      ++count;
      // The clock is read after every entry, so the budget sees the time
      // the drawing really took.
      const int64_t elapsed = clock() - start;
      // Both limits must be passed: a run of 200 entries or fewer is never cut short, however
      // slow, and a longer one stops after entry 201 at the earliest.
      if (count > kBudgetEntries && elapsed > kBudgetMilliseconds) return count;
    }
  }
  return count;
}

int32_t DrawGlyphLinesOnBitmap(QImage& aBitmap, const TGlyphRun& aRun, const TGlyphPositioningList* aHighlighted,
                               double aScale, TOutlineDrawOptions aOptions, const TPreviewColors& aColors) {
  if (aBitmap.width() == 0 || aBitmap.height() == 0) return 0;
  TPooledBitmap pooled(BitmapPool(), aBitmap.width(), aBitmap.height());
  QImage& image = pooled.Image();
  if (!aOptions.FillBackground) CopyBitmapPixels(aBitmap, image, true);
  const int32_t count = DrawGlyphRunOnBitmap(image, aRun, aHighlighted, aScale, aOptions, aColors);
  // Copied back even when the budget ended the run early, so the part drawn so far appears.
  CopyBitmapPixels(image, aBitmap, true);
  return count;
}

}  // namespace vc
