#pragma once
// Pair adjustment (GPOS LookupType 2, kerning): a value for the first and
// one for the second glyph of two adjacent glyphs.
//
// A subtable holds pairs, each a first and a second glyph class of the
// feature set (one-glyph classes for glyph pairs) with a value per font
// master for each side. It reads PairPos format 1 (glyph pairs grouped in
// PairSets by first glyph) and format 2 (class pairs over two ClassDefs),
// chooses before writing which of them to write (PrepareSaveFormat: class
// pairs unless classes overlap or the user asked for glyph pairs), writes
// it (equal PairSets shared; a class-0 row for the largest first class)
// and splits itself into further subtables of its lookup while its
// written size passes 65535 bytes. It keeps its project form (class ids
// and both value sets per pair; the glyph-pair choice as internal flag
// bit 1) and its undo records for glyph and master deletion.
//
// Order matters to engines: the first subtable whose coverage holds the
// first glyph decides for a class subtable, while a glyph subtable lets
// the next subtable try a pair its PairSet lacks. Splitting keeps that
// answer for every pair.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "layout/lookups/otlf_glyph_index.h"
#include "layout/lookups/otlf_gpos_base.h"
#include "layout/otlf_block_pool.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

class TFontMaster;
class TGPOSValueLayers;
class TOpenTypeCoverageTable;

enum class TPairLookupSaveFormat : uint8_t { plsfUndefined, plsfSingle, plsfClasses };

// Whether two first (or two second) classes of a subtable share a glyph,
// and which ("First Classes %s and %s overlap").
struct TOverlappingClasses {
  bool IsOverlapping = false;
  std::string Info;
};

// One pair: two classes (not owned) and a value set per side (owned).
class TGPOSPair : public TAbstractFeatureSetObject {
public:
  VC_POOLED_OBJECT(TGPOSPair)

  // A pair of the two classes with empty value sets.
  TGPOSPair(TOpenTypeFeatureSet* aFeatureSet, TGlyphClass* aFirst, TGlyphClass* aSecond);
  ~TGPOSPair() override;

  TGlyphClass* ClassFirst() const { return fClassFirst; }
  TGlyphClass* ClassSecond() const { return fClassSecond; }
  void SetClassFirst(TGlyphClass* aClass) {
    TFeatureSetEdits::Note();
    fClassFirst = aClass;
  }
  void SetClassSecond(TGlyphClass* aClass) {
    TFeatureSetEdits::Note();
    fClassSecond = aClass;
  }
  // A position stamp while sorting; -1 marks a repeat to drop.
  int32_t ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int32_t aValue) { fItemIndex = aValue; }
  // The value sets; writing prepares interpolators on them, so they are
  // handed out mutable even from a const pair.
  TGPOSValueLayers& LayersFirst() const { return *fLayersFirst; }
  TGPOSValueLayers& LayersSecond() const { return *fLayersSecond; }

  uint16_t GetValueFormatsFirst() const;
  uint16_t GetValueFormatsSecond() const;
  // Both classes hold the same glyphs in the same order and both value
  // sets match in every master.
  bool Matches(const TGPOSPair& aOther) const;
  // Both value sets are empty in every master.
  bool AllEmpty() const;
  // The second side needs no value and every first-side layer only moves
  // the advance: YPlacement and YAdvance 0, XPlacement 0 (right to left:
  // equal to XAdvance).
  bool IsBasic(bool aRightToLeft) const;
  // The larger answer of the two value sets.
  TDeleteRange ContainsMasterMarkedForDeletion() const;

  // int32 first and second class ids, then the first and the second value
  // set: per master for aVersion above 10, one default value up to 10.
  // Reading replaces classes and values; raises EReadException (pair
  // unchanged) for a class id outside the class list or damaged values.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;

private:
  TGlyphClass* fClassFirst;
  TGlyphClass* fClassSecond;
  int32_t fItemIndex = 0;
  std::unique_ptr<TGPOSValueLayers> fLayersFirst;
  std::unique_ptr<TGPOSValueLayers> fLayersSecond;
};

class TGPOSPairList : public TFeatureSetObjectList<TGPOSPair> {
public:
  TGPOSPairList(TOpenTypeFeatureSet* aFeatureSet, bool aOwnsObjects) : TFeatureSetObjectList(aFeatureSet, aOwnsObjects) {}

  // Replaces the pairs by copies of aOther's: the classes of this set with
  // the same ids (aOther's set numbered) and copies of the values.
  void AssignVL14(const TGPOSPairList& aOther);
  // The first pair whose classes match aFirst and aSecond, or nullptr.
  TGPOSPair* FindPair(const TGlyphClass* aFirst, const TGlyphClass* aSecond) const;
  // OR of the first (second) sides' value formats.
  uint16_t GetValueFormatsLeft() const;
  uint16_t GetValueFormatsRight() const;
  // The format-1 coverage: for each pair in order each glyph of its first
  // class, unless it equals the glyph appended last.
  void BuildCoverageTable(TOpenTypeCoverageTable& aCoverage) const;
  // Deletes the pairs with a class marked for deletion.
  void DeleteMarkedGlyphs();
  // Deletes the pairs with a missing or empty class.
  void RemoveInvalidItems();
  // ItemIndex := position.
  void NumberItems();
  // Ascending by the first glyph of the first class, then of the second
  // class (-1 for an empty class); of pairs with both keys equal all but
  // the one with the lowest ItemIndex (the earliest on a tie) get
  // ItemIndex -1.
  void SortByGlyphIndex();
  // Deletes the pairs stamped -1.
  void RemoveDuplicates();

  // int32 count, then the pairs. Reading replaces the list; raises
  // EReadException, list unchanged, for damaged data.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
};

// Pairs collected from elsewhere, not owned; streams their ids.
class TGPOSPairReferenceList : public TFeatureSetReferenceList<TGPOSPair> {
public:
  using TFeatureSetReferenceList::TFeatureSetReferenceList;
};

class TGPOSPairLookupSub : public TAbstractGPOSLookupSub {
  VC_EXCEPTION_CLASS(EFeatureSetException)

public:
  TGPOSPairLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);
  ~TGPOSPairLookupSub() override;

  TGPOSPairList& Items() { return fItems; }
  const TGPOSPairList& Items() const { return fItems; }
  // Keep the subtable as glyph pairs: never write class pairs. Stored in
  // project streams.
  bool PairPosFormat1() const { return fPairPosFormat1; }
  // Adjusts the glyph at aIndex and the next glyph the lookup does not
  // ignore by the first pair whose classes hold them, at the segment's
  // design-space location. When none does, a subtable written as class
  // pairs (WritesClassPairs) still counts as applied (changing nothing)
  // when some first class held the first glyph, as the font's format 2
  // subtable ends the search there; one written as glyph pairs lets the
  // next subtable try. Not at the trace's break point.
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  // A pair applies only at a glyph of its first class.
  bool AddStartGlyphs(std::vector<const TGlyphContainer*>& aGlyphs) const override {
    return TGlyphRuleIndex::AddKeyGlyphs(FirstIndex(), aGlyphs);
  }
  // Whether the font writer writes the pairs as class pairs (format 2), by
  // the rule of PrepareSaveFormat (linear in the pairs and their glyphs).
  bool WritesClassPairs() const;
  void SetPairPosFormat1(bool aValue) { fPairPosFormat1 = aValue; }
  // The format the next write uses; set by PrepareSaveFormat or
  // DetermineFormat, never streamed or copied.
  TPairLookupSaveFormat SaveFormat() const { return fSaveFormat; }
  void SetSaveFormat(TPairLookupSaveFormat aFormat) { fSaveFormat = aFormat; }

  // Some pair's classes match both.
  bool PairExists(const TGlyphClass* aFirst, const TGlyphClass* aSecond) const {
    return fItems.FindPair(aFirst, aSecond) != nullptr;
  }
  // SortItems, then drops the repeated pairs (the earliest stays).
  void RemoveDuplicatePairs();
  // Replaces every pair with a class of several glyphs, last to first, by
  // its glyph pairs (first glyph outer, in class order, at its place) with
  // copies of the values.
  void BreakAllItems();
  // The first two distinct first classes that share a glyph, else the
  // first two such second classes.
  TOverlappingClasses OverlappingClasses() const;
  // plsfClasses when a pair has a class not of one glyph and the subtable
  // is not kept as glyph pairs, else plsfSingle. Pairs stay unchanged.
  void DetermineFormat();
  // The choice before writing: plsfSingle when kept as glyph pairs, or
  // when no class holds more than one glyph unless a pair has a class that
  // is not a glyph's own and another subtable follows in the lookup (then
  // glyph pairs would let through what the classes stop); plsfSingle after
  // breaking the classes when two distinct first or second classes
  // overlap; otherwise plsfClasses.
  void PrepareSaveFormat();
  // valueFormat1: the OR of the first sides, except 4 (XAdvance) when that
  // and valueFormat2 are 0 and another subtable follows in the lookup, so
  // the subtable still stops the search for its glyphs.
  uint16_t GetValueFormatsLeft() const;
  // valueFormat1 from the OR of the first sides (aLeft) and valueFormat2
  // (aRight), by the rule of GetValueFormatsLeft.
  uint16_t LeftFormat(uint16_t aLeft, uint16_t aRight) const;
  // valueFormat2: the OR of the second sides.
  uint16_t GetValueFormatsRight() const { return fItems.GetValueFormatsRight(); }
  // The bytes SaveToFontStream writes with its child tables placed. While
  // a TPairMeasureScope is open on this thread the subtable keeps what it
  // wrote for that (its bytes and the optimizer entries), for TakeMeasured.
  int64_t MeasureSize() const;
  // The bytes and entries of the last MeasureSize in the scope open now
  // (the table writer measures the subtables it wrote during the save
  // preparation of the same write): appends the bytes to aStream (at its
  // start) and takes the entries into aOptimizer as writing the subtable
  // there would have made them, then forgets them. False, with nothing
  // done, when there are none.
  bool TakeMeasured(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer) const;

  // The subtable header (internal flag bit 1: PairPosFormat1), then the
  // pairs.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;
  // Deletion undo: int32 count, then per pair with a class marked for
  // deletion its index and the pair. Reading inserts each pair at its
  // index; raises Exception "Undo/Redo stream error: Pair index out of
  // bounds (%d)" for an index past the end (entries before stay).
  void SaveToUndoStream(TStream& aStream) const override;
  void LoadFromUndoStream(TStream& aStream) override;
  void Clear() override;
  // Name, comment, PairPosFormat1 and copies of a pair subtable's pairs.
  void AssignVL14(const TAbstractFeatureSetObject& aSource) override;
  // Clears the flags, then sets bit 1 for PairPosFormat1.
  void ClearInternalFlags(TMemoryStream& aExtraData) override;

  // Reads PairPos format 1 or 2 from the stream's position; another format
  // reads nothing. Format 1: a pair of one-glyph classes per record, a
  // record whose first or second glyph is outside the font skipped; a
  // PairSet count other than the coverage's raises "Expecting coverage
  // table to be the same size as number of kerning pairs". Format 2: a
  // pair per record with a value of two classes that hold glyphs (classes
  // of the ClassDefs, coverage glyphs outside ClassDef1 forming class 0,
  // shared with equal classes or named from "KernClass"); class-2 value 0
  // and ids outside the font never make pairs, and class counts that
  // disagree with the ClassDefs read nothing. Raises EReadException for
  // data outside the stream; no pair is added then.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  // Format 2 for SaveFormat plsfClasses, else format 1 (every pair
  // expanded to its glyph pairs, the first of repeats kept). Raises
  // TableOptimizerOffsetException (through the optimizer) or
  // EWriteException for what the format cannot hold.
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) const override;

  void ForceDefault(TFontMaster* aMaster) override;
  void ForceIntersections() override;
  void DeleteVarLayers() override;
  // Drops the master's layers; a pair left with an empty side goes.
  void DeleteMaster(TFontMaster* aMaster) override;
  void Reinterpolate(TFontMaster* aMaster) override;
  void ClearValues() override;
  // Master undo: int32 count, then per pair with a layer of a master
  // marked for deletion a byte (1: the pair goes), its index and the pair.
  // Reading inserts the pairs that go whole and reads the others into the
  // pair at their index; EListError for an index outside the list.
  void SaveToUndoStreamMasters(TStream& aStream) const override;
  void LoadFromUndoStreamMasters(TStream& aStream) override;

  // Replaces, last to first, each pair using aClass by its glyph pairs,
  // appended at the end (the caller sorts).
  void BreakClass(TGlyphClass* aClass) override;
  // Deletes the pairs using aClass.
  void RemoveClass(TGlyphClass* aClass) override;
  void DeleteMarkedGlyphs() override { fItems.DeleteMarkedGlyphs(); }
  // Position 0: the glyphs of the first classes; 1: of the second classes
  // (each glyph once); true. Other positions: false.
  bool GetInputClass(int32_t aPosition, TGlyphClass* aClass) override;
  int32_t GetContextInputCount() const override { return 2; }
  int32_t GetItemCount() const override { return fItems.Count(); }
  // The glyph pairs of all pairs.
  int32_t GetFullItemCount() const override;
  int32_t GetMaxContext() const override { return 2; }
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  void RemoveInvalidItems() override { fItems.RemoveInvalidItems(); }
  void ReferenceClasses(bool aIncludeSingle) override;
  void RemoveUnresolvedItems() override { fItems.RemoveDuplicates(); }
  // While the measured size passes 65535 bytes: glyph subtables (SaveFormat
  // not plsfClasses) move the pairs of the upper halves of their distinct
  // first and second glyphs into up to three new subtables "AutoSplit_%d"
  // right after this one; class subtables move the pairs of the upper half
  // of their first classes into one. A split that would move nothing is not
  // made.
  void SplitLargeSubTable() override;

  // ---- explorer
  // Per pair: one leaf when its first or its second class holds aGlyph,
  // another when either class is aClass.
  void BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph, TGlyphClass* aClass) override;

  // ---- automatic classes
  // Sorts the pairs and drops the glyph pairs an earlier pair of the same
  // two glyphs hides, then turns blocks of glyph pairs of equal values (in
  // every master) between glyphs of equal side bearings into class pairs
  // (TAdvancedPairToClassKernConverter), and sorts again. A subtable of
  // glyph pairs that another subtable of its lookup follows is then kept as
  // glyph pairs in the font (PairPosFormat1), so that pairs it lacks still
  // reach the next subtable.
  void AutoClass() override;
  // SortItems, then drops repeated pairs.
  void PrepareForFontSave() override;
  void SortItems() override;

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGPOSPairLookupSub>(aSet, aParent);
  }

protected:
  bool GetEmpty() const override { return fItems.Count() == 0; }

private:
  void ReadFormat1(TOpenTypeFeatureFontStream& aStream, int64_t aStart);
  void ReadFormat2(TOpenTypeFeatureFontStream& aStream, int64_t aStart);
  void WriteFormat1(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer) const;
  void WriteFormat2(TOpenTypeFeatureFontStream& aStream, TTableOptimizer& aOptimizer) const;
  // Replaces the pair at aIndex by its glyph pairs there; false (nothing
  // done) for a pair of two one-glyph classes.
  bool BreakPair(int32_t aIndex);
  // A new subtable of the parent inserted aOffset places after this one,
  // named "AutoSplit_<n>", with this subtable's save format.
  TGPOSPairLookupSub* InsertSplitSubTable(int32_t aOffset);
  // One split step; false when it would move nothing.
  bool SplitOnce();

  TGPOSPairList fItems;
  bool fPairPosFormat1 = false;
  // The pairs by the glyphs of their first and of their second class
  // (ApplyToRun).
  const TGlyphRuleIndex::TTable& FirstIndex() const;
  TGlyphRuleIndex fFirstIndex;
  TGlyphRuleIndex fSecondIndex;
  // PrepareSaveFormat's rule without breaking classes; aFollowed: another
  // subtable follows this one in its lookup.
  bool ClassPairsRule(bool aFollowed) const;
  bool Followed() const;

  // What the apply step needs of the whole subtable: whether its valueFormat2
  // is set (GetValueFormatsRight) and WritesClassPairs, both linear in the
  // pairs. Found when first asked and kept while no list, class or value
  // set of the layout model was edited (their edit epochs) and the
  // glyph-pairs switch stands, so that a run pays for them only after an
  // edit.
  struct TApplyFacts {
    uint64_t Lists = 0, Classes = 0, Values = 0;
    bool Format1 = false;
    bool RightFormats = false;
    bool ClassPairs = false;
  };
  TApplyFacts ApplyFacts() const;
  mutable std::mutex fApplyFactsLock;
  mutable TApplyFacts fApplyFacts;
  mutable bool fApplyFactsKnown = false;
  TPairLookupSaveFormat fSaveFormat = TPairLookupSaveFormat::plsfUndefined;
  struct TMeasured;
  mutable std::unique_ptr<TMeasured> fMeasured;
};

// While open, pair subtables keep what MeasureSize wrote for TakeMeasured.
// The table writer opens one around a write (save preparation and
// writing), during which the subtables change no more once measured; what
// a subtable kept in an earlier scope is never taken. Scopes nest.
class TPairMeasureScope {
public:
  TPairMeasureScope();
  ~TPairMeasureScope();
  TPairMeasureScope(const TPairMeasureScope&) = delete;
  TPairMeasureScope& operator=(const TPairMeasureScope&) = delete;
  // The open scope's number, 0 when none is open.
  static uint64_t Current();

private:
  uint64_t fPrevious;
};

class TGPOSPairLookup : public TAbstractGPOSLookup {
public:
  using TAbstractGPOSLookup::TAbstractGPOSLookup;
  TLookupKind GetLookupKind() const override { return lkGPOSPairAdjustment; }
  TLookupSubClass GetSubTableClass() const override { return &TGPOSPairLookupSub::New; }
  // Deletes, in every subtable, the pairs with a missing or empty class.
  void Optimize() override;
  // Lets every subtable choose its save format, then prepares them, last
  // to first.
  void PrepareForFontSave() override;
  // As single adjustment's ImportMaster, pairs matched by both class
  // names; a pair is added only when both classes resolve.
  void ImportMaster(TFontMaster* aTargetMaster, const TAbstractFeatureSetLookup& aSource,
                    TFontMaster* aSourceMaster) override;

  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGPOSPairLookup>(aSet);
  }
};

}  // namespace vc
