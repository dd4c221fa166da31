#pragma once
// The OpenType glyph-class categories: "OT Class" and its children
// "Automatic", "Unassigned", "Base", "Ligature", "Mark" and "Component". A
// glyph set to automatic is listed under "Automatic" and under the class
// computed for it.

#include "views/categories.h"

namespace vc {

class TGlyphTypeCategory : public TExecutableCategory {
public:
  TGlyphTypeCategory(TAbstractCategory* aParent, TCategoryManager* aManager, TGlyphOpenTypeType aGlyphType);
  TGlyphOpenTypeType GlyphType() const { return fGlyphType; }
  // The glyph's class is this one, or the glyph is automatic and its
  // computed class is this one.
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;

protected:
  std::string GetName() const override;
  TCategoryImageIndex GetImageIndex() const override;
  // "Component" only with a count; the others always.
  bool GetVisible() const override;

private:
  TGlyphOpenTypeType fGlyphType;
};

// "OT Class": every glyph; makes the six class categories.
class TAllGlyphTypesCategory : public TExecutableCategory {
public:
  TAllGlyphTypesCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  bool AcceptsGlyph(TGlyphContainer*, bool&) override { return true; }

protected:
  std::string GetName() const override { return "OT Class"; }
};

}  // namespace vc
