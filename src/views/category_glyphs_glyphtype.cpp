/*
 * Sorts glyphs into OpenType classes by comparing the stored class first and, for automatic
 * glyphs, the computed one. The parent makes one child per class, and a child takes its name and
 * image from its class value alone.
 */
#include "views/category_glyphs_glyphtype.h"

#include "model/glyphcontainer.h"

namespace vc {

TGlyphTypeCategory::TGlyphTypeCategory(TAbstractCategory* aParent, TCategoryManager* aManager,
                                       TGlyphOpenTypeType aGlyphType)
    : TExecutableCategory(aParent, aManager), fGlyphType(aGlyphType) {}

std::string TGlyphTypeCategory::GetName() const {
  // Indexed by the numeric value of fGlyphType, as is kImages below, so both tables must keep the
  // order of the enumerators.
  static const char* const kNames[] = {"Unassigned", "Base", "Ligature", "Mark", "Component", "Automatic"};
  return kNames[static_cast<int>(fGlyphType)];
}

TCategoryImageIndex TGlyphTypeCategory::GetImageIndex() const {
  using I = TCategoryImageIndex;
  static const I kImages[] = {I::cciTypeUnassigned, I::cciTypeSimple,    I::cciTypeLigature,
                              I::cciTypeMark,       I::cciTypeComponent, I::cciTypeAuto};
  return kImages[static_cast<int>(fGlyphType)];
}

bool TGlyphTypeCategory::GetVisible() const {
  return fGlyphType != TGlyphOpenTypeType::gziZavionent || fCount > 0;
}

bool TGlyphTypeCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) {
  if (aGlyph->OTType() == fGlyphType) return true;
  // An automatic glyph computed as gotMark passes here for gotMark and above for gotAuto, so the
  // children's counts can add up to more than the number of glyphs.
  return aGlyph->OTType() == TGlyphOpenTypeType::gotAuto && aGlyph->OTTypeCalc() == fGlyphType;
}

TAllGlyphTypesCategory::TAllGlyphTypesCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  using T = TGlyphOpenTypeType;
  for (T type : {T::gotAuto, T::gotUnassigned, T::gotBase, T::gotLigature, T::gotMark, T::gziZavionent})
    AddChild<TGlyphTypeCategory>(type);
}

}  // namespace vc
