#pragma once
// The rule model shared by the four simple GSUB lookup kinds (single,
// multiple, alternate and ligature substitution), and the GSUB lookup and
// subtable bases.
//
// A rule (TGSUBSimpleItem) is an input and an output sequence of glyph
// classes of the feature set. A class may hold one glyph (the shared
// one-glyph classes) or many, so one rule can stand for many glyph-to-glyph
// substitutions; the rule list (TGSUBSimpleList) flattens rules into
// per-glyph rules, sorts them by input glyphs and drops duplicates, replaces
// rules whose glyphs are being deleted (and restores them on undo), and
// reads and writes its project form. TAbstractGSUBSimpleLookupSub holds one
// subtable's rules and implements the subtable operations of the layout
// model on them; each kind's own unit adds the binary format and its
// application to a glyph run.
//
// Every lookup derived from TAbstractGSUBLookup belongs to the GSUB table
// (IsGSUB), whatever its kind.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/lookups/otlf_glyph_index.h"
#include "layout/otlf_block_pool.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

class TGlyphContainer;
class TOpenTypeCoverageTable;
class TStream;
class TTableOptimizer;

// ---- GSUB bases -------------------------------------------------------------------

class TAbstractGSUBLookupSub : public TAbstractFeatureSetLookupSub {
public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
};

class TAbstractGSUBLookup : public TAbstractFeatureSetLookup {
public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  // GSUB, for every lookup of the family.
  bool TableIdentity(TLookupType& aType) const override {
    aType = TLookupType::ltGSUB;
    return true;
  }
};

// ---- rules ------------------------------------------------------------------------------

// Keeps the feature set's class list in its fast glyph-id mode while it
// lives, so that the one-glyph classes of many glyphs are found through
// the glyph-id table instead of a search of the list.
class TFastGlyphIdScope {
public:
  explicit TFastGlyphIdScope(TOpenTypeFeatureSet* aFeatureSet);
  ~TFastGlyphIdScope();
  TFastGlyphIdScope(const TFastGlyphIdScope&) = delete;
  TFastGlyphIdScope& operator=(const TFastGlyphIdScope&) = delete;

private:
  TOpenTypeFeatureSet* fFeatureSet;
};

// TFastGlyphIdScope for the feature set of every lookup of a list (the
// lookups of a split part belong to the set it was split from).
class TLookupsFastGlyphIdScope {
public:
  explicit TLookupsFastGlyphIdScope(const TFeatureSetLookupList& aLookups);

private:
  std::vector<TOpenTypeFeatureSet*> fSets;
  std::vector<std::unique_ptr<TFastGlyphIdScope>> fScopes;
};

// The glyphs of aClass; 0 for an absent class.
int32_t ClassGlyphCount(const TGlyphClass* aClass);
// The glyph at aIndex of aClass. Raises EListError "List index out of
// bounds (<index>)" for an absent class or an index it does not hold.
TGlyphContainer* ClassGlyphAt(const TGlyphClass* aClass, int32_t aIndex);
// The position of aGlyph in aClass; -1 when absent (also for no class).
int32_t ClassGlyphPosition(const TGlyphClass* aClass, const TGlyphContainer* aGlyph);

enum class TGSUBSimpleItemType : uint8_t { sitInvalid, sitSingle, sitMultiple, sitAlternate, sitLigature };
enum class TGSUBSimpleItemFlag : uint8_t { sifMarkedForDeletion, sifMarkedAsAlternate };
using TGSUBSimpleItemFlags = TSet<TGSUBSimpleItemFlag>;

// The kind of a list whose rules so far are of aSoFar and whose next rule
// is of aNext: single rules join multiple and ligature lists, alternate
// rules only alternate lists, and anything with an invalid rule is
// invalid.
TGSUBSimpleItemType CombineGSUBItemKinds(TGSUBSimpleItemType aSoFar, TGSUBSimpleItemType aNext);

class TGSUBSimpleItem : public TAbstractFeatureSetObject {
public:
  VC_POOLED_OBJECT(TGSUBSimpleItem)

  // A rule with empty input and output (made inline: readers make rules by
  // the ten thousand).
  explicit TGSUBSimpleItem(TOpenTypeFeatureSet* aFeatureSet)
      : TAbstractFeatureSetObject(aFeatureSet), fInput(aFeatureSet), fOutput(aFeatureSet) {}

  TGlyphClassReferenceList& Input() { return fInput; }
  const TGlyphClassReferenceList& Input() const { return fInput; }
  TGlyphClassReferenceList& Output() { return fOutput; }
  const TGlyphClassReferenceList& Output() const { return fOutput; }
  // A position number while sorting; -1 marks a duplicate of an earlier
  // rule.
  int32_t ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int32_t aValue) { fItemIndex = aValue; }
  TGSUBSimpleItemFlags Flags() const { return fFlags; }
  void SetFlags(TGSUBSimpleItemFlags aFlags) { fFlags = aFlags; }

  // One input: sitAlternate when marked as alternate, else sitSingle with
  // one output and sitMultiple with any other output count. Any other
  // input count: sitLigature with one output, else sitInvalid.
  TGSUBSimpleItemType ItemType() const;
  // Inputs and outputs refer to the same classes in order.
  bool Matches(const TGSUBSimpleItem& aOther) const;
  bool MatchesInput(const TGSUBSimpleItem& aOther) const { return fInput.Matches(aOther.fInput); }
  // Some referenced class has a glyph pending deletion.
  bool Deleting() const { return fInput.Deleting() || fOutput.Deleting(); }
  // Input or output holds an empty reference.
  bool HasNilReference() const;
  void ReferenceClasses(bool aIncludeSingle);

  // Name and comment, then the input and the output class ids (each a
  // signed 32-bit count and the ids). Reading replaces the rule; raises
  // EReadException for damaged data.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;
  // Empties input and output.
  void Clear() override;

private:
  TGlyphClassReferenceList fInput;
  TGlyphClassReferenceList fOutput;
  int32_t fItemIndex = 0;
  TGSUBSimpleItemFlags fFlags;
};

// The rules of one subtable, in order.
class TGSUBSimpleList : public TFeatureSetObjectList<TGSUBSimpleItem> {
public:
  TGSUBSimpleList(TOpenTypeFeatureSet* aFeatureSet, bool aOwnsObjects) : TFeatureSetObjectList(aFeatureSet, aOwnsObjects) {}

  // sitInvalid for an empty list, else the rules' kinds combined in order
  // (CombineGSUBItemKinds).
  TGSUBSimpleItemType ItemType() const;
  // Some rule's input matches aItem's.
  bool InputExists(const TGSUBSimpleItem& aItem) const;
  // Appends every rule of aOther (whose ownership is switched off) and
  // empties it.
  void AssignMove(TGSUBSimpleList& aOther);
  // Replaces the rules by copies of aOther's inputs and outputs, referring
  // to the classes of this set with the same ids (aOther's set must be
  // numbered); names, comments, item indexes and flags are not copied.
  void AssignVL14(const TGSUBSimpleList& aOther);

  // Empties the list (owning), then appends the per-glyph rules aItem
  // stands for: one per combination of input glyphs (the first input
  // position varying slowest), each output class giving the combination's
  // glyph when the input and output glyph products are equal and its first
  // glyph otherwise. Nothing when aItem lacks input or output, more than
  // one output class holds several glyphs, or both products are 1. Raises
  // EListError for a rule standing for more than 16,777,216 combinations.
  void BuildFlattened(const TGSUBSimpleItem& aItem);
  // The rules with a glyph pending deletion.
  int32_t Deleting() const;
  // Replaces every rule that loses glyphs by its per-glyph rules that keep
  // all their glyphs, inserted where the rule stood (a rule that cannot be
  // flattened goes whole).
  void DeleteMarkedGlyphs();
  // The records that undo DeleteMarkedGlyphs: int32 count, then per
  // affected rule its index, the number of rules that will replace it and
  // the rule in project form; marks those rules sifMarkedForDeletion.
  void SaveToUndoStreamGlyphsDel(TStream& aStream) const;
  // Applies such records in order: removes the replacing rules at the
  // index and puts the recorded rule back there. Raises EReadException for
  // an index or count outside the list or damaged data (records before
  // stay applied).
  void LoadFromUndoStream(TStream& aStream) override;
  // ItemIndex := position.
  void NumberItems();
  // Ascending by first input glyph; of equal first glyphs longer inputs
  // first, then by the following glyphs. Of rules with the same input (the
  // same single input glyph, outputs aside) all but the one with the
  // lowest ItemIndex get ItemIndex -1. Raises EListError, changing
  // nothing, when a rule has no input.
  void SortByGlyphIndex();
  // Deletes the rules whose ItemIndex is -1.
  void DeleteDuplicates();
  void PrepareForFontSave() {
    SortByGlyphIndex();
    DeleteDuplicates();
  }
  // The script value most of the rules' input glyphs have (the earlier one
  // on a tie); 4 without input glyphs.
  int32_t GetBestInputScript() const;
  // Deletes the rules whose input or output has a class losing glyphs.
  void RemoveDeletingItems();
  // Deletes the rules with an empty reference.
  void RemoveInvalidItems();
  void ReferenceClasses(bool aIncludeSingle);

  // Count (signed 32-bit), then every rule. Reading replaces the list;
  // raises EReadException for damaged data, leaving the list unchanged.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;

private:
  // SortByGlyphIndex for a list whose rules all have one input class (keys
  // of the first glyph alone); false, with nothing done, for another list.
  bool SortOneInputRules();
};

// Rules referred to, not owned.
class TGSUBSimpleReferenceList : public TFeatureSetReferenceList<TGSUBSimpleItem> {
public:
  using TFeatureSetReferenceList::TFeatureSetReferenceList;
};

// ---- counting scripts -----------------------------------------------------------------

struct TScriptCount {
  int32_t Script = 0;
  int32_t Count = 0;
};

class TScriptCountList {
public:
  // The entry of aScript, or nullptr.
  TScriptCount* FindScript(int32_t aScript);
  // Finds or appends the entry and counts one more.
  void AddScript(int32_t aScript);
  // The script counted most often (the earlier on a tie); 4 when empty.
  int32_t MostPopularScript() const;
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }

private:
  std::vector<TScriptCount> fItems;
};

// ---- flattened pairs ------------------------------------------------------------------

// One glyph-to-glyph substitution; the glyphs are not owned.
struct TFlatListItem {
  TGlyphContainer* Left = nullptr;
  TGlyphContainer* Right = nullptr;
};

class TFlatItemList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TFlatListItem& Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  const std::vector<TFlatListItem>& Items() const { return fItems; }
  void Clear();
  void Add(TGlyphContainer* aLeft, TGlyphContainer* aRight);
  // Adds unless an entry has aLeft already; true when added.
  bool AddUnique(TGlyphContainer* aLeft, TGlyphContainer* aRight);
  bool ContainsLeft(const TGlyphContainer* aLeft) const;
  // By the glyph index of Left (stable).
  void SortByGlyphId();

private:
  // Enters aLeft in the set of Left glyphs; false when it was there.
  bool InsertLeft(const TGlyphContainer* aLeft);

  std::vector<TFlatListItem> fItems;
  // The distinct Left glyphs, open addressing over a power-of-two table
  // (lists of whole subtables are built glyph by glyph: no allocation per
  // glyph); nullptr marks a free slot, and a null Left is kept apart.
  std::vector<const TGlyphContainer*> fLeftSlots;
  size_t fLeftCount = 0;
  bool fHasNullLeft = false;
};

// One input glyph and the rule that substitutes it (neither owned): the
// flattened entries of multiple and alternate substitution.
struct TFlatListItemRule {
  TGlyphContainer* Left = nullptr;
  const TGSUBSimpleItem* Item = nullptr;
};

class TFlatItemListRule {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TFlatListItemRule& Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  const std::vector<TFlatListItemRule>& Items() const { return fItems; }
  void Clear() { fItems.clear(); }
  void Add(TGlyphContainer* aLeft, const TGSUBSimpleItem* aItem) { fItems.push_back({aLeft, aItem}); }
  // By the glyph index of Left; entries of one glyph keep their order.
  void SortByGlyphId();
  // Of entries with the same Left (after sorting) only the first stays.
  void DeleteRepeatedGlyphs();
  // aCoverage becomes the Left glyph of every entry, in order.
  void BuildCoverage(TOpenTypeCoverageTable& aCoverage) const;

private:
  std::vector<TFlatListItemRule> fItems;
};
using TFlatListItemMultiple = TFlatListItemRule;
using TFlatItemListMultiple = TFlatItemListRule;
using TFlatListItemAlternate = TFlatListItemRule;
using TFlatItemListAlternate = TFlatItemListRule;

// What TTableOptimizer stores for one rule behind an offset field.
using TOptStoreRule = uint32_t (TTableOptimizer::*)(TStream&, int32_t, TOffsetFormat, const TGSUBSimpleItem&);

// Writes format 1 of a subtable made of a Coverage and one offset per
// covered glyph to a table of its rule (aStore: a Sequence or an
// AlternateSet), from aList sorted without repeated glyphs. Raises
// EWriteException for more than 65535 entries before writing anything.
void WriteCoveredRuleTables(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer,
                            const TFlatItemListRule& aList, TOptStoreRule aStore);

// ---- the subtable and lookup bases -------------------------------------------------------

class TAbstractGSUBSimpleLookupSub : public TAbstractGSUBLookupSub {
public:
  TAbstractGSUBSimpleLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);

  TGSUBSimpleList& Items() { return fItems; }
  const TGSUBSimpleList& Items() const { return fItems; }

  // The base part, then the rule list.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;
  // The glyph-deletion records of the rules only.
  void SaveToUndoStream(TStream& aStream) const override { fItems.SaveToUndoStreamGlyphsDel(aStream); }
  void LoadFromUndoStream(TStream& aStream) override { fItems.LoadFromUndoStream(aStream); }
  // Frees every rule.
  void Clear() override;
  // Name and comment, then copies of aSource's rules (a simple subtable).
  void AssignVL14(const TAbstractFeatureSetObject& aSource) override;

  // Replaces, in ascending order, every rule that refers to aClass by
  // BreakItem.
  void BreakClass(TGlyphClass* aClass) override;
  // Deletes every rule that refers to aClass.
  void RemoveClass(TGlyphClass* aClass) override;
  // Raises "GetContextInputCount: No input items!" without rules; else
  // the first rule's input count.
  int32_t GetContextInputCount() const override;
  int32_t GetItemCount() const override { return fItems.Count(); }
  int32_t GetFullItemCount() const override { return fItems.Count(); }
  int32_t GetMaxContext() const override { return 1; }
  // Another subtable of a lookup of the same kind with matching rules in
  // the same order.
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  void AutoClass() override;
  void DeleteMarkedGlyphs() override { fItems.DeleteMarkedGlyphs(); }
  // Adds every glyph found at input position aPosition; true.
  bool GetInputClass(int32_t aPosition, TGlyphClass* aClass) override;
  // Raises Exception "Lookup %s subtable %s has too many input items (%d)"
  // (then "... output items (%d)") when the rules stand for more than 65535
  // input (output) glyph sequences in all.
  void CheckRanges() override;
  void RemoveInvalidItems() override { fItems.RemoveInvalidItems(); }
  void ReferenceClasses(bool aIncludeSingle) override { fItems.ReferenceClasses(aIncludeSingle); }
  // Moves the rules from the first at which the running size (2 × (inputs
  // + outputs + 2) per rule) exceeds 65000 into a new subtable inserted
  // right after this one, and prepares that for saving.
  void SplitLargeSubTable() override;
  // Breaks the referenced classes, sorts and drops duplicates.
  void PrepareForFontSave() override;
  void SortItems() override;

  // Replaces rule aIndex by one-glyph rules, one per glyph l of its input
  // class (its last input class with several glyphs, else the first): each
  // output class gives its glyph l when it holds as many glyphs as that
  // class (more than one), otherwise its first glyph, or, in an alternate
  // lookup, all its glyphs in order. Other input classes give their first
  // glyph. The new rules stand where the rule stood, the last glyph's
  // first. Raises EListError for an empty class, leaving the rule in
  // place.
  virtual void BreakItem(int32_t aIndex) { BreakItemInOrder(aIndex, false); }
  // Builds classes from the sorted rules; the base builds none.
  virtual void BuildAutoClasses() {}
  // The first rule at which the running size exceeds 65000, or -1.
  int32_t GetSplitIndex() const;
  // Hands rules aFrom to the end, in order, to aTarget.
  void MoveItemsTo(int32_t aFrom, TAbstractGSUBSimpleLookupSub& aTarget);

  // ---- explorer
  // Per rule: a leaf when its input or output holds aGlyph, another
  // when it refers to aClass.
  void BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph, TGlyphClass* aClass) override;
  // The rules apply only at a glyph of their first input class.
  bool AddStartGlyphs(std::vector<const TGlyphContainer*>& aGlyphs) const override {
    return TGlyphRuleIndex::AddKeyGlyphs(RuleIndex(), aGlyphs);
  }

protected:
  bool GetEmpty() const override { return fItems.Count() == 0; }
  // BreakItem's rules, standing in ascending glyph order with aAscending.
  void BreakItemInOrder(int32_t aIndex, bool aAscending);
  // The glyphs of every rule's first input class (of all its input classes
  // with aAllClasses), summed; a rule without input logs aWarning and
  // counts nothing.
  int32_t SumInputGlyphs(bool aAllClasses, const std::string& aWarning) const;
  // The rules by the glyphs of their first input class (a rule without
  // input is walked: the apply steps raise or skip there themselves).
  const TGlyphRuleIndex::TTable& RuleIndex() const;

  TGSUBSimpleList fItems;
  TGlyphRuleIndex fRuleIndex;
};

class TAbstractGSUBSimpleLookup : public TAbstractGSUBLookup {
public:
  using TAbstractGSUBLookup::TAbstractGSUBLookup;
};

}  // namespace vc
