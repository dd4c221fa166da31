// The automatic OpenType glyph type of every glyph of a font, and the font's
// hand-offs to its feature set: usage flags and glyph deletion.

#include <string>
#include <utility>
#include <vector>

#include "fontdata/unicode_names.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "model/glyphcontainer.h"

namespace vc {

namespace {

bool IsBaseOrLigature(const TGlyphContainer& aGlyph) {
  const TGlyphOpenTypeType type = aGlyph.OTTypeUsed();
  return type == TGlyphOpenTypeType::gotBase || type == TGlyphOpenTypeType::gotLigature;
}

}  // namespace

void TFontContainer::InitOTTypeCalc(bool aRecalcOTType) {
  if (!aRecalcOTType) {
    for (TGlyphContainer* glyph : fItems) glyph->SetLigaCompCountCalc(0);
    return;
  }
  // The calculation marks typed glyphs with gsCalcOTClass, a state, which
  // lives inside an update bracket.
  BeginUpdate();
  BeginFastGlyphNameSearch();
  try {
    for (TGlyphContainer* glyph : fItems) {
      TGlyphContainer::TDecompositionType calc;
      if (glyph->CodePoints().Count() > 0) calc = TGlyphContainer::OTTypeOfDecomposition(glyph->CodePoints().Get(0));
      glyph->SetOTTypeCalc(calc.Type);
      glyph->SetLigaCompCountCalc(calc.Count);
      if (calc.Type != TGlyphOpenTypeType::gotUnassigned)
        glyph->DoStateChange({TGlyphContainerState::gsCalcOTClass}, {});
      else
        glyph->DoStateChange({}, {TGlyphContainerState::gsCalcOTClass});
    }
    // The glyphs still untyped, by the number of their name's parts, with
    // their names taken apart once.
    std::vector<std::vector<std::pair<TGlyphContainer*, TComplexGlyphName>>> byParts(256);
    for (TGlyphContainer* glyph : fItems) {
      if (glyph->States().Contains(TGlyphContainerState::gsCalcOTClass)) continue;
      TComplexGlyphName name(glyph->Name());
      const size_t parts = name.Ligatures().size();
      if (parts >= 1 && parts <= 255) byParts[parts].emplace_back(glyph, std::move(name));
    }
    for (size_t parts = 1; parts <= 255; ++parts) {
      for (const auto& [glyph, name] : byParts[parts]) {
        glyph->DoStateChange({TGlyphContainerState::gsCalcOTClass}, {});
        int32_t sum = 0;
        for (size_t j = 0; j < parts; ++j) {
          const auto index = static_cast<int32_t>(j);
          for (const std::string& candidate :
               {name.LigatureWithSuffix(index), name.LigatureWithoutSuffix(index), name.Ligatures()[j]}) {
            TGlyphContainer* part = nullptr;
            if (GlyphByNameEx(candidate, glyph, part) && part != glyph && IsBaseOrLigature(*part)) {
              sum += part->LigaCompCountUsed();
              break;
            }
          }
        }
        if (sum > 0) {
          glyph->SetOTTypeCalc(sum == 1 ? TGlyphOpenTypeType::gotBase : TGlyphOpenTypeType::gotLigature);
          glyph->SetLigaCompCountCalc(sum);
        }
      }
    }
  } catch (...) {
    EndFastGlyphNameSearch();
    EndUpdate(false);
    throw;
  }
  EndFastGlyphNameSearch();
  EndUpdate(false);
}

void TFontContainer::UpdateUsageFlags(bool aRecalcOTType) {
  fFeatureSet->MarkGlyphFlags(aRecalcOTType);
  UpdateGlyphMemberFlags();
}

void TFontContainer::PrepareForGlyphDeletion() { fFeatureSet->PrepareForGlyphDeletion(); }

}  // namespace vc
