#include "views/preview_layout.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <vector>

#include "fontdata/font_data_types_geometry.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "layout/shaping/otlf_shapingengine_segment.h"
#include "fontdata/opentype_script_tags.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/parallel_for.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace {

int Scaled(int aValue, int aPPI) { return static_cast<int>(std::lround(static_cast<double>(aValue) * aPPI / 96.0)); }

}  // namespace

TScriptLanguageInfo GetScriptLanguageInfo(TOpenTypeFeatureSet& aFeatureSet, int aScriptIndex,
                                          const std::string& aScriptText, const std::string& aLanguageText) {
  TScriptLanguageInfo info;
  if (aScriptIndex <= 0) return info;
  TOpenTypeFeatureScript* script = aFeatureSet.Scripts().FindByDisplayName(aScriptText);
  if (!script) return info;
  info.Script = script;
  if (aLanguageText.empty()) return info;
  TOpenTypeFeatureLanguage* language = script->DefaultLanguage();
  if (!language || language->DisplayName() != aLanguageText)
    language = script->Languages().FindByDisplayName(aLanguageText);
  info.Language = language;
  return info;
}

namespace {

// Whether a segment may draw from the run's random generator: 'rand'
// takes a random alternate, and so does every alternate lookup asked for
// alternate -1. Serially the draws follow the segments in order.
bool MayDrawRandom(TOpenTypeFeatureSet& aFeatureSet, int aAlternateIndex) {
  if (aAlternateIndex == -1) return true;
  const TOpenTypeFeatureTagRec rand(MakeOTTag('r', 'a', 'n', 'd'));
  return aFeatureSet.Features().FindByTag(rand) || aFeatureSet.VarFeatures().FindByTag(rand);
}

// Settles what shaping fills lazily on the font for aRun's layers, so that
// worker threads only read it: each glyph's flattened outline boxes (its
// side bearing, read when a glyph enters a segment) and the run's
// glyph-class flag. The glyphs are looked at on the threads (reading
// only); those whose boxes are due are measured on the calling thread (a
// composite's boxes measure its components). False when some glyph would
// need an interpolated layer for one of them: those are made on the
// glyph's shared interpolator, so such a run is shaped serially.
bool SettleForThreads(TGlyphRun& aRun) {
  TFontContainer* font = aRun.FontContainer();
  if (!font) return false;
  std::vector<TBaseLayer*> layers;
  for (int32_t s = 0; s < aRun.Count(); ++s) {
    TBaseLayer* layer = aRun.Items(s)->LayerInstance().Layer();
    if (!layer || !layer->Enabled()) return false;
    if (std::find(layers.begin(), layers.end(), layer) == layers.end()) layers.push_back(layer);
  }
  const std::vector<TGlyphContainer*>& glyphs = font->List();
  constexpr size_t kChunk = 512;
  const size_t chunks = (glyphs.size() + kChunk - 1) / kChunk;
  std::vector<std::vector<TGlyphLayerMaster*>> due(chunks);
  std::atomic<bool> ownLayers{true};
  ParallelForEachIndex(chunks, 1, SIZE_MAX, [&](size_t aChunk) {
    for (size_t g = aChunk * kChunk; g < std::min(glyphs.size(), (aChunk + 1) * kChunk); ++g) {
      const TGlyphLayers* stack = glyphs[g]->Layers();
      if (!stack || stack->Count() == 0) continue;
      for (TBaseLayer* layer : layers) {
        TGlyphLayerMaster* own = stack->FindByLayer(layer);
        if (!own) {
          ownLayers.store(false, std::memory_order_relaxed);
          return;
        }
        if (own->Outline().FlattenedBoxesDue()) due[aChunk].push_back(own);
      }
    }
  });
  if (!ownLayers.load()) return false;
  for (const std::vector<TGlyphLayerMaster*>& chunk : due)
    for (TGlyphLayerMaster* layer : chunk) layer->Metrics().IntValueLSB();
  aRun.FontHasGlyphClasses();
  return true;
}

}  // namespace

bool SettleRunForThreadedShaping(TOpenTypeFeatureSet& aFeatureSet, TGlyphRun& aRun, int aAlternateIndex) {
  if (aRun.Count() < 2 || aRun.Traced() || MayDrawRandom(aFeatureSet, aAlternateIndex)) return false;
  int64_t glyphs = 0;
  for (int32_t s = 0; s < aRun.Count(); ++s) glyphs += aRun.Items(s)->Count();
  const int64_t fontGlyphs = aRun.FontContainer() ? aRun.FontContainer()->Count() : 0;
  return glyphs >= std::max<int64_t>(kThreadedShapingGlyphs, fontGlyphs / 2) && SettleForThreads(aRun);
}

void ShapePreviewRun(TOpenTypeFeatureSet& aFeatureSet, TGlyphRun& aRun, const TScriptLanguageInfo& aInfo,
                     const TOpenTypeFeatureTagRecList* aTags, int aAlternateIndex, bool aLayoutMode,
                     size_t aMaxThreads) {
  // The preview's list holds the checked features: in layout mode a
  // default-on feature left out of it is switched off.
  TOpenTypeFeatureTagRecList off;
  if (aTags && aLayoutMode) {
    TOpenTypeFeatureTagRecList defaults;
    defaults.AddDefaultFeatures();
    for (const TOpenTypeFeatureTagRec& tag : defaults)
      if (!aTags->Contains(tag)) off.Add(tag);
  }
  const auto shape = [&](size_t aSegment) {
    TScriptSegment& segment = *aRun.Items(static_cast<int32_t>(aSegment));
    for (const TOpenTypeFeatureTagRec& tag : off) segment.FeatureTagsExclude().AddFeature(tag);
    TOpenTypeFeatureTagRecList copy;
    if (aTags) copy.Assign(*aTags);
    if (aInfo.IsSet())
      aFeatureSet.ApplyToRunSL(aInfo.Script, aInfo.Language, segment, copy, aAlternateIndex, aLayoutMode);
    else
      aFeatureSet.ApplyToRun(segment, copy, aAlternateIndex, aLayoutMode);
  };
  const size_t segments = static_cast<size_t>(aRun.Count());
  if (aMaxThreads <= 1 || !SettleRunForThreadedShaping(aFeatureSet, aRun, aAlternateIndex)) {
    for (size_t s = 0; s < segments; ++s) shape(s);
    return;
  }
  // Each segment's own error, so that the first one in text order passes on
  // as it would serially.
  std::vector<std::exception_ptr> errors(segments);
  ParallelForEachIndex(segments, 1, aMaxThreads, [&](size_t aSegment) {
    try {
      shape(aSegment);
    } catch (...) {
      errors[aSegment] = std::current_exception();
    }
  });
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

bool ApplyPreviewFeaturePreset(int aIndex, TOpenTypeFeatureTagRecList& aTags, bool aLayoutMode) {
  switch (aIndex) {
    case 1: aTags.Clear(); aTags.AddDefaultFeatures(); return true;
    case 2: aTags.Clear(); aTags.AddKernFeature(); return false;
    case 3: aTags.Clear(); return false;
    case 4: aTags.Clear(); aTags.AddAllKnownFeatures(); return false;
    default: return aLayoutMode;
  }
}

TPreviewMargins PreviewMargins(int aSize, int aPPI) {
  TPreviewMargins m{Scaled(4, aPPI), Scaled(3, aPPI)};
  if (aSize > 12) {
    const int extra = static_cast<int>(RoundToInt(aSize / 12.0));
    m.Horizontal += extra;
    m.Vertical += extra;
  }
  return m;
}

TPreviewScrollRange PreviewScrollRange(int aLines, int aLineHeight, int aBoxHeight, int aVerticalMargin) {
  TPreviewScrollRange r;
  const int visible = aLineHeight <= 0 ? 1 : (aBoxHeight - 2 * aVerticalMargin) / aLineHeight;
  if (aLineHeight > 0 && aLines > visible) {
    r.Min = 0;
    r.Max = (aLines - visible) * aLineHeight + aBoxHeight - 1;
    r.PageSize = aBoxHeight;
    r.SmallChange = aLineHeight;
    r.LargeChange = std::max(aBoxHeight, aLineHeight);
    r.Enabled = true;
  }
  return r;
}

}  // namespace vc
