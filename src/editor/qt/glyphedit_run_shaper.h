#pragma once
// The shaping engine behind the glyph window's text run: each script
// segment shaped with the font's OpenType features and the program-wide
// feature-tag overrides, the run laid out as the editor shows it (several
// lines, no wrapping, horizontal, left justified) and moved by whole cells.

#include "editor/qt/glyphedit_painter.h"

namespace vc {

class TGlyphRunShaper : public IGlyphRunShaper {
public:
  // With a language: that language system of aScript; without one: the
  // font's default language system for the segment's script.
  void ApplyToRun(TGlyphRun& aRun, TScriptSegment& aSegment, TOpenTypeFeatureScript* aScript,
                  TOpenTypeFeatureLanguage* aLanguage, int32_t aAlternateIndex, bool aLayoutMode) override;
  // Without metrics, those of the run's first segment.
  void CalcPositions(TGlyphRun& aRun, const TRect& aRect, double aScale, const TPointF& aOrigin,
                     TVariationMetrics* aMetrics, TGlyphDrawMode aDrawMode) override;
  void Scroll(TGlyphRun& aRun, double aDX, double aDY) override;
};

// The one shaper the glyph windows share (it keeps no state).
IGlyphRunShaper& GlyphWindowRunShaper();

}  // namespace vc
