#pragma once
// Drawing shaped text runs into images: every glyph entry of a laid-out
// run (TGlyphRun::CalcPositions) at its draw position, coloured by the
// preview colours, with the run's underline and strikethrough bars. The
// text previews, the proofing and the auto-spacing windows call these.
//
// A run has a time budget: once more than 200 entries are drawn and more
// than 1000 ms have passed since the drawing started, it stops; the result
// tells how many entries were handled. The milliseconds come from a clock,
// read at the start and after every entry, that tests may replace.

#include <QImage>

#include <cstdint>
#include <functional>

#include "outline/qt/direct_drawing.h"

namespace vc {

class TGlyphPositioning;
class TGlyphPositioningList;
class TGlyphRun;

// A millisecond tick count; only differences matter.
using TRunDrawingClock = std::function<int64_t()>;
// Replaces the clock of the run budget; an empty function restores the
// steady clock.
void SetRunDrawingClock(TRunDrawingClock aClock);

// The entry's layer placed at aData (DrawPlacedLayer); nothing for a line
// break, an entry without a layer, or while the layer's font is being
// changed.
void DrawPositionedGlyph(TOutlineCanvas& aCanvas, const TGlyphPositioning& aGlyph, TOutlineDrawOptions aOptions,
                         TOutlinePositionScaleTransformData aData);

// Draws the run at aScale (image pixels per font unit) into aBitmap: the
// background once (FillBackground), then every entry of every segment at
// its draw position with the advance as its metric width. Unless
// aColors.KeepFillColor, an entry's fill is HighlightColor when aHighlighted
// holds it (the same object), else with ColorMarks MarkColor for an entry
// acting as a mark and BaseColor for others, else TextColor. Returns the
// entries handled (line breaks count), 0 for an empty image. The options
// are the caller's copy: nothing changed here reaches the caller.
int32_t DrawGlyphRunOnBitmap(QImage& aBitmap, const TGlyphRun& aRun, const TGlyphPositioningList* aHighlighted,
                             double aScale, TOutlineDrawOptions aOptions, const TPreviewColors& aColors);

// DrawGlyphRunOnBitmap through a pooled image of aBitmap's size (aBitmap's
// pixels taken in first unless FillBackground), copied back into aBitmap.
int32_t DrawGlyphLinesOnBitmap(QImage& aBitmap, const TGlyphRun& aRun, const TGlyphPositioningList* aHighlighted,
                               double aScale, TOutlineDrawOptions aOptions, const TPreviewColors& aColors);

}  // namespace vc
