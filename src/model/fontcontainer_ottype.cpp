// The automatic OpenType glyph type of every glyph of a font, and the font's
// hand-offs to its feature set: usage flags and glyph deletion.

#include <string>
#include <vector>

#include "fontdata/unicode_names.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "model/glyphcontainer.h"

namespace vc {

namespace {

struct TTypeCalc {
  TGlyphOpenTypeType Type = TGlyphOpenTypeType::gotUnassigned;
  int32_t Count = 0;
};

bool IsLetter(TGeneralCategory aCategory) {
  switch (aCategory) {
    case TGeneralCategory::gcUppercaseLetter:
    case TGeneralCategory::gcLowercaseLetter:
    case TGeneralCategory::gcTitlecaseLetter:
    case TGeneralCategory::gcModifierLetter:
    case TGeneralCategory::gcOtherLetter:
      return true;
    default:
      return false;
  }
}

// Decompositions nest only a few levels in the Unicode data; the limit keeps
// a damaged data file from recursing without end.
constexpr int32_t cMaxDecompositionDepth = 8;

TTypeCalc CalcFromCodePoint(int32_t aCodePoint, int32_t aDepth) {
  const TUnicodeMapping* info = UnicodeNames ? UnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
  if (!info) return {};
  if (info->GeneralCategory == TGeneralCategory::gcNonspacingMark) return {TGlyphOpenTypeType::gotMark, 0};
  if (!IsLetter(info->GeneralCategory)) return {};
  int32_t sum = 0;
  if (info->DecompositionMapping1 > 32 && aDepth < cMaxDecompositionDepth) {
    for (const int32_t part : {info->DecompositionMapping1, info->DecompositionMapping2, info->DecompositionMapping3,
                               info->DecompositionMapping4}) {
      if (part <= 0) continue;
      const TTypeCalc calc = CalcFromCodePoint(part, aDepth + 1);
      if (calc.Type == TGlyphOpenTypeType::gotBase || calc.Type == TGlyphOpenTypeType::gotLigature) sum += calc.Count;
    }
  }
  if (sum >= 2) return {TGlyphOpenTypeType::gotLigature, sum};
  return {TGlyphOpenTypeType::gotBase, 1};
}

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
      TTypeCalc calc;
      if (glyph->CodePoints().Count() > 0) calc = CalcFromCodePoint(glyph->CodePoints().Get(0), 0);
      glyph->SetOTTypeCalc(calc.Type);
      glyph->SetLigaCompCountCalc(calc.Count);
      if (calc.Type != TGlyphOpenTypeType::gotUnassigned)
        glyph->DoStateChange({TGlyphContainerState::gsCalcOTClass}, {});
      else
        glyph->DoStateChange({}, {TGlyphContainerState::gsCalcOTClass});
    }
    // The glyphs still untyped, by the number of their name's parts.
    std::vector<std::vector<TGlyphContainer*>> byParts(256);
    for (TGlyphContainer* glyph : fItems) {
      if (glyph->States().Contains(TGlyphContainerState::gsCalcOTClass)) continue;
      const size_t parts = TComplexGlyphName(glyph->Name()).Ligatures().size();
      if (parts >= 1 && parts <= 255) byParts[parts].push_back(glyph);
    }
    for (size_t parts = 1; parts <= 255; ++parts) {
      for (TGlyphContainer* glyph : byParts[parts]) {
        const TComplexGlyphName name(glyph->Name());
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
