/*
 * Sorts a font's characters and glyphs into categories by general category, script and block. The
 * constructors build the tree of child categories from the program-wide UnicodeNames,
 * UnicodeScripts and UnicodeBlocks, and a null pointer there gives an empty table or no children.
 * Recalculation fills the counts, while execution adds rows to a result set. The script and block
 * parents do the counting work for their children, so a parent has to be recalculated before its
 * children's counts are read.
 */
#include "views/category_characters.h"

#include <mutex>

#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "model/character_container.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_data.h"
#include "model/glyphcontainer.h"
#include "views/resultset.h"

namespace vc {

// ---------------------------------------------------------------- general categories

TGeneralCategoryLookup::TGeneralCategoryLookup() {
  // The table is shared by all lookups and guarded by the mutex. It is rebuilt when the database
  // pointer or its entry count differs from the ones it was built from; builtFrom is only
  // compared, never dereferenced.
  static std::mutex lock;
  static std::shared_ptr<const std::vector<int8_t>> table;
  static const TUnicodeNames* builtFrom = nullptr;
  static int32_t builtCount = -1;
  std::lock_guard<std::mutex> guard(lock);
  const int32_t count = UnicodeNames ? UnicodeNames->Count() : 0;
  if (!table || builtFrom != UnicodeNames || builtCount != count) {
    // One byte per code point: the category plus 1, 0 for no entry.
    auto fresh = std::make_shared<std::vector<int8_t>>(0x110000, 0);
    // The test for 0 makes the first entry win when a code point occurs twice. A category with
    // value 0 is stored as 1, and Of() subtracts 1 again, so an untouched slot reads as -1.
    // Without a database the table stays all 0 and Of() gives -1 for every code point.
    if (UnicodeNames)
      for (const TUnicodeMapping& entry : UnicodeNames->Items())
        if (entry.UnicodeValue >= 0 && entry.UnicodeValue < 0x110000 && (*fresh)[static_cast<size_t>(entry.UnicodeValue)] == 0)
          (*fresh)[static_cast<size_t>(entry.UnicodeValue)] = static_cast<int8_t>(static_cast<int>(entry.GeneralCategory) + 1);
    // Replaces the shared pointer only after the table is filled. Lookups made earlier still hold
    // the former table through their own pointer, so it is not freed under them.
    table = std::move(fresh);
    builtFrom = UnicodeNames;
    builtCount = count;
  }
  // Copied while the lock is held. Of() can then read without locking, because nobody writes to a
  // table once it is published.
  fTable = table;
}

TAllCharacterCategory::TAllCharacterCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  Include(TCategoryFlag::cfUnicodeMode);
  AddChild<TUpperCaseCharacterCategory>();
  AddChild<TLowerCaseCharacterCategory>();
  AddChild<TOtherLettersCharacterCategory>();
  AddChild<TNumberCharacterCategory>();
  AddChild<TCurrencyCharacterCategory>();
  AddChild<TPunctuationCharacterCategory>();
  AddChild<TMarksCharacterCategory>();
  AddChild<TSymbolsCharacterCategory>();
  AddChild<TSeparatorCharacterCategory>();
  AddChild<TOtherCharacterCategory>();
}

// The children repeat this limit, so U+0000 to U+001F appear neither here nor below. U+007F passes
// and is left to the general categories.
bool TAllCharacterCategory::AcceptsCharacter(TCharacterContainer* aChar, bool&) { return aChar->Codepoint() >= 0x20; }

TCharacterSubCategory::TCharacterSubCategory(TAbstractCategory* aParent, TCategoryManager* aManager,
                                             std::string aName, std::vector<TGeneralCategory> aCategories,
                                             bool aWithoutEntry)
    : TExecutableCategory(aParent, aManager), fName(std::move(aName)), fWithoutEntry(aWithoutEntry) {
  // Value n becomes bit n, so categories with the values 3 and 5 would give 8 | 32 = 40. The
  // 64-bit 1 is needed for values above 30, and every value must stay below 64. Repeated
  // categories change nothing.
  for (TGeneralCategory c : aCategories) fMask |= uint64_t(1) << static_cast<int>(c);
}

bool TCharacterSubCategory::AcceptsCharacter(TCharacterContainer* aChar, bool&) {
  const int64_t cp = aChar->Codepoint();
  if (cp < 0x20) return false;
  // Serves calls made outside DoExecute and DoRecalculate. A lookup made here stays until the next
  // of those runs replaces it.
  if (!fLookup) fLookup = std::make_unique<TGeneralCategoryLookup>();
  const int32_t category = fLookup->Of(cp);
  // Has to come before the shift, since shifting by -1 is undefined.
  if (category < 0) return fWithoutEntry;
  return (fMask >> category) & 1;
}

void TCharacterSubCategory::DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) {
  // Taken once per run, so the lock and the check for a changed database are not repeated for
  // every character, and the whole run sees one table.
  fLookup = std::make_unique<TGeneralCategoryLookup>();
  TExecutableCategory::DoExecute(aResultSet, aFontContainer);
  // Gives up this category's share of the table, so that an outdated one can be freed between
  // runs.
  fLookup.reset();
}

void TCharacterSubCategory::DoRecalculate(TFontContainer& aFontContainer) {
  // Same pattern as in DoExecute: a fresh lookup for the whole count, released afterwards.
  fLookup = std::make_unique<TGeneralCategoryLookup>();
  TExecutableCategory::DoRecalculate(aFontContainer);
  fLookup.reset();
}

using G = TGeneralCategory;
// No general category is listed in two of the ten constructors, so a character is counted in at
// most one child. Keep the sets disjoint when moving a category.
TUpperCaseCharacterCategory::TUpperCaseCharacterCategory(TAbstractCategory* p, TCategoryManager* m)
    : TCharacterSubCategory(p, m, "Uppercase Letters", {G::gcUppercaseLetter}, false) {}
TLowerCaseCharacterCategory::TLowerCaseCharacterCategory(TAbstractCategory* p, TCategoryManager* m)
    : TCharacterSubCategory(p, m, "Lowercase Letters", {G::gcLowercaseLetter}, false) {}
// Titlecase letters go here because the uppercase and lowercase children each take a single
// category.
TOtherLettersCharacterCategory::TOtherLettersCharacterCategory(TAbstractCategory* p, TCategoryManager* m)
    : TCharacterSubCategory(p, m, "Other Letters", {G::gcTitlecaseLetter, G::gcModifierLetter, G::gcOtherLetter},
                            false) {}
TNumberCharacterCategory::TNumberCharacterCategory(TAbstractCategory* p, TCategoryManager* m)
    : TCharacterSubCategory(p, m, "Numbers", {G::gcDecimalNumber, G::gcLetterNumber, G::gcOtherNumber}, false) {}
TCurrencyCharacterCategory::TCurrencyCharacterCategory(TAbstractCategory* p, TCategoryManager* m)
    : TCharacterSubCategory(p, m, "Currency Signs", {G::gcCurrencySymbol}, false) {}
TPunctuationCharacterCategory::TPunctuationCharacterCategory(TAbstractCategory* p, TCategoryManager* m)
    : TCharacterSubCategory(p, m, "Punctuation",
                            {G::gcConnectorPunctuation, G::gcDashPunctuation, G::gcOpenPunctuation,
                             G::gcClosePunctuation, G::gcInitialPunctuation, G::gcFinalPunctuation,
                             G::gcOtherPunctuation},
                            false) {}
TMarksCharacterCategory::TMarksCharacterCategory(TAbstractCategory* p, TCategoryManager* m)
    : TCharacterSubCategory(p, m, "Marks", {G::gcNonspacingMark, G::gcSpacingMark, G::gcEnclosingMark}, false) {}
// Leaves out gcCurrencySymbol, which has a child of its own.
TSymbolsCharacterCategory::TSymbolsCharacterCategory(TAbstractCategory* p, TCategoryManager* m)
    : TCharacterSubCategory(p, m, "Symbols", {G::gcMathSymbol, G::gcModifierSymbol, G::gcOtherSymbol}, false) {}
TSeparatorCharacterCategory::TSeparatorCharacterCategory(TAbstractCategory* p, TCategoryManager* m)
    : TCharacterSubCategory(p, m, "Separators", {G::gcSpaceSeparator, G::gcLineSeparator, G::gcParagraphSeparator},
                            false) {}
// The only child that passes true for aWithoutEntry: code points missing from the database land
// here beside those listed as gcUnassigned.
TOtherCharacterCategory::TOtherCharacterCategory(TAbstractCategory* p, TCategoryManager* m)
    : TCharacterSubCategory(p, m, "Other",
                            {G::gcControl, G::gcFormat, G::gcSurrogate, G::gcPrivateUse, G::gcUnassigned}, true) {}

// ---------------------------------------------------------------- scripts

TScriptsCategory::TScriptsCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  Exclude(TCategoryFlag::cfCounter);
  if (UnicodeScripts)
    for (const TUnicodeScriptItem& script : UnicodeScripts->Scripts()) AddChild<TScriptCategory>(script);
}

void TScriptsCategory::DoRecalculate(TFontContainer& aFontContainer) {
  fVisible = !aFontContainer.IsSymbol();
  // Every glyph computes and keeps its script inside the font's fast
  // glyph-name search.
  { TOpenTypeScripts scripts(aFontContainer); }
  // Counts of the previous font or pass must not leak into this one. The walk below adds each
  // glyph to one script, and a script seen for the first time starts at 0.
  fScriptCounts.clear();
  for (TGlyphContainer* glyph : aFontContainer.List()) ++fScriptCounts[glyph->GetScriptEnum()];
  // Stamped after the counts are complete. Without a manager the token is 0, which ScriptCount
  // refuses, so the children then count for themselves.
  fCountedPass = Manager() ? Manager()->CurrentPassToken() : 0;
}

int32_t TScriptsCategory::ScriptCount(uint32_t aScript, uint64_t aPassToken) const {
  // Separates "not counted" from "none found". If pass 7 did the counting, a script without glyphs
  // gives 0 for token 7 but -1 for token 8.
  if (aPassToken == 0 || aPassToken != fCountedPass) return -1;
  const auto found = fScriptCounts.find(aScript);
  return found == fScriptCounts.end() ? 0 : found->second;
}

TScriptCategory::TScriptCategory(TAbstractCategory* aParent, TCategoryManager* aManager,
                                 const TUnicodeScriptItem& aScript)
    : TExecutableCategory(aParent, aManager),
      fScript(aScript.Script),
      fDisplayName(ScriptTagToName(aScript.Script)),
      fValid(IsKnownScriptTag(aScript.Script)) {}

bool TScriptCategory::AcceptsGlyph(TGlyphContainer* aGlyph, bool&) { return aGlyph->GetScriptEnum() == fScript; }

uint64_t TScriptCategory::GetInputFingerprint(TFontContainer& aFontContainer) {
  if (!Manager()) return 0;
  // The manager's value depends on the font alone, so the script is mixed in to tell sibling
  // categories apart.
  return FingerprintNonZero(FingerprintCombine(Manager()->GetScriptEnumsFingerprint(aFontContainer), fScript));
}

void TScriptCategory::DoRecalculate(TFontContainer& aFontContainer) {
  // Takes the parent's count if it was made in this same pass; 0 is a valid count and is taken
  // too. With another kind of parent, no manager or an older pass, the value is -1 and the base
  // class counts.
  const auto* scripts = dynamic_cast<const TScriptsCategory*>(Parent());
  const int32_t counted = scripts && Manager() ? scripts->ScriptCount(fScript, Manager()->CurrentPassToken()) : -1;
  if (counted >= 0)
    fCount = counted;
  else
    TExecutableCategory::DoRecalculate(aFontContainer);
}

TSymbolCategory::TSymbolCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TExecutableCategory(aParent, aManager) {
  Include(TCategoryFlag::cfSymbolMode);
}

// ---------------------------------------------------------------- Unicode

TInvalidCharactersCategory::TInvalidCharactersCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TDynamicChildCategory(aParent, aManager) {
  Include(TCategoryFlag::cfDoNotLocalize);
}

bool TInvalidCharactersCategory::AcceptsCharacter(TCharacterContainer* aChar, bool&) {
  return aChar->Codepoint() >= 0x20 && aChar->IsUndefined();
}

// aBlock must not be null and must outlive the category, because the name, progress and count
// methods dereference it unchecked.
TUnicodeBlockCategory::TUnicodeBlockCategory(TAbstractCategory* aParent, TCategoryManager* aManager,
                                             TUnicodeBlock* aBlock, int32_t aBlockId)
    : TDynamicChildCategory(aParent, aManager), fUnicodeBlock(aBlock), fUnicodeBlockId(aBlockId) {
  Include(TCategoryFlag::cfShowProgress);
  Include(TCategoryFlag::cfDoNotLocalize);
}

std::string TUnicodeBlockCategory::GetName() const { return fUnicodeBlock->BlockName; }

// Undefined characters play no part: with a CharCount of 96, 96 defined characters are complete
// whatever fBlockUndefined holds.
bool TUnicodeBlockCategory::IsComplete() const { return fBlockAvailable == fUnicodeBlock->CharCount; }

void TUnicodeBlockCategory::GetProgress(int32_t& aProgress, int32_t& aUndefined, int32_t& aMax) const {
  aProgress = fBlockAvailable;
  aUndefined = fBlockUndefined;
  aMax = fUnicodeBlock->CharCount;
}

void TUnicodeBlockCategory::UpdateBlockCounts(TFontContainer& aFontContainer) {
  // Passes null for the range since only the counts are needed here; DoExecute passes a real one.
  const TCharRangeInfo info =
      aFontContainer.GetCharacterRangeEx(fUnicodeBlock->StartCode, fUnicodeBlock->EndCode, nullptr);
  fBlockAvailable = info.CountDefined;
  fBlockUndefined = info.CountUndefined;
  // Keeps the inherited count equal to the value GetCount returns.
  fCount = fBlockAvailable;
}

void TUnicodeBlockCategory::DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) {
  TCharacterRange range;
  // Asks the font again instead of relying on stored counts, so the rows match the font's present
  // state. A block with only undefined characters adds no rows.
  const TCharRangeInfo info = aFontContainer.GetCharacterRangeEx(fUnicodeBlock->StartCode, fUnicodeBlock->EndCode, &range);
  if (info.CountDefined == 0) return;
  aResultSet.Reserve(aResultSet.List().size() + range.size());
  for (TCharacterContainer* character : range) aResultSet.AddCharacterRow(character);
}

TUnicodeCategory::TUnicodeCategory(TAbstractCategory* aParent, TCategoryManager* aManager)
    : TDynamicParentCategory(aParent, aManager) {
  AddChild<TInvalidCharactersCategory>();
  if (UnicodeBlocks)
    for (int32_t k = 0; k < UnicodeBlocks->Count(); ++k) AddChild<TUnicodeBlockCategory>(UnicodeBlocks->Get(k), k);
}

void TUnicodeCategory::DoRecalculate(TFontContainer& aFontContainer) {
  fVisible = !aFontContainer.IsSymbol();
  // The total is the sum over the children, undefined characters included: blocks with 95 and 128
  // characters plus 2 undefined ones give 225. Each child is refreshed before its count is added.
  fCount = 0;
  for (TAbstractCategory* child : SubCategories()) {
    if (auto* block = dynamic_cast<TUnicodeBlockCategory*>(child))
      block->UpdateBlockCounts(aFontContainer);
    else
      child->Recalculate(aFontContainer);
    fCount += child->Count();
  }
}

void TUnicodeCategory::DoExecute(TResultSet& aResultSet, TFontContainer& aFontContainer) {
  aResultSet.Groups().SetName("Unicode Blocks");
  TCharacterRange range;
  for (TAbstractCategory* child : SubCategories()) {
    auto* block = dynamic_cast<TUnicodeBlockCategory*>(child);
    // Skips "Undefined Characters", for which the cast gives null, and blocks without available
    // characters, so no empty group is created.
    if (!block || block->Count() <= 0) continue;
    // The range is reused from block to block; clearing it keeps one block's characters out of the
    // next group.
    range.clear();
    aFontContainer.GetCharacterRange(block->UnicodeBlock()->StartCode, block->UnicodeBlock()->EndCode, &range);
    // The group is registered before the rows that refer to it by the same id.
    aResultSet.Groups().Add(block->UnicodeBlockId(), block->UnicodeBlock()->BlockName);
    for (TCharacterContainer* character : range) aResultSet.AddCharacterRow(character)->SetGroupId(block->UnicodeBlockId());
  }
}

}  // namespace vc
