#pragma once
// The categories that select characters by what the Unicode character
// database says about their code points ("Characters" and its ten general
// categories), the script categories, "All Symbols" of symbol fonts and
// "Unicode" with one category per Unicode block. "Characters", "Scripts"
// and "Unicode" hide themselves for symbol fonts, "All Symbols" shows only
// for them.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/types_mapping.h"
#include "views/categories.h"

namespace vc {

class TUnicodeBlock;
class TUnicodeScriptItem;

// The general category of a code point from the program-wide database as a
// number (TGeneralCategory), -1 for a code point without an entry: a table
// over all code points, built on first use and again when the database
// changes.
class TGeneralCategoryLookup {
public:
  // Takes the current table (building it when needed).
  TGeneralCategoryLookup();
  int32_t Of(int64_t aCodePoint) const {
    return aCodePoint >= 0 && aCodePoint < static_cast<int64_t>(fTable->size())
               ? (*fTable)[static_cast<size_t>(aCodePoint)] - 1
               : -1;
  }

private:
  std::shared_ptr<const std::vector<int8_t>> fTable;
};

// "Characters": every character from U+0020 up; visible for Unicode fonts.
class TAllCharacterCategory : public TExecutableCategory {
public:
  // Makes the ten general-category children.
  TAllCharacterCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  bool AcceptsCharacter(TCharacterContainer* aChar, bool& aStop) override;

protected:
  std::string GetName() const override { return "Characters"; }
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiCharacter; }
};

// One child of "Characters": the characters whose general category is one
// of its own (from U+0020 up for "Other", which also takes code points
// without an entry).
class TCharacterSubCategory : public TExecutableCategory {
public:
  TCharacterSubCategory(TAbstractCategory* aParent, TCategoryManager* aManager, std::string aName,
                        std::vector<TGeneralCategory> aCategories, bool aWithoutEntry);
  bool AcceptsCharacter(TCharacterContainer* aChar, bool& aStop) override;

protected:
  std::string GetName() const override { return fName; }
  void DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) override;
  void DoRecalculate(TFontContainer& aFontContainer) override;

private:
  std::string fName;
  uint64_t fMask = 0;  // bit n: general category n
  bool fWithoutEntry;
  std::unique_ptr<TGeneralCategoryLookup> fLookup;  // while counting or executing
};

// The ten children, by class name.
#define VC_CHARACTER_SUBCATEGORY(ClassName)                                           \
  class ClassName : public TCharacterSubCategory {                                    \
  public:                                                                             \
    ClassName(TAbstractCategory* aParent, TCategoryManager* aManager);                \
  };
VC_CHARACTER_SUBCATEGORY(TUpperCaseCharacterCategory)
VC_CHARACTER_SUBCATEGORY(TLowerCaseCharacterCategory)
VC_CHARACTER_SUBCATEGORY(TOtherLettersCharacterCategory)
VC_CHARACTER_SUBCATEGORY(TNumberCharacterCategory)
VC_CHARACTER_SUBCATEGORY(TCurrencyCharacterCategory)
VC_CHARACTER_SUBCATEGORY(TPunctuationCharacterCategory)
VC_CHARACTER_SUBCATEGORY(TMarksCharacterCategory)
VC_CHARACTER_SUBCATEGORY(TSymbolsCharacterCategory)
VC_CHARACTER_SUBCATEGORY(TSeparatorCharacterCategory)
VC_CHARACTER_SUBCATEGORY(TOtherCharacterCategory)
#undef VC_CHARACTER_SUBCATEGORY

// "Scripts": one child per script of the program-wide script data. Its
// recalculation makes every glyph compute its script and counts the glyphs
// per script once, which the children take over in the same pass.
class TScriptsCategory : public TExecutableCategory {
public:
  TScriptsCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  // The glyphs of aScript counted by the recalculation of pass aPassToken;
  // -1 when that pass did not count them.
  int32_t ScriptCount(uint32_t aScript, uint64_t aPassToken) const;

protected:
  std::string GetName() const override { return "Scripts"; }
  void DoRecalculate(TFontContainer& aFontContainer) override;

private:
  std::unordered_map<uint32_t, int32_t> fScriptCounts;
  uint64_t fCountedPass = 0;
};

// One script: the glyphs whose script value is its tag; shown when the tag
// is a known OpenType script and it has glyphs.
class TScriptCategory : public TExecutableCategory {
public:
  TScriptCategory(TAbstractCategory* aParent, TCategoryManager* aManager, const TUnicodeScriptItem& aScript);
  uint32_t Script() const { return fScript; }
  bool Valid() const { return fValid; }
  bool AcceptsGlyph(TGlyphContainer* aGlyph, bool& aStop) override;
  // From the manager's script fingerprint and the script; 0 without manager.
  uint64_t GetInputFingerprint(TFontContainer& aFontContainer) override;

protected:
  std::string GetName() const override { return fDisplayName; }
  bool GetVisible() const override { return fValid && fCount > 0; }
  void DoRecalculate(TFontContainer& aFontContainer) override;

private:
  uint32_t fScript;
  std::string fDisplayName;
  bool fValid;
};

// "All Symbols": every character; visible for symbol fonts.
class TSymbolCategory : public TExecutableCategory {
public:
  TSymbolCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  bool AcceptsCharacter(TCharacterContainer*, bool&) override { return true; }

protected:
  std::string GetName() const override { return "All Symbols"; }
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiSymbol; }
};

// "Undefined Characters": characters from U+0020 up that no block assigns.
class TInvalidCharactersCategory : public TDynamicChildCategory {
public:
  TInvalidCharactersCategory(TAbstractCategory* aParent, TCategoryManager* aManager);
  bool AcceptsCharacter(TCharacterContainer* aChar, bool& aStop) override;

protected:
  std::string GetName() const override { return "Undefined Characters"; }
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiWarning; }
  bool GetVisible() const override { return fCount > 0; }
};

// One Unicode block: shows available/total (with the undefined characters),
// lists the font's characters of its range.
class TUnicodeBlockCategory : public TDynamicChildCategory {
public:
  TUnicodeBlockCategory(TAbstractCategory* aParent, TCategoryManager* aManager, TUnicodeBlock* aBlock,
                        int32_t aBlockId);
  TUnicodeBlock* UnicodeBlock() const { return fUnicodeBlock; }
  int32_t UnicodeBlockId() const { return fUnicodeBlockId; }
  // The available count equals the block's number of assigned code points.
  bool IsComplete() const;
  void GetProgress(int32_t& aProgress, int32_t& aUndefined, int32_t& aMax) const override;
  // Sets the available and undefined counts from the font's characters of
  // the block's range.
  void UpdateBlockCounts(TFontContainer& aFontContainer);

protected:
  std::string GetName() const override;
  int32_t GetCount() const override { return fBlockAvailable; }
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiUnicode; }
  bool GetVisible() const override { return fBlockAvailable > 0; }
  void DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) override;
  void DoRecalculate(TFontContainer& aFontContainer) override { UpdateBlockCounts(aFontContainer); }

private:
  TUnicodeBlock* fUnicodeBlock;  // not owned
  int32_t fUnicodeBlockId;
  int32_t fBlockAvailable = 0;
  int32_t fBlockUndefined = 0;
};

// "Unicode": "Undefined Characters", then one child per block of the
// program-wide block list (block id = list index). Executing it lists every
// character of every non-empty block, grouped by block.
class TUnicodeCategory : public TDynamicParentCategory {
public:
  TUnicodeCategory(TAbstractCategory* aParent, TCategoryManager* aManager);

protected:
  std::string GetName() const override { return "Unicode"; }
  TCategoryImageIndex GetImageIndex() const override { return TCategoryImageIndex::ciiUnicode; }
  void DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) override;
  void DoRecalculate(TFontContainer& aFontContainer) override;
};

}  // namespace vc
