#pragma once
// Lookups and their subtables: the base classes every GSUB and GPOS lookup
// and subtable of the layout model derives from, and the owning list of one
// lookup's subtables.
//
// A lookup holds the OpenType LookupFlag word, an optional mark filtering
// class (a reference into the feature set's class list) and its subtables,
// which hold the rules. Each concrete lookup class names its subtable class
// (GetSubTableClass), so all subtables of a lookup share one class. Model
// operations (rewriting classes, counting references, preparing a save)
// go from the feature set to every lookup, from a lookup to its subtable
// list, and from the list to every subtable; the subtable classes override
// the ones their items need. The base answers of the subtable operations
// are the neutral ones: nothing to do, nothing counted.
//
// A lookup hands its subtables to the garbage collector when it dies, so a
// subtable's destructor touches nothing outside itself: its parent, its set
// and the classes it referred to may already be gone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/otlf_featureset_objects.h"
#include "layout/lookups/otlf_glyph_index.h"
#include "layout/otlf_lookuptypes.h"

namespace vc {

class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TGlyphNameData;
class TGlyphNameRequests;
class TFeatureSetLookupList;
class TGlyphClass;
class TScriptSegment;
class TAnchorClass;
class TFontMaster;
class TGlyphContainer;
class TOTLFExplorerGroup;

// The OpenType LookupFlag word, kept exactly as stored.
using TOTLFLookupFlags = uint16_t;
constexpr TOTLFLookupFlags lfRightToLeft = 0x0001;
constexpr TOTLFLookupFlags lfIgnoreBaseGlyphs = 0x0002;
constexpr TOTLFLookupFlags lfIgnoreLigatures = 0x0004;
constexpr TOTLFLookupFlags lfIgnoreMarks = 0x0008;
constexpr TOTLFLookupFlags lfUseMarkFilteringSet = 0x0010;
constexpr TOTLFLookupFlags lfMarkAttachmentTypeMask = 0xFF00;

// Flags a subtable carries in project streams: bit 0 says that a block of
// extra data follows them, bit 1 that a pair subtable is to be written as
// pair format 1.
using TInternalLookupSubFlags = uint16_t;
constexpr TInternalLookupSubFlags ilsfHasExtraData = 0x0001;
constexpr TInternalLookupSubFlags ilsfPairFormat1 = 0x0002;

// Which table a lookup belongs to.
enum class TLookupType { ltGSUB, ltGPOS };

// The virtual constructor of a subtable class: a new subtable of aFeatureSet
// whose parent is aParent.
using TLookupSubClass = std::unique_ptr<TAbstractFeatureSetLookupSub> (*)(TOpenTypeFeatureSet* aFeatureSet,
                                                                          TAbstractFeatureSetLookup* aParent);

// ---- subtables ---------------------------------------------------------------

class TAbstractFeatureSetLookupSub : public TAbstractFeatureSetObject {
public:
  TAbstractFeatureSetLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent)
      : TAbstractFeatureSetObject(aFeatureSet), fParent(aParent) {}
  ~TAbstractFeatureSetLookupSub() override = default;

  // The lookup whose list holds the subtable (not owned).
  TAbstractFeatureSetLookup* Parent() const { return fParent; }
  void SetParent(TAbstractFeatureSetLookup* aParent) { fParent = aParent; }
  TInternalLookupSubFlags InternalFlags() const { return fInternalFlags; }
  void SetInternalFlags(TInternalLookupSubFlags aFlags) { fInternalFlags = aFlags; }
  int32_t ItemCount() const { return GetItemCount(); }
  int32_t FullItemCount() const { return GetFullItemCount(); }

  // Those of the parent lookup.
  bool IsGPOS() const;
  bool IsGSUB() const;
  // Breaks every non-single class this subtable uses into its glyphs
  // (BreakClass), then SortItems. The reference counts of the classes the
  // subtable uses then reflect this subtable alone, other classes keep
  // theirs: callers recount afterwards.
  void BreakReferencedClasses();

  // The base payload: name and comment, then (from format version 10) the
  // 16-bit internal flags and, when bit 0 is set, a signed 32-bit byte count
  // and that many bytes of extra data, which are skipped. Raises
  // EReadException for a negative count or one beyond the stream.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  // Name and comment, then the internal flags as ClearInternalFlags leaves
  // them, with the extra data it wrote (bit 0 set) when there is any.
  void SaveToProjectStreamVL14(TStream& aStream) const override;

  // ---- master values -------------------------------------------------------
  virtual void ForceDefault(TFontMaster*) {}
  virtual void ForceIntersections() {}
  virtual void DeleteVarLayers() {}
  virtual void DeleteMaster(TFontMaster*) {}
  virtual void Reinterpolate(TFontMaster*) {}
  virtual void ClearValues() {}
  virtual void LoadFromUndoStreamMasters(TStream&) {}
  virtual void SaveToUndoStreamMasters(TStream&) const {}

  // ---- classes and glyphs ----------------------------------------------------
  // Replaces each item keyed by aClass by one item per glyph of the class.
  virtual void BreakClass(TGlyphClass* aClass) = 0;
  // Items that use aClass lose it or are deleted.
  virtual void RemoveClass(TGlyphClass* aClass) = 0;
  virtual void AutoClass() {}
  virtual void CalculateDeletionFlags() {}
  virtual void DeleteMarkedGlyphs() {}
  // Adds the glyphs accepted at input position aPosition to aClass; false
  // when it cannot. The base adds nothing and answers true.
  virtual bool GetInputClass(int32_t, TGlyphClass*) { return true; }
  // Sets the GSUB or GPOS glyph flag on the glyphs the subtable reaches;
  // answers how many glyphs got it. The base reaches none.
  virtual int32_t MarkGlyphFlags() { return 0; }
  virtual void MoveCodepoints() {}
  // Adds to aData the glyphs from which the subtable produces aData's glyph;
  // true when it added any.
  bool GetSuggestedGlyphNameInfo(TGlyphNameData& aData);
  // The same for every requested glyph at once: for each glyph it produces
  // the subtable claims the glyph's data and adds an entry. The base
  // produces nothing.
  virtual void CollectSuggestedGlyphNameInfo(TGlyphNameRequests&) {}

  // ---- counts ----------------------------------------------------------------
  // Glyphs one match consumes; the base 1.
  virtual int32_t GetContextInputCount() const { return 1; }
  // Rules or items; the base 0.
  virtual int32_t GetItemCount() const { return 0; }
  // Glyph-level entries; -1 (the base) when the kind does not define them.
  virtual int32_t GetFullItemCount() const { return -1; }
  // The context length the subtable needs; the base 0.
  virtual int32_t GetMaxContext() const { return 0; }
  // True when aOther belongs to a lookup of the same kind and holds equal
  // items in the same order; the base false.
  virtual bool Matches(const TAbstractFeatureSetLookupSub&) const { return false; }

  // ---- references --------------------------------------------------------------
  virtual void ReferenceAnchors() {}
  virtual void ReferenceClasses(bool) {}
  virtual void ReferenceLookups(bool) {}
  virtual void RemoveAnchorClass(TAnchorClass*) {}
  virtual void ReplaceAnchorClass(TAnchorClass*, TAnchorClass*) {}
  virtual void ReplaceLookup(TAbstractFeatureSetLookup*, TAbstractFeatureSetLookup*) {}
  // Nested records holding only a stored lookup position take the lookup at
  // that position of aList, or of the feature set's lookup list for nullptr.
  virtual void ResolveLookupReferences(TFeatureSetLookupList*) {}
  virtual void RemoveUnresolvedItems() {}

  // ---- writing ---------------------------------------------------------------
  // Raises Exception when a count exceeds what the binary subtable holds.
  virtual void CheckRanges() {}
  virtual void RemoveInvalidItems() {}
  // When the binary form would not fit its offsets: inserts a subtable of
  // the same lookup right after this one and moves the items from the split
  // point on into it. A split moves at least one item and keeps at least
  // one.
  virtual void SplitLargeSubTable() {}
  virtual void PrepareForFontSave() {}
  virtual void SortItems() {}
  // The table reader's step after LoadFromFontStream: SortItems, which a
  // subtable whose reading left its items as sorting would leave them may
  // skip.
  virtual void SortReadItems() { SortItems(); }
  // Recomputes the internal flags before a project save (the base: 0) and
  // may write extra data into aExtraData.
  virtual void ClearInternalFlags(TMemoryStream& aExtraData);

  // Applies the subtable to the segment's glyph at aIndex: true when it
  // applied (and recorded itself in the segment). aAlternateIndex chooses
  // among alternates (-1: at random). The base never applies.
  virtual bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) {
    (void)aSegment, (void)aIndex, (void)aAlternateIndex;
    return false;
  }
  // Appends the glyphs at which ApplyToRun may apply (a rule's first
  // glyph), as the subtable stands now; false when it may apply at any
  // glyph (the base).
  virtual bool AddStartGlyphs(std::vector<const TGlyphContainer*>& aGlyphs) const {
    (void)aGlyphs;
    return false;
  }
  // ---- explorer ----------------------------------------------------------------
  // Adds to aGroup a leaf for each rule that involves aGlyph, and one more
  // for each rule that refers to aClass (either may be nullptr).
  virtual void BuildExplorer(TOTLFExplorerGroup& aGroup, TGlyphContainer* aGlyph, TGlyphClass* aClass) = 0;

protected:
  // The name alone while GetItemCount is negative; else "name (n)", or
  // "name (n/f)" with a full count f of 0 or more.
  std::string GetDisplayName() const override;
  // True; subclasses answer whether they hold no items.
  bool GetEmpty() const override { return true; }

  TAbstractFeatureSetLookup* fParent;
  TInternalLookupSubFlags fInternalFlags = 0;
};

// The owning list of one lookup's subtables.
class TFeatureSetLookupSubList : public TFeatureSetObjectList<TAbstractFeatureSetLookupSub> {
public:
  TFeatureSetLookupSubList(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent, bool aOwnsObjects)
      : TFeatureSetObjectList(aFeatureSet, aOwnsObjects), fParent(aParent) {}

  TAbstractFeatureSetLookup* Parent() const { return fParent; }

  // Sums over the subtables.
  int32_t GetItemCount() const;
  int32_t MarkGlyphFlags();
  // Asks the subtables in order; true at the first that answers true.
  bool GetSuggestedGlyphNameInfo(TGlyphNameData& aData);
  // Every subtable in order; a glyph takes entries from the first subtable
  // producing it only.
  void CollectSuggestedGlyphNameInfo(TGlyphNameRequests& aRequests);
  // -1 without subtables; else the sum up to the first subtable answering -1
  // (-1 when that is the first).
  int32_t GetFullItemCount() const;
  // The largest answer; 0 without subtables.
  int32_t GetMaxContext() const;
  // False at the first subtable answering false; true otherwise.
  bool GetInputClass(int32_t aPosition, TGlyphClass* aClass);
  // Same count and pairwise Matches.
  bool Matches(const TFeatureSetLookupSubList& aOther) const;
  // The first subtable named exactly aName, or nullptr.
  TAbstractFeatureSetLookupSub* FindByName(const std::string& aName) const;

  // Clears the list, then appends for each subtable of aSource a new
  // subtable of the parent lookup's class that takes its content
  // (AssignVL14).
  void AssignVL14(const TFeatureSetLookupSubList& aSource);
  // Deletes, last to first, every subtable whose Empty is true.
  void RemoveEmptySubTables();
  // PrepareForFontSave of every subtable, last to first.
  void PrepareForFontSave();
  // SplitLargeSubTable of every subtable by position, reading the count
  // again before each step, so inserted subtables are visited (and split)
  // too.
  void SplitLargeSubTables();

  // Every subtable, in order.
  void ForceDefault(TFontMaster* aMaster);
  void ForceIntersections();
  void DeleteVarLayers();
  void DeleteMaster(TFontMaster* aMaster);
  void BreakClass(TGlyphClass* aClass);
  void RemoveClass(TGlyphClass* aClass);
  void BreakReferencedClasses();
  void AutoClass();
  void CalculateDeletionFlags();
  void ClearValues();
  void DeleteMarkedGlyphs();
  void CheckRanges();
  void RemoveInvalidItems();
  void ReferenceAnchors();
  void ReferenceClasses(bool aIncludeSingle);
  void ReferenceLookups(bool aIncludeRev);
  void ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew);
  void ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew);
  void ResolveLookupReferences(TFeatureSetLookupList* aList);
  void MoveCodepoints();
  void SortItems();

  // Clears the list, reads a signed 32-bit count and, for each position, a
  // new subtable of the parent lookup's class with its payload. Raises
  // EReadException for a negative count or one the stream cannot hold (at
  // least 8 bytes a subtable); the subtables read before an error stay.
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion) override;
  // The count, then every subtable's payload.
  void SaveToProjectStream(TStream& aStream) const override;
  // Reads a count n, then the undo payloads of the first n subtables, then
  // resolves their lookup references against the feature set's list.
  // Raises EReadException when n is negative or exceeds the list.
  void LoadFromUndoStream(TStream& aStream) override;
  void SaveToUndoStream(TStream& aStream) const override;
  // Every subtable's masters payload, in order, without a count.
  void LoadFromUndoStreamMasters(TStream& aStream);
  void SaveToUndoStreamMasters(TStream& aStream) const;

private:
  TAbstractFeatureSetLookup* fParent;
};

// ---- lookups ---------------------------------------------------------------------

class TAbstractFeatureSetLookup : public TAbstractFeatureSetObject {
public:
  // A lookup of aFeatureSet: flags 0, no filtering class, no subtable.
  explicit TAbstractFeatureSetLookup(TOpenTypeFeatureSet* aFeatureSet);
  // Hands the subtables to the garbage collector.
  ~TAbstractFeatureSetLookup() override;

  TOTLFLookupFlags Flags() const { return fFlags; }
  // Stores the word unchanged.
  void SetFlags(TOTLFLookupFlags aFlags) { fFlags = aFlags; }
  TGlyphClass* FilterClass() const { return fFilterClass; }
  // Stores the class and sets bit 4 for a class, clears it for nullptr.
  void SetFilterClass(TGlyphClass* aClass);
  // Sets or clears bit 4 by whether a filtering class is set.
  void UpdateFlags();
  // With bit 3 (ignore marks) set, drops the filtering class; the flags
  // stay as they are.
  void NormalizeMarks();

  TFeatureSetLookupSubList& SubTables() { return *fSubTables; }
  const TFeatureSetLookupSubList& SubTables() const { return *fSubTables; }
  int32_t ItemCount() const { return GetItemCount(); }
  int32_t FullItemCount() const { return GetFullItemCount(); }
  int32_t ContextInputCount() const { return GetContextInputCount(); }

  // ---- the class's own answers ---------------------------------------------
  // Sum of the subtables' item counts.
  virtual int32_t GetItemCount() const { return fSubTables->GetItemCount(); }
  // Copies aSource's values at aSourceMaster (a lookup of another font's
  // set) into this lookup's values of aTargetMaster; the base copies
  // nothing (the GPOS single and pair adjustment lookups do).
  virtual void ImportMaster(TFontMaster* aTargetMaster, const TAbstractFeatureSetLookup& aSource,
                            TFontMaster* aSourceMaster) {
    (void)aTargetMaster, (void)aSource, (void)aSourceMaster;
  }
  // Whether the lookup walks a run from its last glyph; the base false.
  virtual bool IsReverseRun() const { return false; }
  // 1 without subtables, else the first subtable's answer.
  virtual int32_t GetContextInputCount() const;
  // The lookup kind; the base 0 (unknown).
  virtual TLookupKind GetLookupKind() const { return lkUnknown; }
  // The subtable class. Every lookup class overrides it; the base reports
  // "Implement me in ancestor, and DO NOT call inherited!! "<class>""
  // through the check hook and answers nullptr.
  virtual TLookupSubClass GetSubTableClass() const;
  // The table the class belongs to, for the lookup classes that stand for
  // all lookups of one table; the base none.
  virtual bool TableIdentity(TLookupType& aType) const {
    (void)aType;
    return false;
  }
  virtual void DeleteMarkedGlyphs() { fSubTables->DeleteMarkedGlyphs(); }

  // ---- shaping
  // Tries the subtables in order at aIndex, each recorded in the segment's
  // trace first; true at the first that applies. The alternate index is
  // -1 while the feature being applied is 'rand'.
  bool ApplyToRun1255(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex);
  // Applies the lookup over the whole segment, moving its run index; raises
  // Exception "Shaping engine out of time" before it starts when the
  // segment's time is up.
  void ApplyToRunFull(TScriptSegment& aSegment, int32_t aAlternateIndex);
  // PrepareForFontSave of every subtable, last to first.
  virtual void PrepareForFontSave() { fSubTables->PrepareForFontSave(); }
  virtual void BreakClass(TGlyphClass* aClass) { fSubTables->BreakClass(aClass); }
  // Takes out nested records that call aLookup; the base has none.
  virtual void RemoveLookup(TAbstractFeatureSetLookup*) {}
  virtual void Optimize() {}
  // Asks each subtable in order; false at the first false.
  virtual bool GetInputClass(int32_t aPosition, TGlyphClass* aClass) {
    return fSubTables->GetInputClass(aPosition, aClass);
  }
  // Whether the table identity or the kind is a GPOS (GSUB) one.
  virtual bool IsGPOS() const;
  virtual bool IsGSUB() const;
  // Names "Subtable <n>" (n from 1, by position) every subtable whose
  // trimmed name is empty, or every subtable with aForce.
  virtual void CreatePrettySubTableNames(bool aForce);
  // Adds the lookups called through nested records; the base calls none.
  virtual void GetUsedLookups(TFeatureSetLookupList*, int32_t) {}

  // ---- subtables ---------------------------------------------------------------
  // A new subtable of GetSubTableClass, not inserted. Raises
  // EFeatureSetException when the class names no subtable class.
  std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable();
  // Appends a new subtable named "Subtable <count + 1>"; returns it.
  TAbstractFeatureSetLookupSub* AddSubTable();
  // Appends a new subtable named aName; returns it.
  TAbstractFeatureSetLookupSub* AddSubTable(const std::string& aName);
  void RemoveEmptySubTables() { fSubTables->RemoveEmptySubTables(); }
  // Names aLookup's subtables after aLookup (its name alone for a single
  // subtable, else "<name>_<n>"), then, for another lookup, moves them to
  // the end of this lookup's list, makes this lookup their parent and
  // leaves aLookup's list empty and not owning.
  void MergeWith(TAbstractFeatureSetLookup* aLookup);

  // ---- queries ---------------------------------------------------------------------
  int32_t GetFullItemCount() const { return fSubTables->GetFullItemCount(); }
  int32_t GetMaxContext() const { return fSubTables->GetMaxContext(); }
  int32_t MarkGlyphFlags() { return fSubTables->MarkGlyphFlags(); }
  bool GetSuggestedGlyphNameInfo(TGlyphNameData& aData) { return fSubTables->GetSuggestedGlyphNameInfo(aData); }
  void CollectSuggestedGlyphNameInfo(TGlyphNameRequests& aRequests) {
    fSubTables->CollectSuggestedGlyphNameInfo(aRequests);
  }
  // Same kind, flags, filtering class and pairwise matching subtables.
  bool Matches(const TAbstractFeatureSetLookup& aOther) const;
  bool IsChainedContext() const { return IsContextOrReverseLookupKind(GetLookupKind()); }
  bool IsUnknown() const { return IsUnknownLookupKind(GetLookupKind()); }
  std::string LookupTypeDescription() const { return LookupTypeToString(GetLookupKind()); }

  // ---- operations on every subtable ------------------------------------------
  void AutoClass() { fSubTables->AutoClass(); }
  void BreakReferencedClasses() { fSubTables->BreakReferencedClasses(); }
  void CalculateDeletionFlags() { fSubTables->CalculateDeletionFlags(); }
  void ClearValues() { fSubTables->ClearValues(); }
  void MoveCodepoints() { fSubTables->MoveCodepoints(); }
  void RemoveAnchorClass(TAnchorClass* aClass);
  void RemoveInvalidItems() { fSubTables->RemoveInvalidItems(); }
  void ReferenceAnchors() { fSubTables->ReferenceAnchors(); }
  void ReferenceLookups(bool aIncludeRev) { fSubTables->ReferenceLookups(aIncludeRev); }
  void Reinterpolate(TFontMaster* aMaster);
  void ReplaceAnchorClass(TAnchorClass* aOld, TAnchorClass* aNew) { fSubTables->ReplaceAnchorClass(aOld, aNew); }
  void ReplaceLookup(TAbstractFeatureSetLookup* aOld, TAbstractFeatureSetLookup* aNew) {
    fSubTables->ReplaceLookup(aOld, aNew);
  }
  void ResolveLookupReferences(TFeatureSetLookupList* aList) { fSubTables->ResolveLookupReferences(aList); }
  void SortItems() { fSubTables->SortItems(); }
  void SplitLargeSubTables() { fSubTables->SplitLargeSubTables(); }
  // Every subtable's RemoveClass; a filtering class equal to aClass is
  // dropped (SetFilterClass with nullptr).
  void RemoveClass(TGlyphClass* aClass);
  // Adds 1 to the filtering class's RefCount, then every subtable's
  // ReferenceClasses.
  void ReferenceClasses(bool aIncludeSingle);
  void LoadFromUndoStreamMasters(TStream& aStream) { fSubTables->LoadFromUndoStreamMasters(aStream); }
  void SaveToUndoStreamMasters(TStream& aStream) const { fSubTables->SaveToUndoStreamMasters(aStream); }

  // Flags 0, no filtering class, no subtables; name and comment stay.
  void Clear() override;

  // ---- streams and copies ------------------------------------------------------
  // Reads two signed 32-bit class ids; each that is a position of the set's
  // class list becomes the filtering class (the second wins), then
  // NormalizeMarks.
  void LoadFilterClass(TStream& aStream);
  // -1, then the filtering class's Id234 (-1 without one).
  void SaveFilterClass(TStream& aStream) const;
  // Name and comment; from version 3 the 16-bit flags word; from version 7
  // the filtering class; then the subtable list.
  void LoadFromProjectStreamVL13(TStream& aStream, uint32_t aVersion) override;
  void SaveToProjectStreamVL14(TStream& aStream) const override;
  // The filtering class, then the subtable list's undo form.
  void SaveToUndoStream(TStream& aStream) const override;
  void LoadFromUndoStream(TStream& aStream) override;
  // Makes this lookup a copy of aSource, a lookup of the same set and kind:
  // its name, flags, filtering class and subtables (through their project
  // form); nested records resolve against the set's lookup list. Raises
  // EFeatureSetException "Lookup type mismatch", changing nothing, for
  // another kind.
  void Clone(const TAbstractFeatureSetLookup& aSource);

protected:
  // "name (n/f)", "name (n)" with a negative full count, the name alone
  // with a negative item count; " <- not used!" appended while RefCount is
  // 0.
  std::string GetDisplayNameEx() const override;
  // True without subtables.
  bool GetEmpty() const override { return fSubTables->Count() == 0; }
  // Name, comment and flags word only.
  void DoAssignByRef(const TAbstractFeatureSetObject& aSource) override;
  // Name, comment, flags, the class of this set at the source filtering
  // class's id, and copies of the subtables. The source set must be
  // numbered (RebuildIds).
  void DoAssign(const TAbstractFeatureSetObject& aSource) override;

  TOTLFLookupFlags fFlags = 0;
  TGlyphClass* fFilterClass = nullptr;
  std::unique_ptr<TFeatureSetLookupSubList> fSubTables;

private:
  // The glyphs some subtable may apply at (ApplyToRunFull).
  const TLookupCoverage::TTable& Coverage() const;
  TLookupCoverage fCoverage;
};

}  // namespace vc
