// Positional forms (initial, medial, final, isolated) per script: the
// presentation forms whose Unicode decomposition is of the position's
// type, and the names with the feature's tag as last suffix
// ("beh-ar.init").

#include "featurelang/builder/featurebuilder.h"

#include <algorithm>

#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"

namespace vc {

void TOpenTypeFeatureBuilder::AddIMF(uint32_t aTag) {
  const std::string text = OTTagBytes(aTag);
  TDecompositionType type = TDecompositionType::dtNone;
  if (aTag == MakeOTTag("isol"))
    type = TDecompositionType::dtIsolated;
  else if (text[0] == 'i')
    type = TDecompositionType::dtInitial;
  else if (text[0] == 'm')
    type = TDecompositionType::dtMedial;
  else if (text[0] == 'f')
    type = TDecompositionType::dtFinal;

  // Per glyph whose code point decomposes as the position's form, its base.
  std::vector<std::pair<int32_t, TGlyphContainer*>> forms;
  if (type != TDecompositionType::dtNone && UnicodeNames)
    for (int32_t k = 0; k < static_cast<int32_t>(fGlyphs.size()); ++k) {
      const int32_t codePoint = fGlyphs[static_cast<size_t>(k)].CodePoint;
      const TUnicodeMapping* entry = codePoint >= 0 ? UnicodeNames->GetUnicodeCodePointInfo(codePoint) : nullptr;
      if (!entry || entry->DecompositionType != type) continue;
      TGlyphContainer* base = nullptr;
      if (entry->DecompositionMapping1 > 0x20 && entry->DecompositionMapping2 <= 0)
        base = GlyphByCodePoint(entry->DecompositionMapping1);
      else if (entry->DecompositionMapping1 == 0x20 && entry->DecompositionMapping2 > 0x20)
        base = GlyphByCodePoint(entry->DecompositionMapping2);
      if (base) forms.emplace_back(k, base);
    }
  // The glyphs suffixed with the tag, in glyph order.
  std::vector<int32_t> suffixed;
  for (const TSuffixEntry& entry : GlyphsWithSuffix(TagText(aTag)))
    if (entry.Last) suffixed.push_back(entry.Glyph);

  const auto pass = [&](uint32_t aScript) {
    const auto passes = [&](int32_t aIndex) { return aIndex >= 0 && ScriptMatchesGroup(aScript, GlyphScript(aIndex)); };
    TAbstractFeatureSetLookup* lookup =
        CreateLookup(FeatureSet->LookupClassOfKind(lkGSUBSingle), OTTagBytes(aScript) + "_" + text);
    if (IsRightToLeftScript(aScript)) lookup->SetFlags(lfRightToLeft);
    TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
    // Both lists in glyph order, merged; a presentation form is not also
    // taken by its suffix.
    size_t f = 0, s = 0;
    while (f < forms.size() || s < suffixed.size()) {
      int32_t k = 0;
      TGlyphContainer* base = nullptr;
      if (s >= suffixed.size() || (f < forms.size() && forms[f].first <= suffixed[s])) {
        k = forms[f].first;
        base = forms[f].second;
        ++f;
        if (s < suffixed.size() && suffixed[s] == k) ++s;
      } else {
        k = suffixed[s++];
        TComplexGlyphName baseName = ParsedName(k);
        baseName.RemoveLastSuffix();
        base = GlyphByName(baseName.GlyphName());
      }
      TGlyphContainer* glyph = fGlyphs[static_cast<size_t>(k)].Glyph;
      if (base && base != glyph && passes(IndexOf(base)) && passes(k)) AppendRule(sub, {base}, glyph);
    }
    if (sub.ItemCount() == 0) {
      fItemIndexes.clear();
      FeatureSet->DeleteLookup(lookup);
      return;
    }
    lookup->SortItems();
    FeatureSet->AddLookupToFeature(aScript, aTag, lookup, false);
  };
  if (aTag == MakeOTTag("med2") || aTag == MakeOTTag("fin2") || aTag == MakeOTTag("fin3")) {
    pass(MakeOTTag("syrc"));
    return;
  }
  for (const uint32_t script : OwnScripts()) pass(script);
}

}  // namespace vc
