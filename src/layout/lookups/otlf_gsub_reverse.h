#pragma once
// Reverse chaining contextual single substitution (GSUB LookupType 8).
//
// A subtable holds one context rule: its backtrack and lookahead classes
// are the context, its input stays empty, and its nested records name the
// single substitution lookups that do the substituting. Reading a subtable
// parks its substitutions in a new single substitution lookup, which the
// layout reader appends to the lookup list once the table is read. Before
// a font is written, PrepareForExport flattens the substitutions of the
// nested lookups into glyph pairs (the first pair found for a glyph wins)
// and drops the records; the written subtable carries its own coverage and
// substitutes.

#include <cstdint>
#include <memory>

#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gsub_simple.h"

namespace vc {

class TGSUBRevChainingContextLookupSub : public TAbstractFeatureSetLookupSub {
  VC_EXCEPTION_CLASS(EFeatureSetException)

public:
  TGSUBRevChainingContextLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);

  TContextRule& Rule() { return *fRule; }
  const TContextRule& Rule() const { return *fRule; }
  bool PreparedForExport() const { return fPreparedForExport; }
  // The (input, substitute) pairs PrepareForExport collected, by input
  // glyph index.
  const TFlatItemList& List() const { return fList; }
  // Bit 0: the rule is to be deleted.
  uint8_t Flags() const { return fFlags; }

  // The nested single substitution lookups' item count.
  int32_t GetItemCount() const override { return fRule->GetItemCount(); }
  // Empties the rule.
  void Clear() override;
  // At aIndex: when a nested single substitution covers the glyph and the
  // backtrack and lookahead glyphs (past the glyphs the lookup ignores) are
  // in their classes, the nested lookups are tried at the glyph until one
  // applies. A nested lookup of another kind is a trace error. The rule is
  // traced in its own node. Not at the trace's break point.
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  // Clears, copies name and comment and the rule mapped into this set.
  void AssignVL14(const TAbstractFeatureSetObject& aSource) override;
  void BreakClass(TGlyphClass*) override {}
  // A class of the backtrack or lookahead clears the whole rule.
  void RemoveClass(TGlyphClass* aClass) override;
  void CalculateDeletionFlags() override;
  // Clears the rule when it is to be deleted.
  void DeleteMarkedGlyphs() override;
  void ReferenceClasses(bool aIncludeSingle) override { fRule->ReferenceClasses(aIncludeSingle); }
  // Counts the nested lookups only with aIncludeRev.
  void ReferenceLookups(bool aIncludeRev) override;
  void ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) override {
    fRule->ReplaceLookup(aOld, aNew);
  }
  void ResolveLookupReferences(TFeatureSetLookupList* aList) override { fRule->ResolveLookupReferences(aList); }

  // Collects the substitutions of the nested single substitution lookups
  // (records, subtables and rules in order, each subtable's
  // TGSUBSingleLookupSub::GetFlatList; the first pair of an input glyph
  // wins) into List, sorted by input glyph index, and removes the records.
  // Raises EListError for a nested rule without input or output.
  void PrepareForExport();
  // The pairs PrepareForExport would collect, into aList (cleared first).
  void BuildFlatList(TFlatItemList& aList) const;

  // ---- explorer
  // One leaf for the rule: for aGlyph when its backtrack or lookahead
  // holds it (class 0 aside) or a nested single substitution takes it as
  // input; else for aClass when the backtrack or lookahead refers to it.
  void BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph, TGlyphClass* aClass) override;

  // ReverseChainSingleSubstFormat1. Raises EFeatureSetException
  // "Unsupported ReverseChainSingleSubstFormat" for another format and
  // "ReverseChainingContext: Coverage(%d) and substition(%d) counts do not
  // match!" (nothing added then), EOTLFTableReaderException for an unknown
  // Coverage format and EReadException for data the stream lacks.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  // Writes the prepared pairs (before PrepareForExport, the pairs it would
  // collect) with the backtrack and lookahead coverages.
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const override;

  // The base part, a 32-bit 1, then the rule. Reading takes the rule only
  // after a 1.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;
  void SaveToUndoStream(TStream& aStream) const override { SaveToProjectStreamVL14(aStream); }
  void LoadFromUndoStream(TStream& aStream) override { LoadFromProjectStreamVL13(aStream, 12); }

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGSUBRevChainingContextLookupSub>(aSet, aParent);
  }

protected:
  // Before PrepareForExport: no nested record; after: no pair.
  bool GetEmpty() const override;

private:
  std::unique_ptr<TContextRule> fRule;
  bool fPreparedForExport = false;
  TFlatItemList fList;
  uint8_t fFlags = 0;
};

class TGSUBRevChainingContextLookup : public TAbstractFeatureSetLookup {
public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;

  TLookupKind GetLookupKind() const override { return lkGSUBReverseChainingContext; }
  TLookupSubClass GetSubTableClass() const override { return &TGSUBRevChainingContextLookupSub::New; }
  int32_t GetItemCount() const override { return -1; }
  bool IsReverseRun() const override { return true; }
  // The subtables' deletion, then the subtables whose rule is to go.
  void DeleteMarkedGlyphs() override;
  // Deletes the subtables whose rule calls aLookup.
  void RemoveLookup(TAbstractFeatureSetLookup* aLookup) override;
  // PrepareForExport of every subtable, in order.
  void SaveToInternalStream();

  // The undo record of a glyph deletion: the filtering class, a count, then
  // per subtable whose rule goes its index, a 1 byte and its undo form.
  void SaveToUndoStream(TStream& aStream) const override;
  // Raises Exception "Undo/Redo stream error: Chain index out of bounds
  // (%d)" for an index beyond the subtable count.
  void LoadFromUndoStream(TStream& aStream) override;

  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGSUBRevChainingContextLookup>(aSet);
  }
};

}  // namespace vc
