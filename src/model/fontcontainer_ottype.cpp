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

// A name of one part with no script and no suffix (nothing to trim, split
// or cut off): each of its part's names is the name itself.
bool IsPlainGlyphName(const std::string& aName) {
  if (aName.empty()) return false;
  for (const char c : aName)
    if (static_cast<unsigned char>(c) <= ' ' || c == '_' || c == '.' || c == '-') return false;
  return true;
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
    // their names taken apart once; a plain name (one part, no script, no
    // suffix) is its own only part and needs no taking apart.
    struct TUntyped {
      TGlyphContainer* Glyph;
      int32_t Name;  // into names; -1 for a plain name
    };
    std::vector<TComplexGlyphName> names;
    std::vector<std::vector<TUntyped>> byParts(256);
    for (TGlyphContainer* glyph : fItems) {
      if (glyph->States().Contains(TGlyphContainerState::gsCalcOTClass)) continue;
      if (IsPlainGlyphName(glyph->Name())) {
        byParts[1].push_back({glyph, -1});
        continue;
      }
      TComplexGlyphName name(glyph->Name());
      const size_t parts = name.Ligatures().size();
      if (parts < 1 || parts > 255) continue;
      byParts[parts].push_back({glyph, static_cast<int32_t>(names.size())});
      names.push_back(std::move(name));
    }
    for (size_t parts = 1; parts <= 255; ++parts) {
      for (const auto& entry : byParts[parts]) {
        TGlyphContainer* const glyph = entry.Glyph;
        const int32_t nameIndex = entry.Name;
        glyph->DoStateChange({TGlyphContainerState::gsCalcOTClass}, {});
        int32_t sum = 0;
        // A part's candidate names are tried in turn; one equal to a
        // candidate tried before finds what that one found.
        auto found = [&](const std::string& aCandidate) {
          TGlyphContainer* part = nullptr;
          if (!GlyphByNameEx(aCandidate, glyph, part) || part == glyph || !IsBaseOrLigature(*part)) return false;
          sum += part->LigaCompCountUsed();
          return true;
        };
        if (nameIndex < 0) {
          found(glyph->Name());
        } else {
          const TComplexGlyphName& name = names[static_cast<size_t>(nameIndex)];
          for (size_t j = 0; j < parts; ++j) {
            const auto index = static_cast<int32_t>(j);
            const std::string withSuffix = name.LigatureWithSuffix(index);
            if (found(withSuffix)) continue;
            const std::string withoutSuffix = name.LigatureWithoutSuffix(index);
            if (withoutSuffix != withSuffix && found(withoutSuffix)) continue;
            const std::string& written = name.Ligatures()[j];
            if (written != withSuffix && written != withoutSuffix) found(written);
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
