#pragma once
// The glyph composer: for one composite glyph (a letter with marks, or a
// stack of marks) it works out which glyphs of the font make it up, choosing
// the case, small-cap, narrow and precomposed variants the font has. The
// result is a composition: the component glyphs in order, each with the code
// point it stands for and whether it is a mark.
//
// Recipes come from the anchor-based recipe set (base letters with their
// combining marks, made from the Unicode database); a test may give its own.
// A composer is made for one glyph, asked once and thrown away. Nothing is
// raised: a glyph that cannot be composed leaves the composer invalid.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types_geometry.h"

namespace vc {

class TAnchorClass;
class TBaseGlyphLayer;
class TCommonComposite;
class TCommonCompositeMember;
class TCommonCompositesInstance;
class TFontContainer;
class TGlyphContainer;

// The answer of a glyph lookup: Valid once a glyph was found.
struct TCompositeInfo {
  bool Valid = false;
  TGlyphContainer* Glyph = nullptr;
  bool IsMark = false;
  void Done(TGlyphContainer* aGlyph, bool aIsMark) {
    Valid = true;
    Glyph = aGlyph;
    IsMark = aIsMark;
  }
};

// One component of a composition: the candidates it may be found by and,
// once known, the glyph chosen.
class TGlyphComponent {
public:
  TGlyphContainer* Glyph = nullptr;  // not owned
  int32_t MasterCodePoint = -1;
  bool IsMark = false;
  std::vector<std::string> GlyphNames;  // compared case-sensitively
  std::vector<int32_t> CodePoints;

  // From a recipe member: its first code point stands for the component.
  // With aToLowerCase (the base of a small-cap glyph) the only candidate is
  // the lower-case mapping of that code point (itself without one) and no
  // names are taken.
  void BasedOn(const TCommonCompositeMember& aMember, bool aToLowerCase);
  // From a recipe's own code point and glyph name.
  void BasedOn(const TCommonComposite& aComposite);
  // One of the member's code points is a candidate here, or one of its names.
  bool Matches(const TCommonCompositeMember& aMember) const;
  int32_t FirstCodePoint() const { return CodePoints.empty() ? -1 : CodePoints.front(); }
};

// An ordered, owning list of components in a font.
class TComposition {
public:
  TComposition(TFontContainer* aFontContainer, const TCommonCompositesInstance* aRecipes)
      : fFontContainer(aFontContainer), fRecipes(aRecipes) {}

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TGlyphComponent* Get(int32_t aIndex) const { return fItems[static_cast<size_t>(aIndex)].get(); }
  void Add(std::unique_ptr<TGlyphComponent> aComponent) { fItems.push_back(std::move(aComponent)); }
  void Insert(int32_t aIndex, std::unique_ptr<TGlyphComponent> aComponent);
  // Removes the components from aIndex to the end.
  void CutFrom(int32_t aIndex);
  void Clear() { fItems.clear(); }

  // One glyph for the components from aStartIndex to the end (at least two
  // of them): a recipe whose members match them, else the glyph named by
  // their default names joined ("dieresiscomb_macroncomb") or run together
  // ("dieresismacroncomb"), with ".case" first after a capital or in a
  // small-cap composition. Glyphs for U+1DC4..U+1DC9, U+1DCB and U+1DCC are
  // never used for a tail.
  TCompositeInfo FindComposite(int32_t aStartIndex, bool aSmallCap) const;
  // The nearest component before aIndex whose first candidate is not a mark;
  // null when there is none or a component without candidates comes first.
  TGlyphComponent* GetFirstNonMarkBefore(int32_t aIndex) const;

private:
  TFontContainer* fFontContainer;
  const TCommonCompositesInstance* fRecipes;
  std::vector<std::unique_ptr<TGlyphComponent>> fItems;
};

class TGlyphComposer {
public:
  // aNarrowWidth: a base glyph narrower than this (and wider than 0) takes
  // the ".narrow" variants of the marks over it. aRecipes: null for the
  // program's anchor-based recipe set.
  TGlyphComposer(TFontContainer* aFontContainer, int32_t aNarrowWidth,
                 const TCommonCompositesInstance* aRecipes = nullptr);

  // Finds the recipe of the glyph at aGlyphIndex; true when there is one.
  bool ComposeByGlyph(int32_t aGlyphIndex);
  // Fills the composition from the recipe found; invalid without one or when
  // a component has no glyph.
  void ComposeByComposite();
  // Fills the composition from the parts of a ligature-style name
  // ("acutecomb_gravecomb"); only stacks of marks are composed this way.
  void ComposeByLigatureName(int32_t aGlyphIndex);
  TCompositeInfo FindGlyph(const TGlyphComponent& aComponent) const;
  // Every component is a mark (true for an empty composition).
  bool IsMark() const;
  // The glyph's main outline places exactly the composition's glyphs, in
  // order.
  bool SameMembers(const TGlyphContainer& aGlyph) const;
  // The recipe has two members or more and all of them are marks.
  bool IsStackingCombiningMarks() const;

  const TComposition& Composition() const { return fComposition; }
  bool IsValid() const { return fIsValid; }
  bool BaseAsSmallCap() const { return fBaseAsSmallCap; }
  const std::string& GlyphNameSuffix() const { return fGlyphNameSuffix; }
  int32_t MasterCodepoint() const { return fMasterCodepoint; }
  const TCommonComposite* CommonComposite() const { return fCommonComposite; }

private:
  // The glyph named aName + "." + aSuffix, or null.
  TGlyphContainer* GlyphWithSuffix(const TGlyphContainer* aGlyph, const std::string& aSuffix) const;
  bool IsNarrowBase(const TGlyphComponent* aBase) const;
  bool IsTallBase(TGlyphContainer* aBase) const;

  bool fIsValid = false;
  TFontContainer* fFontContainer;
  const TCommonCompositesInstance* fRecipes;
  TComposition fComposition;
  int32_t fMasterCodepoint = -1;
  std::string fGlyphNameBase;
  std::string fGlyphNameSuffix;
  bool fBaseAsSmallCap = false;
  const TCommonComposite* fCommonComposite = nullptr;
  int32_t fNarrowWidth;
};

// Runs the composer over a list of glyphs: composes each (its components
// first), gives the base letters and the marks their attachment anchors by
// geometric rules, and rebuilds the listed glyphs as auto-attached
// components. Made for one run and thrown away; anchor classes it creates
// stay in the font.
class TGlyphComposerManager {
public:
  explicit TGlyphComposerManager(TFontContainer* aFontContainer, const TCommonCompositesInstance* aRecipes = nullptr);
  ~TGlyphComposerManager();
  TGlyphComposerManager(const TGlyphComposerManager&) = delete;
  TGlyphComposerManager& operator=(const TGlyphComposerManager&) = delete;

  // Processes the glyphs of aGlyphs in list order; aOverrideAnchors: anchors
  // already set are moved too (else only missing ones are created).
  void ProcessGlyphs(const std::vector<int32_t>& aGlyphs, bool aOverrideAnchors);
  // The glyphs rebuilt, in the order they were.
  const std::vector<int32_t>& ProcessedGlyphs() const { return fProcessedGlyphs; }

  // The largest ink width of the marks that have a ".narrow" variant; -1
  // when none has.
  int32_t CalcNarrowWidth() const;
  // The slant of aLayer's master (upright for 0.001 degrees or less and for
  // more than 80).
  void SetItalicParameters(const TBaseGlyphLayer& aLayer);
  double ItalicAngle() const { return fItalicAngle; }
  // The x on the slanted line through (aX, aY0) at height aY.
  int32_t SkewX(double aX, double aY0, double aY) const;
  // Creates the glyph's anchor of that class and kind at (aX, aY) on the
  // layer's master when none is set; moves one only with aOverride.
  void SetAnchor(const TBaseGlyphLayer& aLayer, TAnchorClass* aClass, bool aMark, bool aOverride, double aX,
                 double aY);
  // A mark's own anchor (and a mark-to-mark anchor) on one master layer;
  // aBox measured by the caller.
  void AddMarkAnchors(TBaseGlyphLayer& aLayer, int32_t aMarkCodePoint, const TDoubleRect& aBox, bool aStacked);
  // The base anchors for aMarkCodePoint on every master layer of aBase.
  void AddBaseAnchorsForMark(TGlyphContainer* aBase, int32_t aBaseCodePoint, int32_t aMarkCodePoint,
                             bool aSmallCap);

private:
  void ProcessGlyph(int32_t aGlyphIndex, int32_t aDepth);
  void AddBaseAnchorsOfComposition(const TGlyphComposer& aComposer);
  void AddBaseAnchors(TBaseGlyphLayer& aLayer, char aLetter, bool aUpperCase,
                      int32_t aMarkCodePoint);
  void SetUpMarkGlyph(TGlyphContainer* aGlyph, int32_t aCodePoint);
  void BuildComposite(int32_t aGlyphIndex, const TGlyphComposer& aComposer);
  TAnchorClass* Class(TAnchorClass*& aField, const char* aName);

  TFontContainer* fFontContainer;
  const TCommonCompositesInstance* fRecipes;
  double fItalicVector = 0;
  double fItalicAngle = 0;
  int32_t fSize16;
  int32_t fSize100;
  int32_t fSize140;
  int32_t fNarrowWidth = -1;
  TAnchorClass* fAnchorClassTop = nullptr;
  TAnchorClass* fAnchorClassTopRight = nullptr;
  TAnchorClass* fAnchorClassBottom = nullptr;
  TAnchorClass* fAnchorClassCedilla = nullptr;
  TAnchorClass* fAnchorClassOgonek = nullptr;
  TAnchorClass* fAnchorClassHorn = nullptr;
  TAnchorClass* fAnchorClassOverlay = nullptr;
  bool fOverrideAnchors = true;
  std::vector<int32_t> fSelectedGlyphs;  // sorted
  std::vector<int32_t> fProcessedGlyphs;
};

// Unicode properties the composer and its callers share.
bool IsMarkCodePoint(int32_t aCodePoint);
bool IsUpperCaseLetterCodePoint(int32_t aCodePoint);
bool IsLetterCodePoint(int32_t aCodePoint);
// The canonical combining class; 0 for a code point without entry.
int32_t CombiningClassOfCodePoint(int32_t aCodePoint);
// The glyph's first code point is a mark.
bool IsMarkGlyph(const TGlyphContainer* aGlyph);

}  // namespace vc
