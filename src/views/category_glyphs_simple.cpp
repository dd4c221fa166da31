/*
 * Tests a glyph's outline kind by its layers or its main outline, and its use in composites by a
 * flag already set on the glyph.
 */
#include "views/category_glyphs_simple.h"

#include "fontdata/font_data_types_records.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"

namespace vc {

TGlyphOutlineTypeCategory::TGlyphOutlineTypeCategory(TAbstractCategory* aParent, TCategoryManager* aManager,
                                                     TGlyphType aGlyphType)
    : TExecutableCategory(aParent, aManager), fGlyphType(aGlyphType) {
  Include(TCategoryFlag::cfImplicitCalculateOutline);
  if (aGlyphType == TGlyphType::gtComposite) AddChild<TGlyphReferencedCategory>();
}

std::string TGlyphOutlineTypeCategory::GetName() const { return GlyphTypeToString(fGlyphType); }

bool TGlyphOutlineTypeCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  // Decided by the layers, not by an outline's kind. A glyph with layers but no main outline fits
  // none of the kinds, since the test below needs an outline.
  if (fGlyphType == TGlyphType::gtEmpty) return aGlyph->Layers()->Count() == 0;
  const TOutlineBase* outline = aGlyph->MainOutline();
  return outline && outline->GlyphType() == fGlyphType;
}

TGlyphReferencedCategory::TGlyphReferencedCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  Include(TCategoryFlag::cfImplicitCalculateOutline);
}

bool TGlyphReferencedCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  // Membership depends on other glyphs, so the result is only as current as this flag; nothing
  // here searches the composites.
  return aGlyph->Flags().Contains(TGlyphContainerFlag::gfIsCompositeGlyphMember);
}

}  // namespace vc
