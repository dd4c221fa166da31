#include "featurelang/framework/otlf_compiler_font_changes.h"

#include <unordered_set>

#include "model/fontcontainer.h"
#include "runtime/utils_exceptions.h"

namespace vc {

void TCompilerFontChanges::SetGlyphName(TGlyphContainer* aGlyph, std::string aName) {
  fEntries.push_back({TCompilerFontChangeKind::fcGlyphName, aGlyph, std::move(aName), 0});
}

void TCompilerFontChanges::SetGlyphType(TGlyphContainer* aGlyph, TGlyphOpenTypeType aType) {
  fEntries.push_back({TCompilerFontChangeKind::fcGlyphType, aGlyph, {}, static_cast<int32_t>(aType)});
}

void TCompilerFontChanges::SetLigatureCount(TGlyphContainer* aGlyph, int32_t aCount) {
  fEntries.push_back({TCompilerFontChangeKind::fcLigatureCount, aGlyph, {}, aCount});
}

const TCompilerFontChange* TCompilerFontChanges::Latest(TCompilerFontChangeKind aKind,
                                                        const TGlyphContainer* aGlyph) const {
  for (auto it = fEntries.rbegin(); it != fEntries.rend(); ++it)
    if (it->Kind == aKind && it->Glyph == aGlyph) return &*it;
  return nullptr;
}

std::optional<std::string> TCompilerFontChanges::PendingGlyphName(const TGlyphContainer* aGlyph) const {
  const TCompilerFontChange* change = Latest(TCompilerFontChangeKind::fcGlyphName, aGlyph);
  return change ? std::optional<std::string>(change->Text) : std::nullopt;
}

std::optional<TGlyphOpenTypeType> TCompilerFontChanges::PendingGlyphType(const TGlyphContainer* aGlyph) const {
  const TCompilerFontChange* change = Latest(TCompilerFontChangeKind::fcGlyphType, aGlyph);
  return change ? std::optional<TGlyphOpenTypeType>(static_cast<TGlyphOpenTypeType>(change->Value)) : std::nullopt;
}

std::optional<int32_t> TCompilerFontChanges::PendingLigatureCount(const TGlyphContainer* aGlyph) const {
  const TCompilerFontChange* change = Latest(TCompilerFontChangeKind::fcLigatureCount, aGlyph);
  return change ? std::optional<int32_t>(change->Value) : std::nullopt;
}

void TCompilerFontChanges::Apply(TFontContainer& aFont) const {
  if (fEntries.empty()) return;
  std::unordered_set<const TGlyphContainer*> glyphs;
  for (int32_t i = 0; i < aFont.Count(); ++i) glyphs.insert(aFont.Items(i));
  for (const TCompilerFontChange& change : fEntries)
    if (!glyphs.count(change.Glyph)) throw Exception("Font change for a glyph of another font");
  aFont.BeginUpdate();
  struct TEnd {
    TFontContainer& Font;
    ~TEnd() { Font.EndUpdate(); }
  } end{aFont};
  for (const TCompilerFontChange& change : fEntries) {
    switch (change.Kind) {
      case TCompilerFontChangeKind::fcGlyphName: change.Glyph->SetName(change.Text); break;
      case TCompilerFontChangeKind::fcGlyphType:
        change.Glyph->SetOTType(static_cast<TGlyphOpenTypeType>(change.Value));
        break;
      case TCompilerFontChangeKind::fcLigatureCount: change.Glyph->SetLigaCompCount(change.Value); break;
    }
  }
}

}  // namespace vc
