#include "views/preview_layout.h"

#include <algorithm>
#include <cmath>

#include "fontdata/font_data_types_geometry.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"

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

void ShapePreviewRun(TOpenTypeFeatureSet& aFeatureSet, TGlyphRun& aRun, const TScriptLanguageInfo& aInfo,
                     const TOpenTypeFeatureTagRecList* aTags, int aAlternateIndex, bool aLayoutMode) {
  // The preview's list holds the checked features: in layout mode a
  // default-on feature left out of it is switched off.
  TOpenTypeFeatureTagRecList off;
  if (aTags && aLayoutMode) {
    TOpenTypeFeatureTagRecList defaults;
    defaults.AddDefaultFeatures();
    for (const TOpenTypeFeatureTagRec& tag : defaults)
      if (!aTags->Contains(tag)) off.Add(tag);
  }
  for (int32_t s = 0; s < aRun.Count(); ++s) {
    for (const TOpenTypeFeatureTagRec& tag : off) aRun.Items(s)->FeatureTagsExclude().AddFeature(tag);
    TOpenTypeFeatureTagRecList copy;
    if (aTags) copy.Assign(*aTags);
    if (aInfo.IsSet())
      aFeatureSet.ApplyToRunSL(aInfo.Script, aInfo.Language, *aRun.Items(s), copy, aAlternateIndex, aLayoutMode);
    else
      aFeatureSet.ApplyToRun(*aRun.Items(s), copy, aAlternateIndex, aLayoutMode);
  }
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
