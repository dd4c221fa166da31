#pragma once
// The outline-kind categories under "Glyphs": "Empty", "Simple",
// "Composite" (with its "Member" child) and "Hybrid". They follow the
// outlines, so they are recalculated in outline passes too.

#include "views/categories.h"

namespace vc {

class TGlyphOutlineTypeCategory : public TExecutableCategory {
public:
  // "Composite" makes its "Member" child.
  TGlyphOutlineTypeCategory(TAbstractCategory* aParent, TCategoryManager* aManager, TGlyphType aGlyphType);
  TGlyphType GlyphType() const { return fGlyphType; }
  // gtEmpty: a glyph without layers; otherwise a glyph whose main outline is
  // of this kind.
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  bool IsGlyphLocal() const override { return true; }

protected:
  std::string GetName() const override;

private:
  TGlyphType fGlyphType;
};

// "Member": glyphs placed as a component by some composite glyph.
class TGlyphReferencedCategory : public TExecutableCategory {
public:
  TGlyphReferencedCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;

protected:
  std::string GetName() const override { return "Member"; }
};

}  // namespace vc
