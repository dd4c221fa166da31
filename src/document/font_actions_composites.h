#pragma once
// Completing composite glyphs: the selected glyphs are rebuilt as components
// attached by anchors (through the composer manager) or placed by the
// numeric data of the program's composite recipes.

#include <cstdint>

#include "document/font_actions.h"

namespace vc {

class TBaseGlyphLayer;
class TCommonComposite;
class TCommonCompositesInstance;

class TActionFontCompleteComposites : public TActionBase {
public:
  TActionFontCompleteComposites(TFontContainer* aFontContainer, TActionType aActionType, TSelectionTarget aTarget);

  TCompleteCompositesAction Action() const { return fAction; }
  void SetAction(TCompleteCompositesAction aValue) { fAction = aValue; }
  // The recipe sets: null for the program's (anchor-based, and the recipe
  // file's for the data mode).
  void SetRecipes(const TCommonCompositesInstance* aAnchorRecipes, const TCommonCompositesInstance* aDataRecipes) {
    fAnchorRecipes = aAnchorRecipes;
    fDataRecipes = aDataRecipes;
  }

  std::string GetName() const override;
  void PerformFont(TStream& aStream) override;
  void UndoFont(TStream& aIn, TStream& aOut) override;

  // The work on the selected glyph list; afterwards the list holds exactly
  // the glyphs that were changed.
  void PerformCompleteCompositesNew();
  // Resolves the recipe's members for glyph aGlyphIndex and builds every
  // master layer from it (aApply), or answers whether any layer would change.
  bool CompleteFromRecipe(int32_t aGlyphIndex, TCommonComposite& aRecipe, bool aApply);

private:
  bool CompleteLayerFromRecipe(int32_t aGlyphIndex, TBaseGlyphLayer& aLayer, TCommonComposite& aRecipe, bool aApply);
  void LoadMasterMetrics(const TBaseGlyphLayer& aLayer);
  void AdvanceMember(TBaseGlyphLayer& aLayer, TCommonComposite& aRecipe, int32_t aMember);
  void PlaceMarkMember(TBaseGlyphLayer& aLayer, TCommonComposite& aRecipe, int32_t aMember);
  void ApplyAlignments(TBaseGlyphLayer& aLayer, TCommonComposite& aRecipe);
  void ApplyRecipeMetrics(TBaseGlyphLayer& aLayer, TCommonComposite& aRecipe, bool aHasMemberLSB, double aMemberLSB,
                          bool aHasMemberRSB, double aMemberRSB);

  TCompleteCompositesAction fAction = TCompleteCompositesAction::ccAuto;
  int32_t fTypoAscender = 0;
  int32_t fTypoDescender = 0;
  int32_t fWinAscent = 0;
  int32_t fWinDescent = 0;
  int32_t fxHeight = 0;
  int32_t fCapHeight = 0;
  const TCommonCompositesInstance* fAnchorRecipes = nullptr;
  const TCommonCompositesInstance* fDataRecipes = nullptr;
};

}  // namespace vc
