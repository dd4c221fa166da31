#pragma once
// Single adjustment (GPOS LookupType 1): one value record applied to each
// glyph of a class.
//
// A subtable holds items, each a glyph class of the feature set and its
// value per font master (TGPOSValueLayers). Before a font is written the
// items are broken into one-glyph items, sorted by glyph index and cleared
// of repeated glyphs (the first item of a glyph wins), so the n-th coverage
// glyph belongs to the n-th item. The subtable reads and writes SinglePos
// formats 1 (one record for every glyph) and 2 (one record per glyph), its
// project form (class id and value layers per item) and its undo records
// for glyph and master deletion.

#include <cstdint>
#include <memory>

#include "layout/lookups/otlf_glyph_index.h"
#include "layout/lookups/otlf_gpos_base.h"

namespace vc {

class TFontMaster;
class TGlyphClass;
class TGPOSValueLayers;
class TOpenTypeCoverageTable;
class TOTGPOSValue;

// The class of aSet standing for aSource, a class of another font, when a
// master's values are imported: for a one-glyph class the one-glyph class
// of the glyph of the same name, else the class of the same name (made
// when missing) given the glyphs of aSource's names. nullptr when a glyph
// is missing (a class made by name keeps the glyphs found). The class
// takes aSource's name.
TGlyphClass* ResolveImportedClass(TOpenTypeFeatureSet& aSet, const TGlyphClass& aSource);

// One adjustment: a class (not owned) and its value per master (owned).
class TGPOSSingle : public TAbstractFeatureSetObject {
public:
  // An item of aClass with an empty value set.
  TGPOSSingle(TOpenTypeFeatureSet* aFeatureSet, TGlyphClass* aClass);
  ~TGPOSSingle() override;

  TGlyphClass* GlyphClass() const { return fGlyphClass; }
  void SetGlyphClass(TGlyphClass* aClass) {
    TFeatureSetEdits::Note();
    fGlyphClass = aClass;
  }
  // A position stamp while sorting; -1 marks a repeat to drop.
  int32_t ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int32_t aValue) { fItemIndex = aValue; }
  // The value set; writing prepares interpolators on it, so it is handed
  // out mutable even from a const item.
  TGPOSValueLayers& Layers() const { return *fLayers; }
  // The value of the first layer (not necessarily the default master's);
  // nullptr for an empty set.
  const TOTGPOSValue* ValueNoMoreUse() const;
  // The ValueFormat the item needs (TGPOSValueLayers::GetValueFormats).
  uint16_t GetValueFormats() const;
  // Same glyphs in the same order and matching value sets (every master).
  bool Matches(const TGPOSSingle& aOther) const;

  // int32 class id, then the value set: per master for aVersion above 10,
  // one default value up to 10. Reading replaces class and values; raises
  // EReadException (item unchanged) for a class id outside the class list
  // or damaged values.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;

private:
  TGlyphClass* fGlyphClass;
  int32_t fItemIndex = 0;
  std::unique_ptr<TGPOSValueLayers> fLayers;
};

class TGPOSSingleList : public TFeatureSetObjectList<TGPOSSingle> {
public:
  TGPOSSingleList(TOpenTypeFeatureSet* aFeatureSet, bool aOwnsObjects) : TFeatureSetObjectList(aFeatureSet, aOwnsObjects) {}

  // Replaces the items by copies of aOther's: the class of this set with
  // the same id (aOther's set numbered) and a copy of the values.
  void AssignVL14(const TGPOSSingleList& aOther);
  // The first item whose class matches aClass, or nullptr.
  TGPOSSingle* FindSingle(const TGlyphClass* aClass) const;
  // ItemIndex := position.
  void NumberItems();
  // Ascending by the first glyph of each class (-1 for an empty class); of
  // items with the same first glyph all but the one with the lowest
  // ItemIndex (the earliest on a tie) get ItemIndex -1. Stable otherwise.
  void SortByGlyphIndex();
  // Deletes the items stamped -1.
  void RemoveDuplicates();
  // aCoverage becomes the glyph index of every glyph of every item's
  // class, items in order, glyphs in class order (not sorted).
  void BuildCoverageTable(TOpenTypeCoverageTable& aCoverage) const;
  // True for at most one item, or when every item's value set matches the
  // first one's in every master.
  bool AllValuesEqual() const;
  // OR of the items' value formats.
  uint16_t GetValueFormats() const;

  // int32 count, then the items. Reading replaces the list; raises
  // EReadException, list unchanged, for damaged data.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
};

class TGPOSSingleLookupSub : public TAbstractGPOSLookupSub {
  VC_EXCEPTION_CLASS(EFeatureSetException)

public:
  TGPOSSingleLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);

  TGPOSSingleList& Items() { return fItems; }
  const TGPOSSingleList& Items() const { return fItems; }
  // OR of the items' value formats.
  uint16_t GetValueFormats() const { return fItems.GetValueFormats(); }
  // Some item's class matches aClass.
  bool ItemExists(const TGlyphClass* aClass) const { return fItems.FindSingle(aClass) != nullptr; }
  // Adds the value of the first item whose class holds the glyph at aIndex,
  // at the segment's design-space location. Not at the trace's break point.
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  bool AddStartGlyphs(std::vector<const TGlyphContainer*>& aGlyphs) const override {
    return TGlyphRuleIndex::AddKeyGlyphs(Index(), aGlyphs);
  }

  // The subtable header, then the items.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;
  // Deletion undo: int32 count, then per item whose class is marked for
  // deletion its index and the item. Reading inserts each item at its
  // index; raises Exception "Undo/Redo stream error: Single index out of
  // bounds (%d)" for an index past the end (entries before stay).
  void SaveToUndoStream(TStream& aStream) const override;
  void LoadFromUndoStream(TStream& aStream) override;
  void Clear() override;
  // Name and comment, then copies of a single adjustment subtable's items.
  void AssignVL14(const TAbstractFeatureSetObject& aSource) override;

  // Reads SinglePos format 1 or 2 from the stream's position, appending one
  // item per valid coverage glyph (its one-glyph class). Format 2 reads the
  // shorter of coverage and value count, warning when they differ. Another
  // format reads nothing. Raises EReadException for data outside the
  // stream and EOTLFTableReaderException for an unknown Coverage format; no
  // item is added then.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  // Writes format 1 when every item's values are equal (one record), else
  // format 2 (an empty subtable: format 2 with an empty coverage). The
  // items must be prepared (PrepareForFontSave).
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const override;

  void ForceDefault(TFontMaster* aMaster) override;
  void ForceIntersections() override;
  void DeleteVarLayers() override;
  // Drops the master's layer of every item; an item left without layers
  // goes.
  void DeleteMaster(TFontMaster* aMaster) override;
  void Reinterpolate(TFontMaster* aMaster) override;
  void ClearValues() override;
  // Master undo: int32 count, then per item with a layer of a master
  // marked for deletion a byte (1: all its layers go), its index and the
  // item. Reading inserts the items that go whole and reads the others
  // into the item at their index; EListError for an index outside the
  // list.
  void SaveToUndoStreamMasters(TStream& aStream) const override;
  void LoadFromUndoStreamMasters(TStream& aStream) override;

  // Replaces, last to first, each item of aClass by one item per glyph (in
  // class order, at the item's place) with a copy of its values.
  void BreakClass(TGlyphClass* aClass) override;
  // Deletes the items of aClass.
  void RemoveClass(TGlyphClass* aClass) override;
  void DeleteMarkedGlyphs() override;
  // Adds the glyphs of every item's class; true.
  bool GetInputClass(int32_t aPosition, TGlyphClass* aClass) override;
  int32_t GetItemCount() const override { return fItems.Count(); }
  // The glyphs of all classes.
  int32_t GetFullItemCount() const override;
  int32_t GetMaxContext() const override { return 1; }
  // Another subtable of a lookup of the same kind with matching items in
  // the same order.
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  // Deletes items whose class is missing or empty.
  void RemoveInvalidItems() override;
  void ReferenceClasses(bool aIncludeSingle) override;
  // Deletes the items stamped -1.
  void RemoveUnresolvedItems() override { fItems.RemoveDuplicates(); }
  // With values that differ, moves the items past 65515 / record size into
  // a new subtable inserted right after this one, and prepares it.
  void SplitLargeSubTable() override;
  // Breaks the referenced classes, sorts, drops repeated glyphs.
  void PrepareForFontSave() override;
  // Stamps positions, then sorts by glyph index.
  void SortItems() override;

  // ---- explorer
  // Per item: a leaf when its class holds aGlyph, another when its
  // class is aClass.
  void BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph, TGlyphClass* aClass) override;

  // ---- automatic classes
  // Sorts the items and drops the one-glyph items an earlier item of the
  // same glyph hides, then lets every four or more one-glyph items of the
  // same value (in every master) become one item on a glyph class
  // (TAdvancedSingleToClassKernConverter), and sorts again.
  void AutoClass() override;

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGPOSSingleLookupSub>(aSet, aParent);
  }

protected:
  bool GetEmpty() const override { return fItems.Count() == 0; }

private:
  TGPOSSingleList fItems;
  // The items by the glyphs of their class (ApplyToRun).
  const TGlyphRuleIndex::TTable& Index() const;
  TGlyphRuleIndex fIndex;
};

class TGPOSSingleLookup : public TAbstractGPOSLookup {
public:
  using TAbstractGPOSLookup::TAbstractGPOSLookup;
  TLookupKind GetLookupKind() const override { return lkGPOSSingleAdjustment; }
  TLookupSubClass GetSubTableClass() const override { return &TGPOSSingleLookupSub::New; }
  // Deletes, in every subtable, the items whose class is missing or empty.
  void Optimize() override;
  // Copies aSource's values at aSourceMaster into this lookup's layers of
  // aTargetMaster, matching items by class name; items this lookup lacks
  // are added (their classes found by glyph or class name in this font,
  // skipped when a glyph is missing) to the subtable of the same position
  // (or the last). Nothing without subtables or for a source of another
  // kind.
  void ImportMaster(TFontMaster* aTargetMaster, const TAbstractFeatureSetLookup& aSource,
                    TFontMaster* aSourceMaster) override;

  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGPOSSingleLookup>(aSet);
  }
};

}  // namespace vc
