#pragma once
// The three branches of "Glyphs" whose children follow the font: the
// masters of a variable font ("Masters and Layers"), the glyph-name
// suffixes in use ("Suffixes") and the anchor classes ("Anchors"). Each root
// makes a fixed pool of 256 children and, when recalculated, assigns the
// current masters, suffixes or classes to them in order; a child without
// one is hidden, and what does not fit the pool is not shown.

#include <array>
#include <string>
#include <unordered_map>

#include "views/categories.h"

namespace vc {

class TAnchorClass;
class TFontMaster;

inline constexpr int32_t kCategoryPoolSize = 256;

class TMasterCategory : public TExecutableCategory {
public:
  TMasterCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  TFontMaster* FontMaster() const { return fFontMaster; }
  void SetFontMaster(TFontMaster* aValue) { fFontMaster = aValue; }
  // The glyph has a master layer for this master.
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;

protected:
  std::string GetName() const override;
  bool GetVisible() const override { return fFontMaster != nullptr; }
  void DoRecalculate(TFontContainer& aFontContainer) override;

private:
  TFontMaster* fFontMaster = nullptr;  // not owned
};

// "Masters and Layers": child i gets master i of a variable font.
class TMastersCategory : public TExecutableCategory {
public:
  TMastersCategory(TAbstractCategory* aParent, TCategoryManager* aManager);

protected:
  std::string GetName() const override { return "Masters and Layers"; }
  bool GetVisible() const override { return SubCategories().Visible(); }
  void DoRecalculate(TFontContainer& aFontContainer) override;
};

// The parts of a glyph name after its first ".", split at "." as the
// delimited-text rules split (blanks separate too, quotes group, empty
// parts kept); none for a name without ".".
std::vector<std::string> GlyphNameSuffixes(const std::string& aName);

// One suffix: the glyphs whose name has it among its parts (case-sensitive).
class TSuffixCategory : public TExecutableCategory {
public:
  TSuffixCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  const std::string& Suffix() const { return fSuffix; }
  void SetSuffix(const std::string& aValue) { fSuffix = aValue; }
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  uint64_t GetInputFingerprint(TFontContainer& aFontContainer) override;

protected:
  // "." and the suffix.
  std::string GetName() const override { return "." + fSuffix; }
  bool GetVisible() const override { return !fSuffix.empty(); }
  void DoRecalculate(TFontContainer& aFontContainer) override;

private:
  std::string fSuffix;
};

// "Suffixes": collects the suffixes of all names but ".notdef" and ".null",
// in natural order, and counts the glyphs per suffix for its children.
class TSuffixRootCategory : public TExecutableCategory {
public:
  TSuffixRootCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  uint64_t GetInputFingerprint(TFontContainer& aFontContainer) override;
  // The glyphs listed under aSuffix as counted in pass aPassToken; -1 when
  // that pass did not count them.
  int32_t SuffixCount(const std::string& aSuffix, uint64_t aPassToken) const;

protected:
  std::string GetName() const override { return "Suffixes"; }
  bool GetVisible() const override { return SubCategories().Visible(); }
  void DoRecalculate(TFontContainer& aFontContainer) override;

private:
  std::unordered_map<std::string, int32_t> fSuffixCounts;
  uint64_t fCountedPass = 0;
};

enum class TAnchorTypes : uint8_t { atBase, atMark, atBoth };

// Shared by the anchor categories: glyphs (in the order of the font's anchor
// containers) with an anchor set of the class whose used-anchor count is
// above 0, on the sides aMark allows.
class TAnchorCategoryBase : public TExecutableCategory {
public:
  using TExecutableCategory::TExecutableCategory;
  TAnchorClass* Anchor() const { return fAnchor; }

protected:
  bool GetVisible() const override { return fAnchor && fCount > 0; }
  void DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) override;
  void DoRecalculate(TFontContainer& aFontContainer) override;
  // Which sides count: base sets, mark sets or both.
  virtual TAnchorTypes Sides() const { return TAnchorTypes::atBoth; }

  TAnchorClass* fAnchor = nullptr;  // not owned

private:
  void Run(TResultSet* aResultSet, TFontContainer& aFontContainer);
};

// "Base"/"Mark" ("Exit"/"Entry" on the cursive class) or "Both".
class TAnchorTypeCategory : public TAnchorCategoryBase {
public:
  TAnchorTypeCategory(TAbstractCategory* aParent, TCategoryManager* aManager, TAnchorTypes aAnchorTypes);
  TAnchorTypes AnchorTypes() const { return fAnchorTypes; }
  void SetAnchor(TAnchorClass* aValue) { fAnchor = aValue; }
  uint64_t GetInputFingerprint(TFontContainer& aFontContainer) override;

protected:
  std::string GetName() const override;
  bool GetVisible() const override { return fCount > 0; }
  TAnchorTypes Sides() const override { return fAnchorTypes; }

private:
  TAnchorTypes fAnchorTypes;
};

// One anchor class, with a "Base" and a "Mark" child.
class TAnchorCategory : public TAnchorCategoryBase {
public:
  TAnchorCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  // Sets the class of both children too.
  void SetAnchor(TAnchorClass* aValue);
  TAnchorTypeCategory* AnchorTypeCategory2() const { return fAnchorTypeCategory2; }
  TAnchorTypeCategory* AnchorTypeCategory3() const { return fAnchorTypeCategory3; }
  uint64_t GetInputFingerprint(TFontContainer& aFontContainer) override;

protected:
  std::string GetName() const override;

private:
  TAnchorTypeCategory* fAnchorTypeCategory2;
  TAnchorTypeCategory* fAnchorTypeCategory3;
};

// "Anchors": the first child gets the cursive class, the others the font's
// anchor classes in natural order of their names.
class TAnchorRootCategory : public TExecutableCategory {
public:
  TAnchorRootCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  uint64_t GetInputFingerprint(TFontContainer& aFontContainer) override;

protected:
  std::string GetName() const override { return "Anchors"; }
  bool GetVisible() const override { return SubCategories().Visible(); }
  void DoRecalculate(TFontContainer& aFontContainer) override;
};

}  // namespace vc
