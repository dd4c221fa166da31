#pragma once
// The arithmetic the text previews share (the main window's preview panel
// and the OpenType designer's): the script and language chosen in the two
// boxes, the picture's margins and its vertical scroll range.

#include <cstddef>
#include <cstdint>
#include <string>

#include "layout/otlf_featureset_helpers.h"

namespace vc {

class TGlyphRun;
class TOpenTypeFeatureSet;
class TOpenTypeFeatureTagRecList;

// The script and language chosen in the two boxes, looked up by display name
// in aFeatureSet: aScriptIndex 0 ("Auto") or a script the set lacks gives
// none; the language is the script's default language when its display name
// matches, else the language of that display name.
TScriptLanguageInfo GetScriptLanguageInfo(TOpenTypeFeatureSet& aFeatureSet, int aScriptIndex,
                                          const std::string& aScriptText, const std::string& aLanguageText);

// Shapes every segment of the prepared aRun with aFeatureSet: with script
// and language both set (aInfo.IsSet) in them, else in each segment's own
// script; each segment gets its own copy of aTags (none: no features), the
// alternate index and the layout mode. In layout mode aTags is the list of
// checked features: the default-on features it leaves out are switched off
// (added to each segment's excluded features). Shaping errors pass on.
//
// A page of text (two segments or more, with at least kThreadedShapingGlyphs
// glyphs and half as many as the font has: what the threads save must
// outweigh looking at every glyph of the font first) is shaped on up to
// aMaxThreads worker threads, segment by segment:
// each segment is independent of the others and written by one thread
// only, so the glyphs, positions and links are those of the serial run.
// The run stays serial when it is traced (the trace numbers its nodes in
// order), when a segment may draw from the run's random generator (a
// 'rand' feature in the set, or aAlternateIndex -1), or when some glyph has
// no layer of its own for a segment's layer (the interpolated layers are
// made on the glyph's shared interpolator). Before the threads start, the
// calling thread settles what shaping reads lazily of the font: every
// glyph's outline boxes at the segments' layers and the run's glyph-class
// flag. Of several failing segments, the error of the first passes on.
inline constexpr int32_t kThreadedShapingGlyphs = 1024;
// Whether ShapePreviewRun shapes the prepared aRun on threads (the rules
// above); when it does, what the threads read lazily is settled first.
bool SettleRunForThreadedShaping(TOpenTypeFeatureSet& aFeatureSet, TGlyphRun& aRun, int aAlternateIndex);
void ShapePreviewRun(TOpenTypeFeatureSet& aFeatureSet, TGlyphRun& aRun, const TScriptLanguageInfo& aInfo,
                     const TOpenTypeFeatureTagRecList* aTags, int aAlternateIndex, bool aLayoutMode,
                     size_t aMaxThreads = SIZE_MAX);

// The preview's feature presets, as its feature box lists them: 0 Custom
// (aTags kept), 1 Default (the default-on features, shaped in layout
// mode), 2 Kerning, 3 None, 4 All. Sets aTags for the preset and returns
// whether it shapes in layout mode; an index outside 1 ... 4 keeps aTags
// and answers aLayoutMode.
bool ApplyPreviewFeaturePreset(int aIndex, TOpenTypeFeatureTagRecList& aTags, bool aLayoutMode);

// The picture's margins at aPPI: 4 and 3 px at 96 dpi, each plus
// size / 12 rounded (halves to even) above size 12.
struct TPreviewMargins {
  int Horizontal = 0;
  int Vertical = 0;
};
TPreviewMargins PreviewMargins(int aSize, int aPPI);

// The scroll bar for aLines lines of aLineHeight px in a box aBoxHeight px
// high: Min, Max (the last unit), page, small and large change; 0, 1, 1, 1, 1
// (disabled) when everything fits. A line height of 0 or less shows one
// line.
struct TPreviewScrollRange {
  int Min = 0;
  int Max = 1;
  int PageSize = 1;
  int SmallChange = 1;
  int LargeChange = 1;
  bool Enabled = false;
};
TPreviewScrollRange PreviewScrollRange(int aLines, int aLineHeight, int aBoxHeight, int aVerticalMargin);

}  // namespace vc
